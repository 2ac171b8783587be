/*
 * Turns a small JSON object into the property node that the lossless check takes as its source.
 * The text is parsed, the root is required to be an object, and its members are then checked and
 * stored one by one in file order. Nothing is skipped or converted: the first member that is
 * unknown, repeated or of the wrong type ends the work with a ToolError. The helpers word their
 * errors without the file's path, which ReadSourceDescription adds in one place.
 */
#include "tools/files/LosslessSource.h"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <set>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/LineCounter.h"
#include "host/FormatKeys.h"
#include "tools/cli/ToolError.h"
#include "tools/files/FileBytes.h"
#include "tools/output/PlaceText.h"

namespace Quorin {
namespace Tool {

namespace {

// The library's constants serve both to recognise a member and to name the child it becomes, so
// the two cannot drift apart. They are returned by reference because UnknownMember takes their
// addresses.
const std::string& CodecIdKey() { return Conf::IFormatCodec::TAG_CODEC_ID; }
const std::string& CodecIdsKey() { return Conf::IPreset::LOSSLESS_CHECK_CODEC_ID_LIST; }
const std::string& WidthKey() { return Conf::IFormatCodecVideo::TAG_WIDTH; }
const std::string& HeightKey() { return Conf::IFormatCodecVideo::TAG_HEIGHT; }

// Its texts end in a ToolError, escaped where it is printed.
std::string Quoted(const std::string& text) { return '"' + text + '"'; }

// Needs a JSON string, be it a name or a value. Passing the length keeps text after an embedded
// NUL, which the pointer alone would cut off.
std::string MemberName(const rapidjson::Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

// "line 3, column 7" of a byte offset into `text`.
std::string Place(const std::string& text, std::size_t offset) {
    Conf::LineCounter counter(text.c_str());
    // Clamped so that the counter does not run past the end of the text.
    counter.MoveTo(std::min(offset, text.size()));
    return LineColumnText(counter.Line(), counter.ColumnOf(offset));
}

// What a JSON value is, in words, with the value where it is short.
std::string Found(const rapidjson::Value& value) {
    if (value.IsString())
        return "text " + Quoted(MemberName(value));
    // The order matters: a small positive integer is also a Uint64, so only values above
    // 9223372036854775807 reach the next test. 1920 is "the integer 1920", while 1920.0 falls
    // through to "the number 1920".
    if (value.IsInt64())
        return "the integer " + std::to_string(value.GetInt64());
    if (value.IsUint64())
        return "an integer too large for 64 bits";
    if (value.IsNumber()) {
        std::ostringstream number;
        // Fifteen digits show 0.1 as 0.1; seventeen would show 0.10000000000000001.
        number << std::setprecision(15) << value.GetDouble();
        return "the number " + number.str();
    }
    if (value.IsBool())
        return value.GetBool() ? "true" : "false";
    if (value.IsNull())
        return "null";
    return value.IsArray() ? "an array" : "an object";
}

std::string KnownMembers() { return CodecIdKey() + ", " + CodecIdsKey() + ", " + WidthKey() + ", " + HeightKey(); }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    // tolower is undefined for negative values other than EOF, and bytes of non-ASCII text can be
    // negative as plain char, hence the casts.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string UnknownMember(const std::string& name) {
    std::string text = Quoted(name) + " is not read by the lossless check";
    // Exact names were taken by AddMember before this is called, so a match here differs in case
    // only: "Width" brings up "width".
    for (const std::string* known : {&CodecIdKey(), &CodecIdsKey(), &WidthKey(), &HeightKey()})
        if (SameIgnoringCase(name, *known))
            return text + "; did you mean \"" + *known + "\"?";
    return text + " (a source has " + KnownMembers() + ")";
}

void AddCodecIds(const rapidjson::Value& value, Core::Property& source) {
    if (!value.IsObject())
        throw ToolError("\"" + CodecIdsKey() + "\" must be an object whose members are further codec ids " +
                        "({\"alias\": \"avc1\"}), found " + Found(value));
    // Made before the loop, so an empty object still leaves a node, one without ids.
    Core::Property& ids = source.SetChild(CodecIdsKey());
    for (const auto& member : value.GetObject()) {
        const std::string name = MemberName(member.name);
        if (!member.value.IsString())
            throw ToolError("\"" + CodecIdsKey() + "\" member " + Quoted(name) + " must be text, found " +
                            Found(member.value));
        // Members are named by their place: two of one name would otherwise keep one id.
        ids.SetChildValue(std::to_string(ids.Count()), MemberName(member.value));
    }
}

void AddMember(const std::string& name, const rapidjson::Value& value, Core::Property& source) {
    if (name == CodecIdsKey())
        return AddCodecIds(value, source);
    if (name == CodecIdKey()) {
        if (!value.IsString())
            throw ToolError("\"" + name + "\" must be text, found " + Found(value));
        source.SetChildValue(name, MemberName(value));
        return;
    }
    // With both codec members handled above, only width and height get past this line.
    if (name != WidthKey() && name != HeightKey())
        throw ToolError(UnknownMember(name));
    // Tests how the number is held, not its value: RapidJSON keeps 1920.0 and 1e3 as doubles, so
    // both are refused.
    if (!value.IsInt64())
        throw ToolError("\"" + name + "\" must be an integer, found " + Found(value));
    source.SetChildT<long long>(name, value.GetInt64());
}

rapidjson::Document Parse(const std::string& text) {
    rapidjson::Document document;
    // Iterative: a description nested a million levels deep must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // An empty file fails here, and so does text after the closing brace, as the parser by default
    // accepts exactly one root value.
    if (document.HasParseError())
        throw ToolError(Place(text, document.GetErrorOffset()) + ": " +
                        rapidjson::GetParseError_En(document.GetParseError()));
    // Describe calls GetObject, which requires an object, so other roots have to be turned away
    // first.
    if (!document.IsObject())
        throw ToolError("a source description is a JSON object (" + KnownMembers() + "), found " + Found(document));
    return document;
}

Core::Property Describe(const rapidjson::Document& document) {
    Core::Property source("root");
    std::set<std::string> seen;
    for (const auto& member : document.GetObject()) {
        const std::string name = MemberName(member.name);
        // RapidJSON keeps both members of a repeated name. The test comes before AddMember, which
        // would otherwise set the same child a second time.
        if (!seen.insert(name).second)
            throw ToolError(Quoted(name) + " is given twice");
        AddMember(name, member.value, source);
    }
    return source;
}

} // namespace

Core::Property ReadSourceDescription(const std::string& path) {
    // Outside the try, so a read error passes on as raised.
    const std::string text = ReadFileBytes(path);
    try {
        return Describe(Parse(text));
    } catch (const ToolError& error) {
        // Keeps the status and puts the path in front, as in: source.json: "width" must be an
        // integer, found text "1920".
        throw ToolError(path + ": " + error.Text(), error.Status());
    }
}

} // namespace Tool
} // namespace Quorin
