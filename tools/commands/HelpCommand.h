#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "help [COMMAND]": the help of the tool or of one command, the same
/// text as --help; "help --all" follows the tool's help with every command's,
/// the text the manual page is made from.
void AddHelpCommand(CLI::App& app, Action& action);

/// The commands a person may type, in the order --help lists them.
std::vector<std::string> CommandNames(const CLI::App& app);

/// The names of `command`'s options as a person types them: "--json", "-o".
std::vector<std::string> OptionNames(const CLI::App& command);

/// "unknown subcommand \"lsit\"; did you mean 'list'?", the question only
/// when a command is near enough.
std::string UnknownCommandText(const CLI::App& app, const std::string& typed);

/// "unknown option \"--verison\"; did you mean '--version'?", the question
/// only when an option of `command` is near enough.
std::string UnknownOptionText(const CLI::App& command, const std::string& typed);

} // namespace Tool
} // namespace Quorin
