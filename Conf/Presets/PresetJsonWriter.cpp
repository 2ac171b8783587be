/*
 * Writes a property tree as JSON, with an optional list of tags as the root object's last member.
 * WriteTree walks the objects and hands each leaf to WriteScalar, which picks the JSON form by the
 * node's type. Doubles go through FormatDouble, which gives them six significant digits and a form
 * that reads back as floating.
 */
#include "Conf/Presets/PresetJsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

namespace Quorin {
namespace Conf {

namespace {

constexpr int kSignificantDigits = 6;
const char* const kTagsKey = "tags";

rapidjson::SizeType Length(const std::string& text) { return static_cast<rapidjson::SizeType>(text.size()); }

} // namespace

bool PresetJsonWriter::Double(double value) {
    if (!std::isfinite(value))
        return false; // no JSON form; the base writer refuses these the same way
    const std::string text = FormatDouble(value);
    return RawValue(text.data(), text.size(), rapidjson::kNumberType);
}

void PresetJsonWriter::WriteTree(const Core::Property& tree, const std::list<std::string>* tags) {
    if (!IsWrittenAsObject(tree)) {
        WriteScalar(tree);
        return;
    }
    // Depth first from a worklist of open objects, so that depth costs heap, not stack.
    struct OpenObject {
        const Core::Property* node;
        Core::Property::const_iterator next;
    };
    std::vector<OpenObject> open{{&tree, tree.begin()}};
    StartObject();
    while (!open.empty()) {
        OpenObject& top = open.back();
        if (top.next == top.node->end()) {
            // Only the root is alone on the worklist, so nested objects get no tags. A null `tags`
            // writes no member, an empty list an empty object.
            if (open.size() == 1 && tags != nullptr)
                WriteTags(*tags);
            EndObject();
            open.pop_back();
            continue;
        }
        // Advanced before the child is opened: push_back may move the entries and leave `top`
        // dangling, and the parent must resume at its next child.
        const Core::Property& child = *top.next++;
        Key(child.GetName().data(), Length(child.GetName()));
        if (IsWrittenAsObject(child)) {
            StartObject();
            open.push_back({&child, child.begin()});
        } else {
            WriteScalar(child);
        }
    }
}

void PresetJsonWriter::WriteScalar(const Core::Property& node) {
    switch (node.GetType()) {
    case PROPERTY_TYPE_BOOL:
        Bool(node.GetBool());
        break;
    case PROPERTY_TYPE_INT64:
        Int64(node.GetInt64());
        break;
    case PROPERTY_TYPE_DOUBLE:
        Double(node.GetDouble());
        break;
    case PROPERTY_TYPE_STRING:
        String(node.GetStringValue().data(), Length(node.GetStringValue()));
        break;
    default: {
        const std::string text = node.GetString(); // a ratio gives its canonical text
        String(text.data(), Length(text));
    }
    }
}

// Each tag becomes a key with an empty object: the tags a and b give {"a": {}, "b": {}}.
void PresetJsonWriter::WriteTags(const std::list<std::string>& tags) {
    Key(kTagsKey, 4);
    StartObject();
    for (const std::string& tag : tags) {
        Key(tag.data(), Length(tag));
        StartObject();
        EndObject();
    }
    EndObject();
}

std::string PresetJsonWriter::FormatDouble(double value) {
    // The exponent after rounding to six digits picks the form, as "%g" does.
    char scientific[32];
    const auto end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                   std::chars_format::scientific, kSignificantDigits - 1).ptr;
    const char* sign = std::find(scientific, end, 'e') + 1;
    int exponent = 0;
    // from_chars takes no '+', so the sign is stepped over here and applied by hand.
    std::from_chars(sign + 1, end, exponent);
    if (*sign == '-')
        exponent = -exponent;
    // 999999.7 rounds to 1.00000e+06, so its exponent is 6 and it stays scientific, though the
    // value itself is below a million.
    if (exponent < -4 || exponent >= kSignificantDigits)
        return std::string(scientific, end);
    char fixed[32];
    // 1234.5 has exponent 3 and gets two decimals: "1234.50". 100000 has exponent 5 and gets none,
    // so ".0" is added to keep it floating.
    const int decimals = kSignificantDigits - 1 - exponent;
    const auto fixedEnd = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, decimals).ptr;
    std::string text(fixed, fixedEnd);
    if (decimals == 0)
        text += ".0";
    return text;
}

} // namespace Conf
} // namespace Quorin
