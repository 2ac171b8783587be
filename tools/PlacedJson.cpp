#include "tools/PlacedJson.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace Quorin {
namespace Tool {

namespace {

// Builds the values as the reader meets them. Between two tokens stand only
// white space, commas, colons and closing brackets, so a token starts at the
// first other byte after the end of the one before. The reader calls the
// handler for a bracket before it moves past it, so the end of an opening
// bracket is taken from its place.
class PlacingHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, PlacingHandler> {
public:
    PlacingHandler(std::string_view text, const rapidjson::MemoryStream& stream, std::size_t depth)
        : m_text(text), m_stream(stream), m_depth(depth) {}

    bool Null() { return Add(PlacedValue::Kind::Null, {}); }
    bool Bool(bool value) { return Add(PlacedValue::Kind::Boolean, value ? "true" : "false"); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return Add(PlacedValue::Kind::Number, std::string(text, length));
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Add(PlacedValue::Kind::String, std::string(text, length));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        m_key = std::string(text, length);
        m_keyOffset = Start();
        return true;
    }
    bool StartObject() { return Open(PlacedValue::Kind::Object); }
    bool StartArray() { return Open(PlacedValue::Kind::Array); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    PlacedValue Take() { return std::move(m_root); }

private:
    std::size_t Start() {
        std::size_t start = m_end;
        while (start < m_text.size() && std::string_view(" \t\r\n,:}]").find(m_text[start]) != std::string_view::npos)
            ++start;
        m_end = m_stream.Tell();
        m_lastStart = start;
        return start;
    }

    // The new value's place in its parent; null when the parent keeps no content.
    PlacedValue* Place(PlacedValue::Kind kind) {
        const std::size_t offset = Start();
        PlacedValue* value = nullptr;
        if (m_open.empty() && !m_rootTaken) {
            m_rootTaken = true;
            value = &m_root;
        } else if (!m_open.empty() && m_open.back() != nullptr && m_open.back()->kind == PlacedValue::Kind::Object) {
            m_open.back()->members.push_back({m_key, m_keyOffset, {}});
            value = &m_open.back()->members.back().value;
        } else if (!m_open.empty() && m_open.back() != nullptr) {
            m_open.back()->elements.emplace_back();
            value = &m_open.back()->elements.back();
        }
        if (value != nullptr) {
            value->kind = kind;
            value->offset = offset;
        }
        return value;
    }

    bool Add(PlacedValue::Kind kind, std::string text) {
        if (PlacedValue* value = Place(kind))
            value->text = std::move(text);
        return true;
    }

    bool Open(PlacedValue::Kind kind) {
        PlacedValue* value = Place(kind);
        m_end = m_lastStart + 1;
        const bool kept = m_open.size() < m_depth;
        if (value != nullptr)
            value->cut = !kept;
        m_open.push_back(kept ? value : nullptr);
        return true;
    }

    bool Close() {
        m_end = m_stream.Tell();
        m_open.pop_back();
        return true;
    }

    std::string_view m_text;
    const rapidjson::MemoryStream& m_stream;
    std::size_t m_depth;
    std::size_t m_end = 0;
    std::size_t m_lastStart = 0;
    std::string m_key;
    std::size_t m_keyOffset = 0;
    bool m_rootTaken = false;
    PlacedValue m_root;
    std::vector<PlacedValue*> m_open; ///< the objects and arrays open, null for those kept without content
};

} // namespace

std::optional<PlacedValue> ReadPlacedJson(std::string_view text, std::size_t depth) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    PlacingHandler handler(text, stream, depth);
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    if (reader.Parse<flags>(stream, handler).IsError())
        return std::nullopt;
    return handler.Take();
}

} // namespace Tool
} // namespace Quorin
