#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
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
    /// The same in people's words, naming the member and what was found:
    /// "\"name\" is missing", "\"name\" must be text, found a number",
    /// "\"container\" is null", "a preset must be an object, found an array";
    /// `reason` where the load knows no more than it says.
    SharedText problem;
};

/// One member of the text that a loaded preset, or the document's frame,
/// does not keep: a rewrite of its element (or of the whole list) from what
/// the load made of it would drop it or change it.
struct ContentLoss {
    enum class Kind : unsigned char {
        Array,             ///< an array: nothing of it is kept
        Null,              ///< a null: nothing is kept
        IntegerAboveInt64, ///< an integer above the signed 64-bit range: nothing is kept
        ShortenedDouble,   ///< a number written back with fewer digits: `text` becomes `written`
        RepeatedValue,     ///< a later member of an earlier one's name: its value replaces the earlier one's
        MergedObject,      ///< an object of an earlier object's name: the two are read as one
        TagContent,        ///< a value or member inside "tags", or a "tags" that is no object: tags are names only
        DocumentMember,    ///< a member of the document but the first "schemaVersion" and "presets"
    };
    /// `position` of a member of the document itself.
    static constexpr std::size_t DOCUMENT = static_cast<std::size_t>(-1);

    Kind kind = Kind::Null;
    std::size_t position = DOCUMENT; ///< index in "presets" of the element that holds the member
    /// The member as a JSON Pointer from the root: "/presets/3/container/fps".
    std::string path;
    ElementPlace place;  ///< of the member's name (its opening quote); `end` is not set
    std::string text;    ///< a ShortenedDouble as the text holds it: "29.97002997"
    std::string written; ///< and as the library writes it back: "29.9700"
};

/// The first "schemaVersion" member of a root object, whatever it holds.
struct SchemaVersionMember {
    enum class Kind : unsigned char { Missing, Null, Boolean, Number, String, Object, Array };
    Kind kind = Kind::Missing; ///< Missing when the root object has no such member
    /// A number as the text writes it ("1.5", "-0"), a string's decoded
    /// text, "true" or "false"; empty for the other kinds.
    std::string text;
};

/// What a load skipped and, when the document was refused, why.
/// PresetSerializerJson::Load with a report fills it; see there.
struct PresetLoadReport {
    /// In the order of the array. A deque, which grows without moving what
    /// it holds: a text of many small bad elements must not double the report.
    std::deque<SkippedPreset> skipped;
    std::vector<ElementPlace> loaded; ///< the place of each preset Load appended, in order
    /// What the loaded presets and the document's frame do not keep, in the
    /// order of the text. Elements that were skipped have none.
    std::vector<ContentLoss> losses;
    ElementPlace presetsArray; ///< the "presets" array itself ('[' .. ']'), when the frame was read
    bool refused = false;      ///< the document as a whole was refused (Load raised JsonException)
    std::string frameError;    ///< the refusal's TagParseError text
    /// The integer of the first "schemaVersion" member, when it holds one
    /// (also when the load refused it as another version).
    std::optional<std::int64_t> schemaVersion;
    /// That member as the text holds it, when the text's root is an object;
    /// nothing for another root or a text read no further than its root.
    std::optional<SchemaVersionMember> schemaVersionMember;
    /// The parser's own message, for a text that does not parse; else empty.
    /// A root that is a lone number, string or literal parses, but is no
    /// preset list; it gets "The document root is not an object or an array."
    std::string parserMessage;
    std::size_t line = 0;   ///< 1-based line where the parser stopped (0 when not a parse error)
    std::size_t column = 0; ///< 1-based column there, counted in bytes
};

} // namespace Conf
} // namespace Quorin
