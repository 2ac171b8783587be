#pragma once

#include <string>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// The source stream described by a JSON file, as a node for the lossless
/// check: "codecId" (text), "codecIds" (an object whose members are text),
/// "width" and "height" (integers), each at most once and nothing else.
/// @throw ToolError naming the file, and the member and what it holds, when
/// the file does not parse or holds anything the check would not read as given.
Core::Property ReadSourceDescription(const std::string& path);

} // namespace Tool
} // namespace Quorin
