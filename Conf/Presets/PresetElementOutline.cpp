#include "Conf/Presets/PresetElementOutline.h"

#include <cstdint>
#include <limits>

#include <rapidjson/reader.h>

#include "Conf/Presets/Private/PresetInputBuffer.h"
#include "Conf/Presets/Private/PresetLossRecorder.h"
#include "Conf/Presets/Private/PresetNumberText.h"
#include "Conf/Presets/Private/PresetTextStream.h"

namespace Quorin {
namespace Conf {

namespace {

using Kind = OutlineValue::Kind;

// Builds the values as the parser meets them, reading in place as the
// loader does: a string's decoded text starts just past its opening quote,
// a number's text ends where the stream stands, as does a literal, and the
// stream stands on a bracket when the parser reports it.
class OutlineHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, OutlineHandler> {
public:
    OutlineHandler(const char* head, const PresetTextStream& stream, std::size_t depth)
        : m_head(head), m_stream(stream), m_depth(depth) {}

    bool Null() { return Add(Kind::Null, m_stream.Tell() - 4, {}); }
    bool Bool(bool value) { return Add(Kind::Boolean, m_stream.Tell() - (value ? 4 : 5), value ? "true" : "false"); }
    bool RawNumber(const char* end, rapidjson::SizeType length, bool) {
        return Add(Kind::Number, static_cast<std::size_t>(end - m_head) - length,
                   std::string_view(end - length, length));
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Add(Kind::String, QuoteOf(text), std::string_view(text, length));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        m_key.assign(text, length);
        m_keyOffset = QuoteOf(text);
        return true;
    }
    bool StartObject() { return Open(Kind::Object); }
    bool StartArray() { return Open(Kind::Array); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    OutlineValue Take() { return std::move(m_root); }

private:
    std::size_t QuoteOf(const char* text) const { return static_cast<std::size_t>(text - m_head) - 1; }

    // The new value's place in its parent; null when the parent keeps no content.
    OutlineValue* Place(Kind kind, std::size_t offset) {
        OutlineValue* value = nullptr;
        if (m_open.empty()) {
            value = &m_root;
        } else if (OutlineValue* parent = m_open.back(); parent != nullptr && parent->kind == Kind::Object) {
            parent->members.push_back({m_key, m_keyOffset, {}});
            value = &parent->members.back().value;
        } else if (parent != nullptr) {
            value = &parent->elements.emplace_back();
        }
        if (value != nullptr) {
            value->kind = kind;
            value->offset = offset;
        }
        return value;
    }

    bool Add(Kind kind, std::size_t offset, std::string_view text) {
        if (OutlineValue* value = Place(kind, offset))
            value->text = text;
        return true;
    }

    bool Open(Kind kind) {
        OutlineValue* value = Place(kind, m_stream.Tell());
        const bool kept = m_open.size() < m_depth;
        if (value != nullptr)
            value->cut = !kept;
        m_open.push_back(kept ? value : nullptr);
        return true;
    }

    bool Close() {
        m_open.pop_back();
        return true;
    }

    const char* m_head;
    const PresetTextStream& m_stream;
    std::size_t m_depth;
    std::string m_key;
    std::size_t m_keyOffset = 0;
    OutlineValue m_root;
    std::vector<OutlineValue*> m_open; ///< the objects and arrays open, null for those kept without content
};

// Whether an integer's text lies above the signed 64-bit range, told by the
// loader's own reading of numbers.
class HugeNumberCheck {
public:
    bool Int64(std::int64_t) { return true; }
    bool Uint64(std::uint64_t value) {
        m_huge = value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return true;
    }
    bool Double(double) { return true; }
    bool Huge() const { return m_huge; }

private:
    bool m_huge = false;
};

FoundValue FoundOf(const OutlineValue& value) {
    switch (value.kind) {
    case Kind::Null:
        return FoundValue::Null;
    case Kind::Boolean:
        return value.text == "true" ? FoundValue::True : FoundValue::False;
    case Kind::Number: {
        HugeNumberCheck check;
        ReadPresetNumber(value.text, check);
        return check.Huge() ? FoundValue::HugeNumber : FoundValue::Number;
    }
    case Kind::String:
        return FoundValue::Text;
    case Kind::Object:
        return FoundValue::Object;
    case Kind::Array:
        break;
    }
    return FoundValue::Array;
}

} // namespace

std::optional<OutlineValue> ReadPresetOutline(std::string_view text, std::size_t depth) {
    // The parser rewrites strings in place and reads past the text's end.
    std::string input(text);
    input.append(PresetInputBuffer::TAIL, '\0');
    PresetTextStream stream(input.data());
    OutlineHandler handler(input.data(), stream, depth);
    rapidjson::Reader parser;
    if (parser.Parse<PRESET_PARSE_FLAGS>(stream, handler).IsError())
        return std::nullopt;
    return handler.Take();
}

const OutlineMember* KeptMember(const OutlineValue& object, std::string_view name) {
    const OutlineMember* kept = nullptr;
    bool set = false;
    for (const OutlineMember& member : object.members) {
        if (member.name != name)
            continue;
        const bool sets = !PresetLossRecorder::SetsNothing(FoundOf(member.value));
        if (sets || !set)
            kept = &member;
        set = set || sets;
    }
    return kept;
}

std::string ValueInWords(std::optional<OutlineValue::Kind> kind, std::string_view text) {
    if (!kind)
        return "nothing";
    switch (*kind) {
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return std::string(text);
    case Kind::Number:
        return "a number";
    case Kind::String:
        return "text \"" + std::string(text) + "\"";
    case Kind::Object:
        return "an object";
    case Kind::Array:
        break;
    }
    return "an array";
}

} // namespace Conf
} // namespace Quorin
