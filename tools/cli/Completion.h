#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/cli/ValueKinds.h"

namespace Quorin {
namespace Tool {

/// The quoting still open at the end of a shell word being typed: none,
/// '...', "..." or $'...'.
enum class ShellQuote { None, Single, Double, Dollar };

/// A command line as bash splits it into words, nothing expanded but a
/// leading "~/": each word as the command receives it, the last one (maybe
/// empty) the word under the cursor.
struct ShellLine {
    std::vector<std::string> words;
    ShellQuote open = ShellQuote::None; ///< the quoting open at the end of the last word
};

/// Splits `line`, one command up to the cursor; `home` stands for "~".
ShellLine SplitShellLine(std::string_view line, const std::string& home);

/// `text` written to go on a word whose `open` quoting is still open, so
/// that bash reads it as `text` and nothing in it expands or runs. Each
/// character that Escaped would change is written as \xHH escapes, so the
/// line shows it in plain characters. The quoting is left open; where the
/// text ends with its quote character it is also closed, as the line
/// editor closes it otherwise.
std::string ShellQuoted(std::string_view text, ShellQuote open);

/// The completions of the last of `words`, the words of a command line
/// after the tool's name (the last one as typed so far, maybe empty), each a
/// whole word that begins with it: subcommands, a command's options, and
/// for an option's value or an operand what `kinds` declares it to be: file
/// names ("dir/" for a folder), the ids or tags of the FILE already on the
/// line, the commands; after "--" too.
std::vector<std::string> Complete(const CLI::App& app, const ValueKinds& kinds, const std::vector<std::string>& words);

/// What the bash completion asks with "quorin-presets __complete LINE",
/// LINE being the command line up to the cursor: one line for each
/// completion of its last word, holding what the word lacks of it, quoted
/// by ShellQuoted for the quoting open there. Returns the exit status, 0.
int PrintCompletions(const CLI::App& app, const ValueKinds& kinds, const std::vector<std::string>& arguments);

} // namespace Tool
} // namespace Quorin
