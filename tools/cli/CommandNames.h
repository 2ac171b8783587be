#pragma once

// The names of the tool's commands and options as a person types them, and
// the line that answers one mistyped.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace Quorin {
namespace Tool {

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
