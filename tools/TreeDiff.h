#pragma once

#include <string>
#include <vector>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// One setting whose value differs between two preset trees.
struct Difference {
    std::string path;   ///< "container/streams/0/videoCodec/codecId"
    std::string before; ///< the value's text, "(none)" where the setting is missing
    std::string after;
};

/// The settings that differ between two preset trees, in the order of `a`
/// and then of what only `b` has. Children are matched by name, the streams
/// by their index (and named by it in the path); a node that only one tree
/// has is listed setting by setting.
std::vector<Difference> DiffTrees(const Core::Property& a, const Core::Property& b);

} // namespace Tool
} // namespace Quorin
