#include "tools/ErrorText.h"

#include <boost/exception/get_error_info.hpp>

#include "tools/PropertyText.h"

namespace Quorin {
namespace Tool {

namespace {

template <class Info>
const std::string* Record(const Quorin::Exception& error) {
    return boost::get_error_info<Info>(error);
}

// The property tree names the node, its kind and the refused operation.
std::string PropertyErrorText(const Core::PropertyException& error) {
    using Info = Core::PropertyException;
    const std::string* name = boost::get_error_info<Info::PropertyNameInfo>(error);
    const PropertyTypes* type = boost::get_error_info<Info::PropertyTypeInfo>(error);
    const std::string* method = boost::get_error_info<Info::MethodNameInfo>(error);
    return "the setting \"" + (name ? *name : std::string()) + "\" (" +
           (type ? TypeName(*type) : std::string("unknown kind")) + ") does not hold what " +
           (method ? *method : std::string("the tool")) + " reads";
}

} // namespace

std::string ErrorText(const Quorin::Exception& error) {
    if (const std::string* text = Record<DescriptionInfo>(error))
        return *text;
    if (const std::string* text = Record<Core::JsonException::ParseErrorInfo>(error))
        return *text;
    if (const std::string* text = Record<Conf::PresetBadStructure::KeysNotFoundInfo>(error))
        return *text;
    if (const auto* property = dynamic_cast<const Core::PropertyException*>(&error))
        return PropertyErrorText(*property);
    return "unexpected library error";
}

} // namespace Tool
} // namespace Quorin
