#pragma once

// A JSON value as a file holds it: numbers as their text, so that nothing is
// rounded before it is compared, and each member with its byte offset.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Quorin {
namespace Tool {

struct SourceMember;

struct SourceValue {
    enum class Kind { Object, Array, Null, Bool, Number, String };
    Kind kind = Kind::Null;
    std::string text;                 ///< a number as written, a string's bytes, "true" or "false"
    std::vector<SourceMember> members; ///< of an object, in the order of the text, repeats included
};

struct SourceMember {
    std::string name;       ///< at its full length, zero characters included
    std::size_t offset = 0; ///< of the member name's opening quote, from the start of the text
    SourceValue value;
};

/// Objects nested deeper than this are not read.
constexpr std::size_t SOURCE_DEPTH_LIMIT = 512;

/// Reads one JSON value; the elements of arrays are not kept. Returns false,
/// leaving `value` unspecified, when the text is no JSON value or nests
/// objects deeper than SOURCE_DEPTH_LIMIT.
bool ReadSourceValue(std::string_view text, SourceValue& value);

} // namespace Tool
} // namespace Quorin
