#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "tools/files/LoadedPresetList.h"

namespace Quorin {
namespace Tool {

/// One thing that validate reports.
struct LintFinding {
    std::size_t offset = 0;             ///< where it stands in the file; findings are given in this order
    std::size_t line = 0;               ///< 1-based; 0 for the file as a whole
    std::size_t column = 0;             ///< 1-based, counted in bytes
    bool warning = false;               ///< loads, but is almost always a mistake; else an element the load skipped
    std::optional<std::size_t> element; ///< its index in "presets"
    std::string message;                ///< in people's words: "\"name\" must be text, found a number"
    std::string libraryMessage;         ///< for a skipped element, the load's own reason
};

/// Receives each finding of LintPresetList as it is found.
using LintSink = std::function<void(const LintFinding&)>;

/// What validate finds in a preset list that the library did not refuse:
/// each element the load skipped, said in people's words, and what loads
/// but is almost always a mistake: a repeated id, a stream type that is not
/// one of the four or is missing, a key of the wrong case or a few edits
/// from one the library reads, a value of a setting the library compares
/// (bitrate mode, pass mode, resize and frame-size mode, channel layout) of
/// the wrong case or a few edits from the one it compares with, a container the
/// configuration library does not know, bytes that are not UTF-8, a file of
/// zero bytes, and content that a rewrite would drop or change; the keys of
/// a skipped element are looked at too. `file` was read whole, its load
/// report with the places of the elements. Each finding goes to `sink` as
/// soon as the element it stands in is checked, all of them in the order of
/// their offsets, so that none is held longer.
void LintPresetList(const LoadedPresetList& file, const LintSink& sink);

/// True when `text` starts with the UTF-8 byte-order mark, which makes the
/// library refuse the whole text.
bool StartsWithByteOrderMark(const std::string& text);

} // namespace Tool
} // namespace Quorin
