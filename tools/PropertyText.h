#pragma once

#include <string>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// A node's value as a person reads it: strings bare (quoted with escapes
/// when they are empty, padded or hold control bytes), integers and ratios as
/// in the file, doubles with six significant digits, "{}" for a node without
/// value or children and "{...}" for one with children.
std::string ValueText(const Core::Property& node);

/// The kind of a node in words: "string", "integer", "ratio", ...
std::string TypeName(PropertyTypes type);

/// True when two nodes hold the same value, children aside; a node without
/// value or children matches any other such node.
bool SameValue(const Core::Property& a, const Core::Property& b);

/// The string value of `node`, or its ValueText when it holds no string.
std::string TextOf(const Core::Property& node);

} // namespace Tool
} // namespace Quorin
