#pragma once

// Private to the JSON serializer.

#include <list>
#include <string>

#include <rapidjson/prettywriter.h>

#include "Core/Interfaces/Property.h"
#include "Core/JsonQuorinStreamOut.h"

namespace Quorin {
namespace Conf {

/// True for the nodes whose JSON form is an object: those with children
/// and the empty ones.
inline bool IsWrittenAsObject(const Core::Property& node) {
    return node.GetType() == PROPERTY_TYPE_EMPTY || node.GetType() == PROPERTY_TYPE_NODE;
}

/// RapidJSON's pretty writer (four spaces a level) with doubles written in
/// the "%#g" form: six significant digits, the decimal point always there.
class PresetJsonWriter : public rapidjson::PrettyWriter<Core::JsonQuorinStreamOut> {
public:
    explicit PresetJsonWriter(Core::JsonQuorinStreamOut& stream) : PrettyWriter(stream) {}

    /// Hides the base's shortest-form doubles; Value::Accept calls this one.
    bool Double(double value);

    /// Writes the JSON form of `tree` straight from the tree, as
    /// PropertySerializer::Save would form it; `tags`, when given, follow
    /// the root's children as a "tags" object with one empty object per tag,
    /// as IPreset::GetPropertyTree adds them. Doubles must be finite.
    void WriteTree(const Core::Property& tree, const std::list<std::string>* tags = nullptr);

    /// The "%#g" text of a finite `value`, independent of the C locale, and
    /// with a digit after the point where "%#g" ends with "." ("100000.0"),
    /// so that it always reads back as a floating value.
    static std::string FormatDouble(double value);

private:
    void WriteScalar(const Core::Property& node);
    void WriteTags(const std::list<std::string>& tags);
};

} // namespace Conf
} // namespace Quorin
