#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "Conf/Presets/SharedText.h"

namespace Quorin {
namespace Conf {

/// Where one element (or the "presets" array) stands in the loaded text.
struct ElementPlace {
    std::size_t offset = 0; ///< byte offset of its first byte
    std::size_t end = 0;    ///< byte offset just past its last byte
    std::size_t line = 0;   ///< 1-based line of its first byte
    std::size_t column = 0; ///< 1-based column of its first byte, counted in bytes
};

/// One element of "presets" that a load skipped.
struct SkippedPreset {
    std::size_t position = 0; ///< index in the "presets" array, from 0
    bool hasId = false;       ///< the element had a string "id" (the first member of that name)
    SharedText id;            ///< that id, at its full length
    /// The TagParseError text of a JsonException, or for another exception
    /// "<demangled type>: <description>", the description being its
    /// TagKeysNotFound or TagDescription text, or for MethodIsNotApplicable
    /// "<method> on node \"<name>\" (type <n>)". Never the diagnostic dump.
    SharedText reason;
    ElementPlace place; ///< where the element stands in the text
};

/// What a load skipped and, when the document was refused, why.
/// PresetSerializerJson::Load with a report fills it; see there.
struct PresetLoadReport {
    /// In the order of the array. A deque, which grows without moving what
    /// it holds: a text of many small bad elements must not double the report.
    std::deque<SkippedPreset> skipped;
    std::vector<ElementPlace> loaded; ///< the place of each preset Load appended, in order
    ElementPlace presetsArray;        ///< the "presets" array itself ('[' .. ']'), when the frame was read
    bool refused = false;             ///< the document as a whole was refused (Load raised JsonException)
    std::string frameError;           ///< the refusal's TagParseError text
    /// The parser's own message, for a text that does not parse; else empty.
    /// A root that is a lone number, string or literal parses, but is no
    /// preset list; it gets "The document root is not an object or an array."
    std::string parserMessage;
    std::size_t line = 0;   ///< 1-based line where the parser stopped (0 when not a parse error)
    std::size_t column = 0; ///< 1-based column there, counted in bytes
};

} // namespace Conf
} // namespace Quorin
