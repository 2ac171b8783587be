#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "help [COMMAND]": the help of the tool or of one command, the same
/// text as --help; "help --all" follows the tool's help with every command's,
/// the text the manual page is made from.
void AddHelpOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
