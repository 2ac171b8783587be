#include "host/PropertySerializer.h"

#include <cmath>
#include <vector>

#include <rapidjson/document.h>

#include "host/Ratio.h"

namespace Quorin {
namespace Core {

namespace {

rapidjson::Value StringValue(const std::string& text, rapidjson::MemoryPoolAllocator<>& allocator) {
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

rapidjson::Value ScalarToJson(const Property& node, rapidjson::MemoryPoolAllocator<>& allocator) {
    switch (node.GetType()) {
    case PROPERTY_TYPE_BOOL:
        return rapidjson::Value(node.GetBool());
    case PROPERTY_TYPE_INT64:
        return rapidjson::Value(static_cast<int64_t>(node.GetInt64()));
    case PROPERTY_TYPE_DOUBLE:
        if (!std::isfinite(node.GetDouble()))
            BOOST_THROW_EXCEPTION(node.NotApplicable("PropertySerializer::Save"));
        return rapidjson::Value(node.GetDouble());
    default:
        return StringValue(node.GetString(), allocator);
    }
}

bool IsObjectNode(const Property& node) {
    return node.GetType() == PROPERTY_TYPE_EMPTY || node.GetType() == PROPERTY_TYPE_NODE;
}

// An object being filled: the node, its next child, and the members so far.
struct OpenObject {
    const Property* node;
    Property::const_iterator next;
    rapidjson::Value object;
};

// Depth first from a worklist of open objects: a host may build a tree
// deeper than the stack could follow by recursion.
rapidjson::Value ToJson(const Property& tree, rapidjson::MemoryPoolAllocator<>& allocator) {
    if (!IsObjectNode(tree))
        return ScalarToJson(tree, allocator);
    std::vector<OpenObject> open;
    open.push_back({&tree, tree.begin(), rapidjson::Value(rapidjson::kObjectType)});
    for (;;) {
        OpenObject& top = open.back();
        if (top.next == top.node->end()) {
            rapidjson::Value done(std::move(top.object));
            open.pop_back();
            if (open.empty())
                return done;
            const Property& member = *open.back().next++;
            open.back().object.AddMember(StringValue(member.GetName(), allocator), done, allocator);
        } else if (IsObjectNode(*top.next)) {
            const Property& child = *top.next;
            open.push_back({&child, child.begin(), rapidjson::Value(rapidjson::kObjectType)});
        } else {
            const Property& child = *top.next++;
            top.object.AddMember(StringValue(child.GetName(), allocator), ScalarToJson(child, allocator), allocator);
        }
    }
}

} // namespace

bool PropertySerializer::Save(const Property& tree, rapidjson::Value& value,
                              rapidjson::MemoryPoolAllocator<>& allocator) {
    value = ToJson(tree, allocator);
    return true;
}

} // namespace Core
} // namespace Quorin
