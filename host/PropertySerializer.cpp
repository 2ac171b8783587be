#include "host/PropertySerializer.h"

#include <cmath>

#include <rapidjson/document.h>

#include "host/Ratio.h"

namespace Quorin {
namespace Core {

namespace {

rapidjson::Value StringValue(const std::string& text, rapidjson::MemoryPoolAllocator<>& allocator) {
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

rapidjson::Value ToJson(const Property& node, rapidjson::MemoryPoolAllocator<>& allocator) {
    switch (node.GetType()) {
    case PROPERTY_TYPE_BOOL:
        return rapidjson::Value(node.GetBool());
    case PROPERTY_TYPE_INT64:
        return rapidjson::Value(static_cast<int64_t>(node.GetInt64()));
    case PROPERTY_TYPE_DOUBLE:
        if (!std::isfinite(node.GetDouble()))
            BOOST_THROW_EXCEPTION(node.NotApplicable("PropertySerializer::Save"));
        return rapidjson::Value(node.GetDouble());
    case PROPERTY_TYPE_STRING:
    case PROPERTY_TYPE_RATIO:
        return StringValue(node.GetString(), allocator);
    default:
        break;
    }
    rapidjson::Value object(rapidjson::kObjectType);
    for (const Property& child : node)
        object.AddMember(StringValue(child.GetName(), allocator), ToJson(child, allocator), allocator);
    return object;
}

} // namespace

bool PropertySerializer::Save(const Property& tree, rapidjson::Value& value,
                              rapidjson::MemoryPoolAllocator<>& allocator) {
    value = ToJson(tree, allocator);
    return true;
}

} // namespace Core
} // namespace Quorin
