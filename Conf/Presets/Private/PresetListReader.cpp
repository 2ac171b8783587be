#include "Conf/Presets/Private/PresetListReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <boost/throw_exception.hpp>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "Conf/Presets/Private/PackedTags.h"
#include "Conf/Presets/Private/PresetJsonErrors.h"
#include "Conf/Presets/Private/PresetNumberText.h"
#include "host/FormatKeys.h"
#include "host/Ratio.h"

namespace Quorin {
namespace Conf {

namespace {

bool IsText(const Core::Property& node) {
    return node.GetType() == PROPERTY_TYPE_STRING || node.GetType() == PROPERTY_TYPE_RATIO;
}

// GetId and GetName read these children as text; a preset whose id or name
// is a number, an object or missing (a null sets nothing) could not be read.
bool HasReadableIdentity(const Core::Property& tree) {
    return IsText(tree[IPreset::KEY_ID]) && IsText(tree[IPreset::KEY_NAME]);
}

// A ratio's text is digits, perhaps after a minus, then a slash and more
// digits; any other text is set straight from the parser's view.
bool MayBeRatio(std::string_view text) {
    return text.size() >= 3 && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9')) &&
           text.find('/') != std::string_view::npos;
}

// The tags that the reader takes without nodes, at most, so that a scan of
// those taken tells a repeated one.
constexpr std::size_t kTakenTags = 16;

void SetText(Core::Property& node, std::string_view key, const char* text, std::size_t length) {
    const std::string_view value(text, length);
    boost::rational<long long> ratio(0, 1);
    if (MayBeRatio(value) && Core::RatioFromString(std::string(value), ratio))
        node.SetChildValue(key, ratio);
    else
        node.SetChildValue(key, value);
}

} // namespace

// Out of line: the nested class is complete only here.
PresetListReader::Element::Element() = default;

PresetListReader::PresetListReader(PresetLoadOutcomes& outcomes, bool presetsOnly)
    : m_outcomes(&outcomes), m_target(nullptr), m_presetsOnly(presetsOnly) {}

PresetListReader::PresetListReader(Core::Property& node, const std::string& name)
    : m_outcomes(nullptr), m_target(&node), m_key(name) {}

void PresetListReader::ReadFrom(PresetInputBuffer& input, PresetTextStream& stream) {
    m_input = &input;
    m_stream = &stream;
}

rapidjson::ParseResult PresetListReader::Parse() {
    m_pastBracket = 1;
    rapidjson::Reader parser;
    const rapidjson::ParseResult parsed =
        parser.Parse<PRESET_PARSE_FLAGS & ~rapidjson::kParseIterativeFlag>(*m_stream, *this);
    return m_deeperResult.IsError() ? m_deeperResult : parsed;
}

bool PresetListReader::Start(bool isArray) {
    if (m_pastBracket == 1 && m_levels.size() == DESCENT_LEVELS)
        return ParseDeeper();
    Open(isArray);
    return true;
}

bool PresetListReader::End() {
    if (m_closeIsRead) {
        m_closeIsRead = false;
        return true;
    }
    Close();
    return true;
}

// The container just opened is read whole by the iterative parser, from
// its opening bracket on. The recursive parser then takes its closing
// bracket for that of an empty container, whose close has been read.
// An error in it stops the recursive parser too, and is the parse's.
bool PresetListReader::ParseDeeper() {
    m_stream->Back();
    m_pastBracket = 0;
    rapidjson::Reader parser;
    m_deeperResult = parser.Parse<PRESET_PARSE_FLAGS | rapidjson::kParseStopWhenDoneFlag>(*m_stream, *this);
    m_pastBracket = 1;
    if (m_deeperResult.IsError())
        return false;
    m_stream->Back();
    m_closeIsRead = true;
    return true;
}

void PresetListReader::TrackPlaces() {
    m_text = m_input->Data();
    m_lines.emplace(m_text);
    m_losses.emplace();
}

// Nothing reads the text before a finished element again: places and lines
// are taken further on. Lines are counted up to there first; what lies
// between the last string and `offset` is no string rewritten in place.
void PresetListReader::ReleaseInputBefore(std::size_t offset) {
    if (m_input == nullptr)
        return;
    if (m_lines)
        m_lines->MoveTo(offset);
    m_input->ReleaseBefore(offset);
}

// A string that the parser stopped in has been partly rewritten in place;
// it holds no line feed of the text.
void PresetListReader::LineAndColumn(std::size_t offset, std::size_t& line, std::size_t& column) {
    LineCounter& lines = *m_lines;
    offset = std::max(offset, lines.Counted());
    const void* quote = std::memchr(m_text + lines.Counted(), '"', offset - lines.Counted());
    lines.MoveTo(quote != nullptr ? static_cast<std::size_t>(static_cast<const char*>(quote) - m_text) : offset);
    line = lines.Line();
    column = lines.ColumnOf(offset);
}

ElementPlace PresetListReader::PlaceAt(std::size_t offset) {
    ElementPlace place;
    if (m_text == nullptr)
        return place;
    m_lines->MoveTo(offset);
    place.offset = offset;
    place.line = m_lines->Line();
    place.column = m_lines->ColumnOf(offset);
    return place;
}

// Lines are counted up to a string's opening quote, and not within it: the
// parser has decoded it in place, where an escaped line feed became one.
void PresetListReader::PassString(const char* text) {
    if (m_text == nullptr)
        return;
    m_lines->MoveTo(static_cast<std::size_t>(text - m_text) - 1);
    m_lines->JumpTo(Tell());
}

// In an element, what the tree raises refuses the element and building
// stops; reading one value, it passes on.
template <class Apply>
void PresetListReader::Build(Apply apply) {
    if (!m_element) {
        apply();
        return;
    }
    if (m_element->tooDeep || m_element->failure)
        return;
    try {
        apply();
    } catch (const Quorin::Exception&) {
        m_element->failure = std::current_exception();
    }
}

template <class Apply>
bool PresetListReader::Scalar(const std::int64_t* integer, Apply apply) {
    if (m_levels.empty()) {
        if (m_target != nullptr)
            apply(*m_target);
        else
            m_frame.root = Root::Scalar;
        return true;
    }
    const Level& top = m_levels.back();
    switch (top.kind) {
    case Kind::Root:
        if (m_member == Member::Version) {
            m_frame.versionIsZero = integer != nullptr && *integer == 0;
            if (integer != nullptr)
                m_frame.version = *integer;
        }
        break;
    case Kind::Presets:
        StartElement(false, m_previousEnd + (m_text ? std::strspn(m_text + m_previousEnd, " \t\n\r,") : 0));
        FinishElement(Tell());
        break;
    case Kind::Tags:
    case Kind::Tag:
        BuildTags();
        [[fallthrough]];
    case Kind::Element:
    case Kind::Node:
        if (top.kind == Kind::Element)
            m_element->idIsNext = false;
        if (top.node != nullptr)
            Build([&] { apply(*top.node); });
        break;
    case Kind::Ignored:
        break;
    }
    return true;
}

bool PresetListReader::Null() {
    if (AtVersion())
        ReadVersion(SchemaVersionMember::Kind::Null);
    if (m_losses)
        ExplainScalar(FoundValue::Null);
    return Scalar(nullptr, [](Core::Property&) {});
}

bool PresetListReader::Bool(bool value) {
    if (AtVersion())
        ReadVersion(SchemaVersionMember::Kind::Boolean, value ? "true" : "false");
    if (m_losses)
        ExplainScalar(value ? FoundValue::True : FoundValue::False);
    return Scalar(nullptr, [&](Core::Property& node) { node.SetChildValue(m_key, value); });
}

bool PresetListReader::Int64(std::int64_t value) {
    if (m_losses)
        ExplainScalar(FoundValue::Number);
    return Scalar(&value, [&](Core::Property& node) { node.SetChildValue(m_key, static_cast<long long>(value)); });
}

bool PresetListReader::Uint64(std::uint64_t value) {
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
        return Int64(static_cast<std::int64_t>(value));
    if (m_losses)
        ExplainScalar(FoundValue::HugeNumber, std::to_string(value));
    return Scalar(nullptr, [](Core::Property&) {});
}

bool PresetListReader::Double(double value) {
    if (!std::isfinite(value))
        return false;
    if (m_losses)
        ExplainDouble(value);
    return SetDouble(value);
}

bool PresetListReader::RawNumber(const char* end, rapidjson::SizeType length, bool) {
    if (AtVersion())
        ReadVersion(SchemaVersionMember::Kind::Number, std::string_view(end - length, length));
    return ReadPresetNumber(std::string_view(end - length, length), *this);
}

bool PresetListReader::SetDouble(double value) {
    return Scalar(nullptr, [&](Core::Property& node) { node.SetChildValue(m_key, value); });
}

bool PresetListReader::String(const char* text, rapidjson::SizeType length, bool) {
    PassString(text);
    if (m_losses)
        ExplainScalar(FoundValue::Text, std::string_view(text, length));
    return Text(text, length);
}

// The value of the first "id" member names the element when it is a string.
bool PresetListReader::Text(const char* text, std::size_t length) {
    if (AtVersion())
        ReadVersion(SchemaVersionMember::Kind::String, std::string_view(text, length));
    if (!m_levels.empty() && m_levels.back().kind == Kind::Element && m_element->idIsNext) {
        m_element->idIsText = true;
        m_element->id = std::string_view(text, length);
    }
    return Scalar(nullptr, [&](Core::Property& node) { SetText(node, m_key, text, length); });
}

bool PresetListReader::Key(const char* text, rapidjson::SizeType length, bool) {
    PassString(text);
    if (m_levels.empty())
        return true;
    if (m_levels.back().kind == Kind::Tag)
        BuildTags(); // the tag's object is not empty
    const Level& top = m_levels.back();
    if (top.kind == Kind::Root)
        ReadRootMember(std::string_view(text, length));
    else if (top.kind == Kind::Element)
        ReadElementMember(std::string_view(text, length));
    if (top.node != nullptr || top.kind == Kind::Tags)
        m_key = std::string_view(text, length);
    if (m_losses)
        ExplainKey(std::string_view(text, length), text);
    return true;
}

// The first member of each name counts.
void PresetListReader::ReadRootMember(std::string_view name) {
    m_member = Member::Other;
    if (!m_versionSeen && name == PresetSerializerJson::SCHEMA_VERSION_KEY) {
        m_versionSeen = true;
        m_member = Member::Version;
    } else if (!m_presetsSeen && name == PRESETS_KEY) {
        m_presetsSeen = true;
        m_member = Member::Presets;
    }
}

// What the first "schemaVersion" member holds, as the text holds it.
void PresetListReader::ReadVersion(SchemaVersionMember::Kind kind, std::string_view text) {
    m_frame.versionMember = SchemaVersionMember{kind, std::string(text)};
}

void PresetListReader::ReadElementMember(std::string_view name) {
    Element& element = *m_element;
    element.idIsNext = !element.hasId && name == IPreset::KEY_ID;
    element.hasId = element.hasId || element.idIsNext;
    element.hasName = element.hasName || name == IPreset::KEY_NAME;
    element.hasContainer = element.hasContainer || name == IFormatFile::TAG_CONTAINER;
    const bool tags = name == TAGS_KEY;
    if (tags && element.tagsTaken)
        BuildTags(); // a later member merges into the first
    element.tagsAreNext = tags && !element.tagsSeen;
    element.tagsSeen = element.tagsSeen || tags;
}

void PresetListReader::Open(bool isArray) {
    if (m_levels.empty()) {
        OpenOutermost(isArray);
        return;
    }
    const Level parent = m_levels.back();
    switch (parent.kind) {
    case Kind::Root:
        if (AtVersion())
            ReadVersion(isArray ? SchemaVersionMember::Kind::Array : SchemaVersionMember::Kind::Object);
        if (isArray && m_member == Member::Presets) {
            m_frame.presetsIsArray = true;
            m_levels.push_back({Kind::Presets, nullptr});
            m_presetsPlace = PlaceAt(BracketAt());
            m_previousEnd = m_presetsPlace.offset + 1;
        } else {
            m_levels.push_back({Kind::Ignored, nullptr});
        }
        break;
    case Kind::Presets:
        if (m_losses && isArray)
            m_losses->ElementIs(FoundValue::Array, {});
        StartElement(!isArray, BracketAt());
        m_base = m_levels.size();
        m_levels.push_back({Kind::Element, isArray ? nullptr : &m_element->tree});
        break;
    case Kind::Tags:
        if (!isArray) {
            m_element->tag = m_key;
            m_levels.push_back({Kind::Tag, nullptr});
            break;
        }
        [[fallthrough]];
    case Kind::Tag:
        BuildTags();
        OpenInside(m_levels.back(), isArray);
        break;
    case Kind::Element:
    case Kind::Node:
    case Kind::Ignored:
        OpenInside(parent, isArray);
        break;
    }
}

void PresetListReader::OpenOutermost(bool isArray) {
    if (m_target != nullptr) {
        m_levels.push_back({isArray ? Kind::Ignored : Kind::Node, isArray ? nullptr : m_target});
    } else if (m_presetsOnly) {
        m_levels.push_back({Kind::Presets, nullptr});
    } else {
        m_frame.root = isArray ? Root::Array : Root::Object;
        if (!isArray)
            m_frame.versionMember.emplace();
        m_levels.push_back({isArray ? Kind::Ignored : Kind::Root, nullptr});
    }
}

// An object or array inside an element or the value read, one level deeper;
// outside them, nothing is built and no depth is too deep.
void PresetListReader::OpenInside(const Level& parent, bool isArray) {
    if (!m_element && m_target == nullptr) {
        m_levels.push_back({Kind::Ignored, nullptr});
        return;
    }
    if (m_levels.size() - m_base >= static_cast<std::size_t>(PresetSerializerJson::MAX_PRESET_DEPTH)) {
        if (!m_element)
            BOOST_THROW_EXCEPTION(JsonError(kNestedTooDeep));
        m_element->tooDeep = true;
    }
    if (parent.kind == Kind::Element)
        m_element->idIsNext = false;
    if (parent.kind == Kind::Element && TakesTags(isArray)) {
        m_element->tagsTaken = true;
        m_levels.push_back({Kind::Tags, nullptr});
        return;
    }
    if (m_losses)
        ExplainOpen(isArray, parent);
    Core::Property* child = nullptr;
    if (!isArray && parent.node != nullptr)
        Build([&] { child = &parent.node->SetChild(m_key); });
    if (m_losses && child != nullptr)
        m_losses->Enter();
    m_levels.push_back({child != nullptr ? Kind::Node : Kind::Ignored, child});
}

void PresetListReader::Close() {
    if (m_levels.back().kind == Kind::Tag && !TakeTag())
        BuildTags();
    const Kind closed = m_levels.back().kind;
    m_levels.pop_back();
    if (closed == Kind::Node && m_losses && m_element)
        m_losses->Leave();
    if (closed == Kind::Element) {
        FinishElement(BracketAt() + 1);
    } else if (closed == Kind::Presets && m_text != nullptr) {
        m_presetsPlace.end = BracketAt() + 1;
        m_outcomes->PresetsArray(m_presetsPlace);
    }
}

// The first "tags" member of an element, when it is an object, is read
// without nodes for as long as each of its tags holds an empty object. A
// report needs the nodes, to tell what the preset does not keep.
bool PresetListReader::TakesTags(bool isArray) const {
    const Element& element = *m_element;
    return !isArray && !m_losses && element.tagsAreNext && !element.failure && !element.tooDeep;
}

// Takes the tag of the Tag level, which ends empty, unless it is one more
// than kTakenTags.
bool PresetListReader::TakeTag() {
    Element& element = *m_element;
    if (PackedTags::Contains(element.tags, element.tag))
        return true;
    if (element.tagCount == kTakenTags)
        return false;
    PackedTags::Append(element.tags, element.tag);
    ++element.tagCount;
    return true;
}

// The tags taken become the tree's "tags" child, as reading them into the
// tree would have built it, and the levels of the tags and of the tag open
// read on into the tree.
void PresetListReader::BuildTags() {
    Element& element = *m_element;
    Core::Property* tags = nullptr;
    Build([&] {
        tags = &element.tree.SetChild(std::string_view(TAGS_KEY));
        PackedTags::ForEach(element.tags, [&](std::string_view tag) { tags->SetChild(tag); });
    });
    element.tags.clear();
    element.tagCount = 0;
    element.tagsTaken = false;
    const std::size_t at = m_base + 1; // the level of the value of an element's member
    if (m_levels.size() <= at || m_levels[at].kind != Kind::Tags)
        return;
    m_levels[at] = {tags != nullptr ? Kind::Node : Kind::Ignored, tags};
    if (m_levels.size() > at + 1 && m_levels[at + 1].kind == Kind::Tag) {
        Core::Property* tag = nullptr;
        if (tags != nullptr)
            Build([&] { tag = &tags->SetChild(element.tag); });
        m_levels[at + 1] = {tag != nullptr ? Kind::Node : Kind::Ignored, tag};
    }
}

void PresetListReader::StartElement(bool isObject, std::size_t offset) {
    Element& element = m_element.emplace();
    element.isObject = isObject;
    element.place = PlaceAt(offset);
    if (m_losses)
        m_losses->StartElement(m_position, isObject);
}

// The checks in order; the loader's own refusals first.
void PresetListReader::FinishElement(std::size_t end) {
    Element& element = *m_element;
    if (m_text != nullptr) {
        element.place.end = end;
        m_previousEnd = end;
    }
    using Refusal = PresetLoadOutcomes::Refusal;
    // The order decides which refusal an element gets, so two branches share one.
    if (!element.isObject || !element.hasId || !element.hasName || !element.hasContainer)
        Skip(Refusal::MissingMembers); // NOLINT(bugprone-branch-clone)
    else if (element.tooDeep)
        Skip(Refusal::TooDeep);
    else if (element.failure)
        m_outcomes->Failed(element.failure, FactsOf(element));
    else if (!HasReadableIdentity(element.tree))
        Skip(Refusal::MissingMembers);
    else
        CreatePreset(element);
    m_element.reset();
    ++m_position;
    ReleaseInputBefore(Tell());
}

// Preset::CreateRead refuses a tree before it takes it. A preset read from
// text holds nothing that Save refuses.
void PresetListReader::CreatePreset(Element& element) {
    try {
        m_outcomes->Loaded(Preset::CreateRead(std::move(element.tree), m_stream != nullptr, std::move(element.tags)),
                           element.place, m_losses ? m_losses->TakeLosses() : std::vector<ContentLoss>());
    } catch (const Quorin::Exception&) {
        m_outcomes->Failed(std::current_exception(),
                           FactsOf(element, m_losses ? m_losses->Failed(element.tree) : std::string()));
    }
}

void PresetListReader::Skip(PresetLoadOutcomes::Refusal refusal) {
    m_outcomes->Refused(refusal, FactsOf(*m_element, m_losses ? ProblemOf(*m_element, refusal) : std::string()));
}

PresetLoadOutcomes::Facts PresetListReader::FactsOf(const Element& element, std::string problem) const {
    return {m_position, element.idIsText, element.id, element.place, std::move(problem)};
}

// Arrays and objects are walked from a stack of the containers open, with
// the position of the next member or element in each.
void PresetListReader::Walk(const rapidjson::Value& value) {
    struct Container {
        const rapidjson::Value* value;
        rapidjson::SizeType next;
    };
    std::vector<Container> open;
    const rapidjson::Value* current = &value;
    for (;;) {
        if (current != nullptr && (current->IsObject() || current->IsArray())) {
            Open(current->IsArray());
            open.push_back({current, 0});
        } else if (current != nullptr) {
            WalkScalar(*current);
        }
        current = nullptr;
        if (open.empty())
            return;
        Container& top = open.back();
        const bool isObject = top.value->IsObject();
        if (top.next == (isObject ? top.value->MemberCount() : top.value->Size())) {
            open.pop_back();
            Close();
        } else if (isObject) {
            const auto& member = top.value->MemberBegin()[top.next++];
            Key(member.name.GetString(), member.name.GetStringLength(), false);
            current = &member.value;
        } else {
            current = &(*top.value)[top.next++];
        }
    }
}

void PresetListReader::WalkScalar(const rapidjson::Value& value) {
    if (value.IsString())
        Text(value.GetString(), value.GetStringLength());
    else if (value.IsBool())
        Bool(value.GetBool());
    else if (value.IsDouble())
        SetDouble(value.GetDouble()); // a document built by the host may hold an infinity: it is set as it is
    else if (value.IsInt64())
        Int64(value.GetInt64());
    else if (value.IsUint64())
        Uint64(value.GetUint64());
    else
        Null();
}

// What the recorder is told, with a report only: the values and objects
// that an element's members hold, where the tree is built, and the members
// of the document that its frame does not read.

void PresetListReader::ExplainScalar(FoundValue found, std::string_view text) {
    if (m_levels.empty())
        return;
    const Level& top = m_levels.back();
    if (top.kind == Kind::Presets)
        m_losses->ElementIs(found, text);
    else if (top.node != nullptr && m_element)
        m_losses->Value(found, *top.node, text);
}

// The number's text ends where the parser stands and is not rewritten in place.
void PresetListReader::ExplainDouble(double value) {
    const Level* top = m_levels.empty() ? nullptr : &m_levels.back();
    if (top == nullptr || top->node == nullptr || !m_element) {
        ExplainScalar(FoundValue::Number);
        return;
    }
    const std::size_t end = Tell();
    std::size_t begin = end;
    while (begin > 0 && std::strchr("0123456789+-.eE", m_text[begin - 1]) != nullptr && m_text[begin - 1] != '\0')
        --begin;
    m_losses->Double(value, std::string_view(m_text + begin, end - begin), *top->node);
}

void PresetListReader::ExplainKey(std::string_view name, const char* text) {
    if (m_levels.empty())
        return;
    const Level& top = m_levels.back();
    if (top.kind == Kind::Root && m_member == Member::Other)
        m_outcomes->DocumentLoss(PresetLossRecorder::DocumentMember(name, PlaceOfString(text)));
    else if (top.node != nullptr && m_element)
        m_losses->Key(name, PlaceOfString(text));
}

void PresetListReader::ExplainOpen(bool isArray, const Level& parent) {
    if (parent.node != nullptr)
        m_losses->Container(isArray, *parent.node);
}

// PassString has counted the lines up to the string's opening quote.
ElementPlace PresetListReader::PlaceOfString(const char* text) const {
    ElementPlace place;
    place.offset = static_cast<std::size_t>(text - m_text) - 1;
    place.line = m_lines->Line();
    place.column = m_lines->ColumnOf(place.offset);
    return place;
}

std::string PresetListReader::ProblemOf(const Element& element, PresetLoadOutcomes::Refusal refusal) const {
    if (refusal == PresetLoadOutcomes::Refusal::TooDeep)
        return PresetLossRecorder::TooDeep();
    if (!element.isObject || !element.hasId || !element.hasName || !element.hasContainer)
        return m_losses->MissingMember(element.isObject, element.hasId, element.hasName);
    return m_losses->UnreadableIdentity(element.tree);
}

} // namespace Conf
} // namespace Quorin
