/*
 * Renders property values as text and compares them. ValueText gives the form for display, with
 * quotes where bare text would mislead, while TextOf gives strings raw. IsEmpty is shared by
 * ValueText and SameValue, so nodes shown as "{}" are also the ones that match each other as
 * empty.
 */
#include "tools/output/PropertyText.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "Conf/Presets/PresetDoubleText.h"
#include "tools/output/TerminalText.h"

namespace Quorin {
namespace Tool {

namespace {

// Two representations count as empty: a node of the empty type, and one of the node type that has
// no children.
bool IsEmpty(const Core::Property& node) {
    return node.GetType() == PROPERTY_TYPE_EMPTY || (node.GetType() == PROPERTY_TYPE_NODE && node.Count() == 0);
}

bool NeedsQuotes(const std::string& text) {
    // The empty test must come first, as front and back need at least one character.
    if (text.empty() || text.front() == ' ' || text.back() == ' ')
        return true;
    // A text holding a quote is quoted too, so that it cannot be taken for the quoted form of
    // another value.
    return text.find('"') != std::string::npos || Escaped(text) != text;
}

// In double quotes, a backslash before each quote and backslash, and the
// rest escaped for a terminal: the escapes are the value's own syntax, which
// diff's JSON carries as the terminal shows it.
std::string QuotedWithEscapes(const std::string& text) {
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    // Terminal escaping runs after the loop, so the loop sees only the value's own characters. The
    // text a"b comes out as "a\"b".
    return "\"" + PreEscaped(quoted) + "\"";
}

} // namespace

std::string DoubleText(double value) {
    if (std::isfinite(value)) {
        char text[Conf::PRESET_DOUBLE_ROOM];
        return std::string(text, Conf::FormatPresetDouble(value, text));
    }
    std::ostringstream text;
    // A new stream takes the global locale; the classic one keeps the text the same on every host.
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

std::string ValueText(const Core::Property& node) {
    if (IsEmpty(node))
        return "{}";
    switch (node.GetType()) {
    case PROPERTY_TYPE_BOOL:
        return node.GetBool() ? "true" : "false";
    case PROPERTY_TYPE_INT64:
        return std::to_string(node.GetInt64());
    case PROPERTY_TYPE_DOUBLE:
        return DoubleText(node.GetDouble());
    case PROPERTY_TYPE_STRING:
        return NeedsQuotes(node.GetString()) ? QuotedWithEscapes(node.GetString()) : node.GetString();
    case PROPERTY_TYPE_RATIO:
        return node.GetString();
    default:
        // Childless nodes have already returned above, so a node that gets here has children.
        return "{...}";
    }
}

std::string TypeName(PropertyTypes type) {
    switch (type) {
    case PROPERTY_TYPE_EMPTY:
        return "empty node";
    case PROPERTY_TYPE_BOOL:
        return "boolean";
    case PROPERTY_TYPE_INT64:
        return "integer";
    case PROPERTY_TYPE_DOUBLE:
        return "double";
    case PROPERTY_TYPE_STRING:
        return "string";
    case PROPERTY_TYPE_RATIO:
        return "ratio";
    default:
        return "node";
    }
}

bool SameValue(const Core::Property& a, const Core::Property& b) {
    if (IsEmpty(a) || IsEmpty(b))
        return IsEmpty(a) && IsEmpty(b);
    // Kinds must agree before values are read: the integer 1 differs from the double 1.0, and the
    // string "25/1" from the ratio 25/1.
    if (a.GetType() != b.GetType())
        return false;
    switch (a.GetType()) {
    case PROPERTY_TYPE_BOOL:
        return a.GetBool() == b.GetBool();
    case PROPERTY_TYPE_INT64:
        return a.GetInt64() == b.GetInt64();
    case PROPERTY_TYPE_DOUBLE:
        return a.GetDouble() == b.GetDouble();
    case PROPERTY_TYPE_STRING:
    case PROPERTY_TYPE_RATIO:
        return a.GetString() == b.GetString();
    default:
        // Two nodes with children match here whatever those children hold; a caller that needs a
        // deep comparison must walk them itself.
        return true;
    }
}

std::string TextOf(const Core::Property& node) {
    // Strings bypass the quoting, so an empty one gives "" here but a pair of quote marks from
    // ValueText. The result is unescaped and must be escaped before it reaches a terminal.
    return node.GetType() == PROPERTY_TYPE_STRING ? node.GetString() : ValueText(node);
}

} // namespace Tool
} // namespace Quorin
