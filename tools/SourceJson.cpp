#include "tools/SourceJson.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace Quorin {
namespace Tool {

namespace {

using Kind = SourceValue::Kind;

// Builds the value from the reader's events. Inside an array every event is
// counted and dropped: the library keeps nothing of an array.
class SourceBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SourceBuilder> {
public:
    SourceBuilder(std::string_view text, const rapidjson::MemoryStream& stream, SourceValue& root)
        : m_text(text), m_stream(stream), m_root(root) {}

    bool Null() { return Scalar(Kind::Null, {}); }
    bool Bool(bool value) { return Scalar(Kind::Bool, value ? "true" : "false"); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return Scalar(Kind::Number, {text, length}); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return Scalar(Kind::String, {text, length}); }
    bool StartObject();
    bool Key(const char* text, rapidjson::SizeType length, bool);
    bool EndObject(rapidjson::SizeType) { return End(); }
    bool StartArray();
    bool EndArray(rapidjson::SizeType) { return End(); }
    // Never called with numbers read as text; there for the reader's interface.
    bool Default() { return true; }

private:
    SourceValue& Target() { return m_open.empty() ? m_root : m_open.back()->members.back().value; }
    bool Scalar(Kind kind, std::string_view text);
    bool End();
    std::size_t KeyOffset() const;

    std::string_view m_text;
    const rapidjson::MemoryStream& m_stream;
    SourceValue& m_root;
    std::vector<SourceValue*> m_open;
    std::size_t m_arrayDepth = 0;
};

bool SourceBuilder::Scalar(Kind kind, std::string_view text) {
    if (m_arrayDepth > 0)
        return true;
    SourceValue& value = Target();
    value.kind = kind;
    value.text = text;
    return true;
}

bool SourceBuilder::StartObject() {
    if (m_arrayDepth > 0) {
        ++m_arrayDepth;
        return true;
    }
    if (m_open.size() >= SOURCE_DEPTH_LIMIT)
        return false;
    SourceValue& value = Target();
    value.kind = Kind::Object;
    m_open.push_back(&value);
    return true;
}

bool SourceBuilder::StartArray() {
    if (m_arrayDepth++ == 0)
        Target().kind = Kind::Array;
    return true;
}

bool SourceBuilder::End() {
    if (m_arrayDepth > 0)
        --m_arrayDepth;
    else
        m_open.pop_back();
    return true;
}

bool SourceBuilder::Key(const char* text, rapidjson::SizeType length, bool) {
    if (m_arrayDepth == 0)
        m_open.back()->members.push_back({std::string(text, length), KeyOffset(), {}});
    return true;
}

// The reader stands just past the name's closing quote; its opening quote is
// the nearest one before that no odd run of backslashes escapes.
std::size_t SourceBuilder::KeyOffset() const {
    std::size_t quote = m_stream.Tell() - 1;
    while (quote > 0) {
        --quote;
        std::size_t backslashes = 0;
        while (backslashes < quote && m_text[quote - 1 - backslashes] == '\\')
            ++backslashes;
        if (m_text[quote] == '"' && backslashes % 2 == 0)
            return quote;
    }
    return 0;
}

} // namespace

bool ReadSourceValue(std::string_view text, SourceValue& value) {
    value = SourceValue();
    rapidjson::MemoryStream stream(text.data(), text.size());
    SourceBuilder builder(text, stream, value);
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    return !reader.Parse<flags>(stream, builder).IsError();
}

} // namespace Tool
} // namespace Quorin
