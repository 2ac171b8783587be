#pragma once

// Private to the JSON serializer.

#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/rapidjson.h>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Conf {

/// Applies the parser's events for one JSON value to a property tree by the
/// reading rules of a preset list: an object's members become children (an
/// object member through SetChild, a scalar through SetChildT), nulls, arrays
/// and integers beyond the signed 64-bit range set nothing. A value that is
/// not an object sets the child of the name given at the start.
///
/// Raises what the tree's operations raise (a member object under a name
/// that holds a value); the builder is then of no further use.
class PresetTreeBuilder {
public:
    /// Events of a value to be applied to `node`, named `name` when it is a scalar.
    PresetTreeBuilder(Core::Property& node, const std::string& name);

    bool Null() { return true; }
    bool Bool(bool value);
    bool Int(int value) { return Int64(value); }
    bool Uint(unsigned value) { return Int64(value); }
    bool Int64(std::int64_t value);
    bool Uint64(std::uint64_t value);
    bool Double(double value);
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; }
    bool String(const char* text, rapidjson::SizeType length, bool copy);
    bool StartObject();
    bool Key(const char* text, rapidjson::SizeType length, bool copy);
    bool EndObject(rapidjson::SizeType count);
    bool StartArray();
    bool EndArray(rapidjson::SizeType count);

private:
    // The node a scalar goes to, or null while inside an array.
    Core::Property* Target();

    Core::Property& m_root;
    std::string m_key;
    std::vector<Core::Property*> m_open; // objects being filled, innermost last
    int m_arrayDepth = 0;                // arrays and what they hold are skipped
};

} // namespace Conf
} // namespace Quorin
