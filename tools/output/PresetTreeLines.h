#pragma once

#include <string>
#include <vector>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// The children of a preset's tree, one setting a line, two spaces a level:
/// "name: value" for a value, "name:" followed by its children for a node.
/// The streams are labelled with their index ("video (stream 0):").
std::vector<std::string> PresetTreeLines(const Core::Property& tree);

} // namespace Tool
} // namespace Quorin
