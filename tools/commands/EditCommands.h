#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds the commands that rewrite a file in place: "format", "rename",
/// "tag", "remove", "clone" and "import".
void AddEditCommands(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
