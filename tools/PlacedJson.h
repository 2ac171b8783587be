#pragma once

// A JSON text read into values that know where they stand in it, so that a
// check can point at the line and column of a member.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorin {
namespace Tool {

struct PlacedMember;

/// A JSON value and the byte offset of its first byte in the text read.
struct PlacedValue {
    enum class Kind { Null, Boolean, Number, String, Object, Array };

    Kind kind = Kind::Null;
    std::size_t offset = 0;
    /// A string's bytes, a number as written, "true" or "false".
    std::string text;
    /// An object's members in order; none for one nested deeper than the depth read.
    std::vector<PlacedMember> members;
    /// An array's elements; none for one nested deeper than the depth read.
    std::vector<PlacedValue> elements;
    /// An object or array nested deeper than the depth read, kept without its content.
    bool cut = false;
};

/// A member of an object: its name, the offset of the name's opening quote, its value.
struct PlacedMember {
    std::string name;
    std::size_t offset = 0;
    PlacedValue value;
};

/// `text` read as one JSON value; objects and arrays deeper than `depth`
/// levels are kept without their content, so that reading and freeing never
/// recurse further. Nothing when the text is not JSON.
std::optional<PlacedValue> ReadPlacedJson(std::string_view text, std::size_t depth);

} // namespace Tool
} // namespace Quorin
