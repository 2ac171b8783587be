#pragma once

// Private to the JSON serializer.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include "Conf/Presets/LineCounter.h"
#include "Conf/Presets/PresetLoadReport.h"
#include "Conf/Presets/Private/PresetInputBuffer.h"
#include "Conf/Presets/Private/PresetLoadOutcomes.h"
#include "Conf/Presets/Private/PresetLossRecorder.h"
#include "Conf/Presets/Private/PresetTextStream.h"
#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Conf {

/// The one reader of a preset list, fed by the parser's events (or by Walk
/// over a parsed document): the frame of the document, each element of
/// "presets" and the property tree it becomes, on one stack of levels.
///
/// The frame: the kind of root, the first "schemaVersion" member and the
/// first "presets" member. An element: an object with the members id, name
/// and container (the first id that is a string names it in a report),
/// whose members become the tree's children: an object through SetChild, a
/// scalar through SetChildT; nulls, arrays and integers beyond the signed
/// 64-bit range set nothing. An element nested deeper than
/// PresetSerializerJson::MAX_PRESET_DEPTH levels is skipped. The tags of
/// an element's first "tags" object become the preset's without nodes, for
/// as long as each holds an empty object and no report is made; past that,
/// they become the nodes that the tree would hold, and reading goes on in
/// the tree, whose "tags" child the preset takes.
///
/// A number that became an infinity stops the parser: "1.0e+310" gets past
/// its check of the exponent, and a tree holding an infinity could never be
/// saved again.
class PresetListReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PresetListReader> {
public:
    enum class Root { None, Object, Array, Scalar };
    /// What the reader found of the document's frame.
    struct Frame {
        Root root = Root::None;
        bool versionIsZero = false;          ///< the first "schemaVersion" member holds the integer 0
        bool presetsIsArray = false;         ///< the first "presets" member holds an array
        std::optional<std::int64_t> version; ///< the integer of the first "schemaVersion" member
        /// That member whatever it holds, once the root is an object.
        std::optional<SchemaVersionMember> versionMember;
    };

    /// Reads a whole document, or with `presetsOnly` the "presets" array
    /// alone, handing each element's outcome to `outcomes`.
    PresetListReader(PresetLoadOutcomes& outcomes, bool presetsOnly);
    /// Reads one value into `node`, as the member `name` when it is no
    /// object. Whatever the tree raises passes on.
    /// @throw Core::JsonException when the value is nested too deeply.
    PresetListReader(Core::Property& node, const std::string& name);

    /// Parse reads `stream` over `input` in place. The input before each
    /// finished element is given back.
    void ReadFrom(PresetInputBuffer& input, PresetTextStream& stream);
    /// Parses the whole text into this reader. The parser descends by
    /// recursion, which is the faster, down to DESCENT_LEVELS levels; a
    /// container that deep is parsed whole by the iterative parser, so that
    /// no depth of nesting exhausts the stack. Either way the parser reports
    /// the same errors at the same places.
    rapidjson::ParseResult Parse();
    /// The places of elements, for the report, are taken in the input read,
    /// and what the loaded presets do not keep of it is recorded.
    void TrackPlaces();
    /// The 1-based line and column of `offset`, past every place taken.
    void LineAndColumn(std::size_t offset, std::size_t& line, std::size_t& column);

    const Frame& GetFrame() const { return m_frame; }

    /// The levels of nesting that the parser descends by recursion.
    static constexpr std::size_t DESCENT_LEVELS = 64;

    /// Reads `value` as the parser would read its text, without recursion.
    void Walk(const rapidjson::Value& value);

    bool Null();
    bool Bool(bool value);
    bool Int(int value) { return Int64(value); }
    bool Uint(unsigned value) { return Int64(value); }
    bool Int64(std::int64_t value);
    bool Uint64(std::uint64_t value);
    bool Double(double value);
    /// A number's text, read in place: the parser hands over the place where
    /// the stream stands, just past the number's `length` characters.
    bool RawNumber(const char* end, rapidjson::SizeType length, bool copy);
    bool String(const char* text, rapidjson::SizeType length, bool copy);
    bool StartObject() { return Start(false); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy);
    bool EndObject(rapidjson::SizeType) { return End(); }
    bool StartArray() { return Start(true); }
    bool EndArray(rapidjson::SizeType) { return End(); }

private:
    enum class Kind : unsigned char {
        Root,    // the root object: its members are the frame's
        Presets, // the "presets" array: each value is an element
        Element, // an element: its members are the preset's
        Node,    // an object inside an element (or the value read), filling `node`
        Tags,    // an element's "tags" object, whose tags are taken without nodes
        Tag,     // the object of one of those tags, empty so far
        Ignored, // anything else: nothing is built within
    };
    struct Level {
        Kind kind;
        Core::Property* node; // the node that the members fill; null when nothing is built
    };
    enum class Member : unsigned char { Other, Version, Presets };
    // What is known of the element being read.
    struct Element {
        Element();
        bool isObject = false;
        bool hasId = false, hasName = false, hasContainer = false;
        bool idIsNext = false; // the next value is that of the first "id" member
        bool idIsText = false;
        bool tooDeep = false;
        std::string_view id;
        bool tagsSeen = false;    // a "tags" member has been read
        bool tagsAreNext = false; // the next value is that of the first "tags" member
        bool tagsTaken = false;   // that value was read into `tags`, and no later member since
        std::string tags;         // the tags taken, packed
        std::size_t tagCount = 0;
        std::string_view tag;       // the name of the Tag level open
        std::exception_ptr failure; // what the tree raised; building stops there
        ElementPlace place;
        Core::Property tree{"root"};
    };

    template <class Apply>
    bool Scalar(const std::int64_t* integer, Apply apply);
    template <class Apply>
    void Build(Apply apply);
    bool Start(bool isArray);
    bool End();
    bool ParseDeeper();
    void Open(bool isArray);
    void OpenOutermost(bool isArray);
    void OpenInside(const Level& parent, bool isArray);
    void Close();
    bool TakesTags(bool isArray) const;
    bool TakeTag();
    void BuildTags();
    void ReadRootMember(std::string_view name);
    bool AtVersion() const { return m_levels.size() == 1 && m_member == Member::Version; }
    void ReadVersion(SchemaVersionMember::Kind kind, std::string_view text = {});
    void ReadElementMember(std::string_view name);
    void StartElement(bool isObject, std::size_t offset);
    void FinishElement(std::size_t end);
    void ReleaseInputBefore(std::size_t offset);
    void CreatePreset(Element& element);
    void WalkScalar(const rapidjson::Value& value);
    void Skip(PresetLoadOutcomes::Refusal refusal);
    PresetLoadOutcomes::Facts FactsOf(const Element& element, std::string problem = {}) const;
    std::size_t Tell() const { return m_stream != nullptr ? m_stream->Tell() : 0; }
    // Where the bracket of the event is: the recursive parser calls past it,
    // the iterative one before it.
    std::size_t BracketAt() const { return Tell() - m_pastBracket; }
    ElementPlace PlaceAt(std::size_t offset);
    void PassString(const char* text);
    bool Text(const char* text, std::size_t length);
    bool SetDouble(double value);

    // With a report, what the recorder learns before the tree gets a value.
    void ExplainScalar(FoundValue found, std::string_view text = {});
    void ExplainDouble(double value);
    void ExplainKey(std::string_view name, const char* text);
    void ExplainOpen(bool isArray, const Level& parent);
    ElementPlace PlaceOfString(const char* text) const;
    std::string ProblemOf(const Element& element, PresetLoadOutcomes::Refusal refusal) const;

    PresetLoadOutcomes* const m_outcomes; // null when reading one value
    Core::Property* const m_target;       // the node of the one value read
    const bool m_presetsOnly = false;

    std::vector<Level> m_levels; // innermost last; its size is the depth
    // The name of the member whose value comes next, where the parser read
    // it: in place in the text, or in the document walked.
    std::string_view m_key;
    std::size_t m_base = 0; // the level of the element (or the value read)
    Frame m_frame;
    Member m_member = Member::Other; // the root member whose value comes next
    bool m_versionSeen = false, m_presetsSeen = false;
    std::optional<Element> m_element;
    std::size_t m_position = 0; // of the next element in "presets"

    // The parse of the text.
    PresetTextStream* m_stream = nullptr;
    std::size_t m_pastBracket = 0; // 1 while the parser descends by recursion
    bool m_closeIsRead = false;    // the next close is of a container that ParseDeeper read
    rapidjson::ParseResult m_deeperResult;

    // Places, when tracked.
    const char* m_text = nullptr;
    PresetInputBuffer* m_input = nullptr;
    std::optional<LineCounter> m_lines;
    std::size_t m_previousEnd = 0; // just past the array's '[' or the last element
    ElementPlace m_presetsPlace;
    std::optional<PresetLossRecorder> m_losses; // with places only
};

} // namespace Conf
} // namespace Quorin
