#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "rename": a preset's new name, and with it the id derived from it.
void AddRenameCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
