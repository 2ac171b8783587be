/*
 * Builds one-line texts for exceptions, refused loads and content that a rewrite would lose. For
 * an exception, Records collects the attached texts in a fixed order, and Describe joins them and
 * puts the type name in front unless it is a JsonException. ParserStop adds the parser's position
 * and message, and is shared by the two functions that read a load report, so both word it alike.
 * Lost content takes a separate path, with one phrase for each kind of loss.
 */
#include "Conf/Presets/ExceptionText.h"

#include <typeinfo>
#include <vector>

#include <boost/algorithm/string/join.hpp>
#include <boost/core/demangle.hpp>
#include <boost/exception/get_error_info.hpp>

namespace Quorin {

namespace {

// The raised type: BOOST_THROW_EXCEPTION throws it inside boost::wrapexcept<>.
std::string TypeName(const Exception& error) {
    // A reference to a polymorphic object gives typeid the type that was raised, not the Exception
    // base.
    std::string name = boost::core::demangle(typeid(error).name());
    const std::string wrapper = "boost::wrapexcept<";
    // "boost::wrapexcept<X>" becomes "X": the 18 characters of the prefix and the closing bracket
    // are cut. A name shorter than the prefix, even an empty one, fails the comparison before
    // back() is reached.
    if (name.compare(0, wrapper.size(), wrapper) == 0 && name.back() == '>')
        name = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
    return name;
}

// get_error_info returns null when the record is not attached, and then nothing is added, so the
// joined text has no empty parts.
template <class Info>
void AddRecord(const Exception& error, std::vector<std::string>& records) {
    if (const std::string* text = boost::get_error_info<Info>(error))
        records.push_back(*text);
}

// The refused property tree operation, with the node it was called on.
void AddMethod(const Exception& error, std::vector<std::string>& records) {
    using Core::PropertyException;
    const auto* method = boost::get_error_info<PropertyException::MethodNameInfo>(error);
    // The node's name and type are told only together with a method; without one they are left
    // out.
    if (method == nullptr)
        return;
    std::string text = *method;
    if (const auto* name = boost::get_error_info<PropertyException::PropertyNameInfo>(error))
        text += " on node \"" + *name + "\"";
    if (const auto* type = boost::get_error_info<PropertyException::PropertyTypeInfo>(error))
        text += " (type " + std::to_string(static_cast<int>(*type)) + ")";
    records.push_back(text);
}

// The order of these calls is the order of the records in the text.
std::vector<std::string> Records(const Exception& error) {
    std::vector<std::string> records;
    AddRecord<Core::JsonException::ParseErrorInfo>(error, records);
    AddRecord<Conf::PresetBadStructure::KeysNotFoundInfo>(error, records);
    AddRecord<DescriptionInfo>(error, records);
    AddMethod(error, records);
    return records;
}

// " at line L, column C: <parser message>", as much of it as the report knows.
std::string ParserStop(const Conf::PresetLoadReport& report) {
    std::string text;
    // Lines count from 1, so 0 means that no position is known, and the column is left out with
    // it.
    if (report.line != 0)
        text += " at line " + std::to_string(report.line) + ", column " + std::to_string(report.column);
    if (!report.parserMessage.empty())
        text += ": " + report.parserMessage;
    return text;
}

} // namespace

std::string Describe(const Exception& error) {
    const std::string records = boost::algorithm::join(Records(error), "; ");
    if (records.empty())
        return TypeName(error);
    // The type is left out for a JsonException only when it has records; one without any has
    // already returned its type name above.
    if (dynamic_cast<const Core::JsonException*>(&error) != nullptr)
        return records;
    return TypeName(error) + ": " + records;
}

std::string Describe(const Exception& error, const Conf::PresetLoadReport& report) {
    // Both conditions are needed: the parser's position explains a parse failure, and would
    // mislead beside another kind of exception or a load that was not refused.
    if (!report.refused || dynamic_cast<const Core::JsonException*>(&error) == nullptr)
        return Describe(error);
    return Describe(error) + ParserStop(report);
}

std::string DescribeRefusal(const Conf::PresetLoadReport& report) {
    return report.refused ? report.frameError + ParserStop(report) : std::string();
}

// The member's own name: the last of its pointer, unescaped.
std::string MemberName(const std::string& path) {
    std::string name;
    // Without a '/' rfind gives npos, and adding 1 wraps to 0, so the whole path is taken as the
    // name.
    for (std::size_t i = path.rfind('/') + 1; i < path.size(); ++i) {
        const bool escape = path[i] == '~' && i + 1 < path.size();
        // The increment consumes the character after '~', so "/a~1b" gives "a/b" and "~0" gives
        // "~". A '~' at the very end has no partner and is kept as it is.
        name += !escape ? path[i] : path[++i] == '1' ? '/' : '~';
    }
    return name;
}

std::string Describe(const Conf::ContentLoss& loss) {
    using Kind = Conf::ContentLoss::Kind;
    // Each other kind returns its phrase directly; DocumentMember breaks out to the return below,
    // the only text that names the member.
    switch (loss.kind) {
    case Kind::Array:
        return "a rewrite drops it (an array)";
    case Kind::Null:
        return "a rewrite drops it (null)";
    case Kind::IntegerAboveInt64:
        return "a rewrite drops it (" + loss.text + " is above the 64-bit integer range)";
    case Kind::ShortenedDouble:
        return "a rewrite changes " + loss.text + " to " + loss.written;
    case Kind::RepeatedValue:
        return "a rewrite drops the earlier member of this name (this one replaces it)";
    case Kind::MergedObject:
        return "a rewrite writes this object and the earlier one of the same name as one";
    case Kind::TagContent:
        return "a rewrite drops it (tags are names only)";
    case Kind::DocumentMember:
        break;
    }
    return "the document's \"" + MemberName(loss.path) + "\": a rewrite drops it";
}

} // namespace Quorin
