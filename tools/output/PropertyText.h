#pragma once

#include <string>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// A double as the library writes it ("100000.0", "1.50000", "1.23457e+06");
/// one the file cannot hold (not finite) as "inf", "-inf" or "nan".
std::string DoubleText(double value);

/// A node's value as a person reads it: strings bare (quoted with escapes
/// when they are empty, padded or hold control bytes), integers and ratios as
/// in the file, doubles as DoubleText gives them, "{}" for a node without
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
