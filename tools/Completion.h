#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace Quorin {
namespace Tool {

/// What may stand in the place being completed.
struct Completions {
    bool files = false;             ///< file names may stand there too
    std::vector<std::string> words; ///< subcommands, options, ids or tags
};

/// The completions of the last of `words`, the words of a command line after
/// the tool's name (the last one as typed so far, maybe empty): subcommands,
/// a command's options, file names where a file goes, and the ids (or, after
/// a tag option, the tags) of the FILE already on the line.
Completions Complete(const CLI::App& app, const std::vector<std::string>& words);

/// What the bash completion asks with "quorin-presets __complete WORD...":
/// "files" or "words" on the first line, then the completions one a line.
/// Returns the exit status, 0.
int PrintCompletions(const CLI::App& app, std::vector<std::string> words);

} // namespace Tool
} // namespace Quorin
