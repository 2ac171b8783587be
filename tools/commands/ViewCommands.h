#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "list" and "show": the presets of a file as a table or JSON, and one
/// preset's whole tree.
void AddViewCommands(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
