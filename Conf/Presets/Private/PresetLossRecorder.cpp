#include "Conf/Presets/Private/PresetLossRecorder.h"

#include <charconv>
#include <system_error>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/PresetDoubleText.h"
#include "Conf/Presets/PresetElementOutline.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "host/FormatKeys.h"

namespace Quorin {
namespace Conf {

namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The outline's kind of what the reader found; none for nothing.
std::optional<OutlineValue::Kind> KindOf(FoundValue found) {
    using Kind = OutlineValue::Kind;
    switch (found) {
    case FoundValue::Nothing:
        return std::nullopt;
    case FoundValue::Null:
        return Kind::Null;
    case FoundValue::True:
    case FoundValue::False:
        return Kind::Boolean;
    case FoundValue::Number:
    case FoundValue::HugeNumber:
        return Kind::Number;
    case FoundValue::Text:
        return Kind::String;
    case FoundValue::Object:
        return Kind::Object;
    case FoundValue::Array:
        break;
    }
    return Kind::Array;
}

// What a value is, as a person says it, in the words validate uses too.
std::string Words(FoundValue found, std::string_view text) {
    const bool boolean = found == FoundValue::True || found == FoundValue::False;
    return ValueInWords(KindOf(found), !boolean ? text : found == FoundValue::True ? "true" : "false");
}

// A member name as a JSON Pointer writes it: '~' and '/' escaped.
void AppendPointerName(std::string& path, std::string_view name) {
    path += '/';
    for (const char c : name) {
        if (c == '~')
            path += "~0";
        else if (c == '/')
            path += "~1";
        else
            path += c;
    }
}

bool HoldsText(const Core::Property& tree, const std::string& key) {
    const auto child = tree.FindChild(key);
    return child != tree.end() && (child->GetType() == PROPERTY_TYPE_STRING || child->GetType() == PROPERTY_TYPE_RATIO);
}

// The number that a text holds, exactly as far as a double goes.
double NumberOf(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

bool PresetLossRecorder::SetsNothing(FoundValue found) {
    return found == FoundValue::Null || found == FoundValue::Array || found == FoundValue::HugeNumber;
}

void PresetLossRecorder::StartElement(std::size_t position, bool isObject) {
    m_position = position;
    m_names.clear();
    m_losses.clear();
    if (isObject)
        m_element = FoundValue::Object;
    for (Kept& kept : m_kept)
        kept = Kept();
}

void PresetLossRecorder::ElementIs(FoundValue found, std::string_view text) {
    m_element = found;
    m_elementText = text;
}

void PresetLossRecorder::Key(std::string_view name, const ElementPlace& place) {
    m_key = name;
    m_keyPlace = place;
}

// A null, an array or an integer beyond the tree's range sets nothing; what
// sets a child that the object already has replaces it; "tags" keeps names.
void PresetLossRecorder::Value(FoundValue found, const Core::Property& node, std::string_view text) {
    Track(found);
    if (found == FoundValue::Null) {
        Add(ContentLoss::Kind::Null);
    } else if (found == FoundValue::HugeNumber) {
        Add(ContentLoss::Kind::IntegerAboveInt64);
        m_losses.back().text = text;
    } else if (InTags()) {
        Add(ContentLoss::Kind::TagContent);
    } else if (node.FindChild(std::string(m_key)) != node.end()) {
        Add(ContentLoss::Kind::RepeatedValue);
    }
}

// The writer writes the value that the tree holds with six digits; the text
// keeps its own when both name the same number.
void PresetLossRecorder::Double(double value, std::string_view text, const Core::Property& node) {
    Value(FoundValue::Number, node);
    char written[PRESET_DOUBLE_ROOM];
    const std::size_t length = FormatPresetDouble(value, written);
    if (NumberOf(text) == NumberOf(std::string_view(written, length)))
        return;
    Add(ContentLoss::Kind::ShortenedDouble);
    m_losses.back().text = text;
    m_losses.back().written.assign(written, length);
}

void PresetLossRecorder::Container(bool isArray, const Core::Property& node) {
    Track(isArray ? FoundValue::Array : FoundValue::Object);
    if (isArray)
        Add(ContentLoss::Kind::Array);
    else if (m_names.size() == 2 && m_names.front() == TAGS_KEY)
        Add(ContentLoss::Kind::TagContent);
    else if (node.FindChild(std::string(m_key)) != node.end())
        Add(ContentLoss::Kind::MergedObject);
}

// A value of "tags" itself, or of one of its tags, or a member of a tag.
bool PresetLossRecorder::InTags() const {
    if (m_names.empty())
        return m_key == TAGS_KEY;
    return m_names.front() == TAGS_KEY && m_names.size() <= 2;
}

// The tree keeps the last value of a member that sets one, or when none
// does, nothing; the words for a skip name what the last member was then.
void PresetLossRecorder::Track(FoundValue found) {
    if (!m_names.empty())
        return;
    const Required required = m_key == IPreset::KEY_ID              ? RequiredId
                              : m_key == IPreset::KEY_NAME          ? RequiredName
                              : m_key == IFormatFile::TAG_CONTAINER ? RequiredContainer
                                                                    : RequiredCount;
    if (required == RequiredCount)
        return;
    Kept& kept = m_kept[required];
    if (!SetsNothing(found))
        kept = {found, true};
    else if (!kept.set)
        kept.found = found;
}

void PresetLossRecorder::Add(ContentLoss::Kind kind) {
    ContentLoss loss;
    loss.kind = kind;
    loss.position = m_position;
    loss.path = Path();
    loss.place = m_keyPlace;
    m_losses.push_back(std::move(loss));
}

std::string PresetLossRecorder::Path() const {
    std::string path = "/presets/" + std::to_string(m_position);
    for (const std::string_view name : m_names)
        AppendPointerName(path, name);
    AppendPointerName(path, m_key);
    return path;
}

ContentLoss PresetLossRecorder::DocumentMember(std::string_view name, const ElementPlace& place) {
    ContentLoss loss;
    loss.kind = ContentLoss::Kind::DocumentMember;
    AppendPointerName(loss.path, name);
    loss.place = place;
    return loss;
}

std::string PresetLossRecorder::MissingMember(bool isObject, bool hasId, bool hasName) const {
    if (!isObject)
        return "a preset must be an object, found " + Words(m_element, m_elementText);
    // The container is checked last: missing when the others are not.
    const std::string& missing = !hasId ? IPreset::KEY_ID : !hasName ? IPreset::KEY_NAME : IFormatFile::TAG_CONTAINER;
    return Quoted(missing) + " is missing";
}

std::string PresetLossRecorder::UnreadableIdentity(const Core::Property& tree) const {
    const Required required = HoldsText(tree, IPreset::KEY_ID) ? RequiredName : RequiredId;
    const std::string& key = required == RequiredId ? IPreset::KEY_ID : IPreset::KEY_NAME;
    return Quoted(key) + " must be text, found " + Words(m_kept[required].found, "");
}

std::string PresetLossRecorder::Failed(const Core::Property& tree) const {
    if (tree.FindChild(IFormatFile::TAG_CONTAINER) != tree.end())
        return {};
    const FoundValue found = m_kept[RequiredContainer].found;
    if (found == FoundValue::Null)
        return Quoted(IFormatFile::TAG_CONTAINER) + " is null";
    return Quoted(IFormatFile::TAG_CONTAINER) + " must be an object, found " + Words(found, "");
}

std::string PresetLossRecorder::TooDeep() {
    return "the preset is nested deeper than " + std::to_string(PresetSerializerJson::MAX_PRESET_DEPTH) + " levels";
}

} // namespace Conf
} // namespace Quorin
