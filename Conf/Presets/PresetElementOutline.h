#pragma once

// A JSON text read as the preset loader reads it, into values that know
// where they stand in it, so that a check can point at the line and column
// of a member that the load's tree does not show.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

struct OutlineMember;

/// A JSON value and the byte offset of its first byte in the text read.
struct OutlineValue {
    enum class Kind : unsigned char { Null, Boolean, Number, String, Object, Array };

    Kind kind = Kind::Null;
    std::size_t offset = 0;
    /// A string's decoded bytes (a "\u0000" among them), a number as the
    /// text writes it, "true" or "false".
    std::string text;
    /// An object's members in order; none for one nested deeper than the depth read.
    std::vector<OutlineMember> members;
    /// An array's elements; none for one nested deeper than the depth read.
    std::vector<OutlineValue> elements;
    /// An object or array nested deeper than the depth read, kept without its content.
    bool cut = false;
};

/// A member of an object: its decoded name, the offset of the name's opening quote, its value.
struct OutlineMember {
    std::string name;
    std::size_t offset = 0;
    OutlineValue value;
};

/// `text` (an element of a preset list, or any JSON text) read as one value
/// by the loader's parser with the loader's flags; objects and arrays deeper
/// than `depth` levels are kept without their content, so that neither
/// reading nor freeing recurses further. Nothing when the text is not JSON.
QUORIN_PRESETS_EXPORT std::optional<OutlineValue> ReadPresetOutline(std::string_view text, std::size_t depth);

/// The member named `name` of `object` whose value a preset's tree keeps:
/// the last that sets one (a null, an array and an integer above the signed
/// 64-bit range set nothing), else the last of that name; null when
/// `object` has none. Objects of one name are merged in the tree: this is
/// the last of them.
QUORIN_PRESETS_EXPORT const OutlineMember* KeptMember(const OutlineValue& object, std::string_view name);

/// What a value is, in the words of the load's reasons for a skip ("\"name\"
/// must be text, found a number"): "null", `text` of a boolean ("true"),
/// "a number", "text \"<text>\"" (the string as it is, not escaped), "an
/// object", "an array"; "nothing" without `kind`.
QUORIN_PRESETS_EXPORT std::string ValueInWords(std::optional<OutlineValue::Kind> kind, std::string_view text = {});

} // namespace Conf
} // namespace Quorin
