#pragma once

#include <cstdint>

namespace Quorin {

/// Kind of a property tree node. The numeric values are part of the contract:
/// error records and callers compare them as plain integers.
enum PropertyTypes : std::int32_t {
    PROPERTY_TYPE_EMPTY = 0,
    PROPERTY_TYPE_BOOL = 1,
    PROPERTY_TYPE_INT64 = 2,
    PROPERTY_TYPE_DOUBLE = 3,
    PROPERTY_TYPE_STRING = 4,
    PROPERTY_TYPE_RATIO = 5,
    PROPERTY_TYPE_NODE = 6,
};

} // namespace Quorin
