#pragma once

// The arguments and options that several subcommands share, declared once
// so that their names, help, checks and kinds of value are the same wherever
// they appear; each that takes a file name declares it in `kinds`.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/cli/ValueKinds.h"

namespace Quorin {
namespace Tool {

/// FILE, the preset list that the command reads; "-" is standard input.
CLI::Option* AddFileArgument(CLI::App& command, ValueKinds& kinds, std::string& file);

/// FILE, the preset list that the command reads; "-" is standard input, and
/// so is no FILE when standard input is no terminal (see TakeStandardInput).
CLI::Option* AddReadFileArgument(CLI::App& command, ValueKinds& kinds, std::string& file);

/// FILE..., one or more preset lists that the command reads in turn; no FILE
/// is standard input when that is no terminal (see TakeStandardInput).
CLI::Option* AddFileArguments(CLI::App& command, ValueKinds& kinds, std::vector<std::string>& files);

/// -q,--quiet: print nothing, for a script that wants the status only.
CLI::Option* AddQuietFlag(CLI::App& command, bool& quiet, const std::string& description);

/// True when standard input is no terminal: a pipe, a file or /dev/null.
bool IsStandardInputPiped();

/// In a command's callback, for a FILE that was not given: standard input
/// ("-") when it is no terminal; on a terminal, the usage error of a
/// missing FILE, as when FILE was required.
/// @throw CLI::RequiredError naming FILE.
void TakeStandardInput(std::string& file);
void TakeStandardInput(std::vector<std::string>& files);

/// FILE, the preset list that the command changes in place.
CLI::Option* AddEditedFileArgument(CLI::App& command, ValueKinds& kinds, std::string& file);

/// --force: rewrite FILE although that drops what the library does not keep.
CLI::Option* AddForceFlag(CLI::App& command, bool& force);

/// -o,--output: the file to write instead of FILE; "-" is standard output.
CLI::Option* AddOutputOption(CLI::App& command, ValueKinds& kinds, std::string& output);

/// --json: print for scripts instead of people, as `description` says.
CLI::Option* AddJsonFlag(CLI::App& command, bool& json, const std::string& description);

/// Makes "--" end the options of every subcommand wherever it stands, as in
/// grep and git: each word after it is an operand, "-dash.json" too. The
/// parser on its own hands "--" back to the tool once the command's required
/// operands are there, and then refuses what follows; a hidden operand that
/// never fills keeps it with the command.
void EndOptionsAtDoubleDash(CLI::App& app);

} // namespace Tool
} // namespace Quorin
