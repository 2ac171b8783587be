#pragma once

#include <rapidjson/fwd.h>

#include "Core/Interfaces/Property.h"
#include "quorin_host_export.h"

namespace Quorin {
namespace Core {

/// Converts a property tree into its JSON form.
class QUORIN_HOST_EXPORT PropertySerializer {
public:
    /// Makes `value` the JSON form of `tree`, allocating from `allocator`:
    /// a node with children becomes an object with one member per child in
    /// order, an empty node `{}`, a value its JSON scalar, a ratio its
    /// canonical text. Nothing of `value` is touched before the whole form is built.
    /// @throw MethodIsNotApplicable naming a double that is not finite.
    static bool Save(const Property& tree, rapidjson::Value& value,
                     rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator);
};

} // namespace Core
} // namespace Quorin
