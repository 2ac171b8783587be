#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "help [COMMAND]": the help of the tool or of one command, the same
/// text as --help; "help --all" follows the tool's help with every command's,
/// the text the manual page is made from.
void AddHelpCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
