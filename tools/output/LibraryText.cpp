#include "tools/output/LibraryText.h"

#include <cctype>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/PresetSerializerJson.h"

namespace Quorin {
namespace Tool {

namespace {

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Why the first "schemaVersion" member, the one the load looks at, is not
// the version it reads, as the load's report found it; "" when the text is
// no object (or no JSON) or that member holds the version read, and the
// library's own refusal says what is wrong.
std::string VersionText(const Conf::PresetLoadReport& report, const std::string& reads) {
    if (!report.parserMessage.empty() || !report.schemaVersionMember)
        return "";
    using Kind = Conf::SchemaVersionMember::Kind;
    const Conf::SchemaVersionMember& version = *report.schemaVersionMember;
    const std::string key = Conf::PresetSerializerJson::SCHEMA_VERSION_KEY;
    if (version.kind == Kind::Missing)
        return "the document has no \"" + key + "\" (this version reads schema version " + reads + ")";
    if (version.kind == Kind::Number)
        return version.text == reads
                   ? ""
                   : "schema version " + version.text + " is not one this version reads (it reads " + reads + ")";
    const std::string found = version.kind == Kind::String   ? "text \"" + version.text + "\""
                              : version.kind == Kind::Object ? "an object"
                              : version.kind == Kind::Array  ? "an array"
                              : version.kind == Kind::Null   ? "null"
                                                             : version.text;
    return "\"" + key + "\" must be the number " + reads + ", found " + found;
}

} // namespace

std::string WithoutTypeName(const std::string& described) {
    if (described.compare(0, 8, "Quorin::") != 0)
        return described;
    std::size_t end = 0;
    for (;;) {
        while (end < described.size() && IsNameCharacter(described[end]))
            ++end;
        if (described.compare(end, 2, "::") != 0)
            break;
        end += 2;
    }
    if (end == described.size())
        return "";
    return described.compare(end, 2, ": ") == 0 ? described.substr(end + 2) : described;
}

std::string PeopleText(const Quorin::Exception& error) {
    const std::string text = WithoutTypeName(Describe(error));
    return text.empty() ? "the library failed without saying why" : text;
}

std::string RefusalText(const Conf::PresetLoadReport& report) {
    if (!report.refused)
        return "";
    const std::string reads = std::to_string(Conf::PresetSerializerJson::SCHEMA_VERSION);
    if (report.schemaVersion && *report.schemaVersion != Conf::PresetSerializerJson::SCHEMA_VERSION)
        return "schema version " + std::to_string(*report.schemaVersion) + " is not one this version reads (it reads " +
               reads + ")";
    // A version that is no integer, or none: the report holds no version then.
    const std::string version = report.schemaVersion ? "" : VersionText(report, reads);
    return version.empty() ? WithoutTypeName(DescribeRefusal(report)) : version;
}

} // namespace Tool
} // namespace Quorin
