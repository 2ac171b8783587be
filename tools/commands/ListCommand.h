#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "list": the presets of one file or more, as a table, ids or JSON.
void AddListCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
