#include "host/PropertySerializer.h"

#include <rapidjson/document.h>

#include "host/Private/PropertyWalk.h"

namespace Quorin {
namespace Core {

bool PropertySerializer::Save(const Property& tree, rapidjson::Value& value,
                              rapidjson::MemoryPoolAllocator<>& allocator) {
    // A document on the caller's allocator takes the walk's events; its
    // root then moves into `value`, which nothing touches before.
    rapidjson::Document form(&allocator);
    auto walk = [&tree](rapidjson::Document& handler) {
        WalkProperty(tree, handler, WALK_ANY_DEPTH, [](rapidjson::Document&) { return 0u; });
        return true;
    };
    form.Populate(walk);
    value.Swap(form);
    return true;
}

} // namespace Core
} // namespace Quorin
