#pragma once

#include <ostream>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// Prints the children of a preset's tree, one setting a line, two spaces a
/// level: "name: value" for a value, "name:" followed by its children for a
/// node. The streams are labelled with their index ("video (stream 0):").
void PrintPresetTree(const Core::Property& tree, std::ostream& out);

} // namespace Tool
} // namespace Quorin
