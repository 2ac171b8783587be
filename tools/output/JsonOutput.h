#pragma once

// The one JSON writer of every --json: four spaces a level, strings as the
// file holds them, and the text printed through the output layer, which
// makes it safe on a terminal.

#include <string_view>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace Quorin {
namespace Tool {

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

/// A JSON text on standard output as it is written: Flush prints the whole
/// values written so far, so that a long text is not held; Finish prints
/// the rest and a line feed.
class JsonOutput {
public:
    JsonOutput() : m_writer(m_buffer) {}
    JsonOutput(const JsonOutput&) = delete;
    JsonOutput& operator=(const JsonOutput&) = delete;

    JsonWriter& Writer() { return m_writer; }
    void Flush();
    void Finish();

private:
    rapidjson::StringBuffer m_buffer;
    JsonWriter m_writer;
};

/// `text` as a JSON string, bytes as they are.
void WriteString(JsonWriter& writer, std::string_view text);

/// `text` as a JSON string, or null when it is empty.
void WriteStringOrNull(JsonWriter& writer, std::string_view text);

/// The member `key` with the string `text`.
void WriteMember(JsonWriter& writer, const char* key, std::string_view text);

/// The member `key` with the string `text`, or null when it is empty.
void WriteMemberOrNull(JsonWriter& writer, const char* key, std::string_view text);

} // namespace Tool
} // namespace Quorin
