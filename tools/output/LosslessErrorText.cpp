#include "tools/output/LosslessErrorText.h"

#include <vector>

#include <boost/exception/get_error_info.hpp>

#include "Conf/Presets/ExceptionText.h"
#include "tools/output/LibraryText.h"
#include "tools/output/PropertyText.h"

namespace Quorin {
namespace Tool {

namespace {

using Info = Core::PropertyException;

// The kind a property tree read asks for, by the read's name.
std::string Wanted(const std::string& method) {
    if (method == "GetInt64")
        return "an integer";
    if (method == "GetString" || method == "GetStringValue")
        return "text";
    if (method == "GetRatio")
        return "a ratio (\"25/1\")";
    if (method == "GetDouble")
        return "a number";
    return method == "GetBool" ? "true or false" : "settings inside it";
}

std::string Kind(PropertyTypes type) {
    switch (type) {
    case PROPERTY_TYPE_BOOL:
        return "true or false";
    case PROPERTY_TYPE_INT64:
        return "an integer";
    case PROPERTY_TYPE_DOUBLE:
        return "a number";
    case PROPERTY_TYPE_STRING:
        return "text";
    case PROPERTY_TYPE_RATIO:
        return "a ratio";
    case PROPERTY_TYPE_NODE:
        return "settings";
    default:
        return "nothing";
    }
}

// The nodes under `node` named `name` of kind `type`: at most two are counted.
void Collect(const Core::Property& node, const std::string& name, PropertyTypes type,
             std::vector<const Core::Property*>& found) {
    for (const Core::Property& child : node) {
        if (found.size() > 1)
            return;
        if (child.GetName() == name && child.GetType() == type)
            found.push_back(&child);
        Collect(child, name, type, found);
    }
}

// The value that was read, when the stream holds only one that can be it.
std::string FoundValue(const Core::Property& stream, const std::string& name, PropertyTypes type) {
    std::vector<const Core::Property*> found;
    Collect(stream, name, type, found);
    if (found.size() != 1 || type == PROPERTY_TYPE_NODE)
        return "";
    const std::string text = ValueText(*found.front());
    return type == PROPERTY_TYPE_STRING ? " \"" + text + "\"" : " " + text;
}

std::string PropertyText(const Core::PropertyException& error, const Core::Property& stream) {
    const std::string* name = boost::get_error_info<Info::PropertyNameInfo>(error);
    const PropertyTypes* type = boost::get_error_info<Info::PropertyTypeInfo>(error);
    const std::string* method = boost::get_error_info<Info::MethodNameInfo>(error);
    const std::string wanted = Wanted(method ? *method : std::string());
    // A missing setting reads as the tree's one shared empty node, which has no name.
    if (name == nullptr || name->empty())
        return "a setting that the lossless check reads is missing (it must hold " + wanted + ")";
    const PropertyTypes kind = type ? *type : PROPERTY_TYPE_EMPTY;
    return "\"" + *name + "\" must be " + wanted + ", found " + Kind(kind) + FoundValue(stream, *name, kind);
}

} // namespace

std::string CheckErrorText(const Quorin::Exception& error, const Core::Property& stream) {
    if (const auto* property = dynamic_cast<const Core::PropertyException*>(&error))
        return PropertyText(*property, stream);
    return PeopleText(error);
}

} // namespace Tool
} // namespace Quorin
