/*
 * Hands the buffered JSON to the output layer in parts or as a whole, and writes strings and
 * members by explicit length.
 */
#include "tools/output/JsonOutput.h"

#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

void JsonOutput::Flush() {
    PrintJsonPart(std::string_view(m_buffer.GetString(), m_buffer.GetSize()));
    // Only the text is dropped: the writer keeps its nesting level, so the next value continues
    // the same document.
    m_buffer.Clear();
}

void JsonOutput::Finish() {
    PrintJson(std::string_view(m_buffer.GetString(), m_buffer.GetSize()));
    m_buffer.Clear();
}

void WriteString(JsonWriter& writer, std::string_view text) {
    // The length is passed along, so a null byte inside the text does not end it.
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void WriteStringOrNull(JsonWriter& writer, std::string_view text) {
    if (text.empty())
        writer.Null();
    else
        WriteString(writer, text);
}

void WriteMember(JsonWriter& writer, const char* key, std::string_view text) {
    writer.Key(key);
    WriteString(writer, text);
}

void WriteMemberOrNull(JsonWriter& writer, const char* key, std::string_view text) {
    writer.Key(key);
    WriteStringOrNull(writer, text);
}

} // namespace Tool
} // namespace Quorin
