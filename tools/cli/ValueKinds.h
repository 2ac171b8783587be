#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include <CLI/CLI.hpp>

namespace Quorin {
namespace Tool {

/// What a word of an option's value or of an operand is, as the command's
/// registration declares it: completion offers what the kind names.
enum class ValueKind {
    File,     ///< a file name
    FileOrId, ///< a file name, or an id of the FILE given
    Id,       ///< an id of the FILE given (the command's first operand)
    Tag,      ///< a tag of a preset of the FILE given
    Command,  ///< one of the tool's commands
    Text,     ///< free text, of which nothing can be offered
};

/// The kinds that the commands declare for their options and operands,
/// kept beside the parser's options, for completion to ask.
class ValueKinds {
public:
    /// Declares that the words of `option` are `kinds`, one a word in order,
    /// the last one for every later word too. Returns `option`.
    CLI::Option* Declare(CLI::Option* option, std::vector<ValueKind> kinds);

    /// The kind of the word at `index` (from 0) of `option`. A value that
    /// declares no kind is taken for a file name, as the shell takes a word it
    /// knows nothing of.
    ValueKind Of(const CLI::Option* option, std::size_t index = 0) const;

private:
    std::map<const CLI::Option*, std::vector<ValueKind>> m_kinds;
};

} // namespace Tool
} // namespace Quorin
