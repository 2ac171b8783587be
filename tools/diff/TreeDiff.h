#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// One setting whose value differs between two preset trees.
struct Difference {
    std::string path;                     ///< "container/streams/0/videoCodec/codecId"
    std::optional<Core::Property> before; ///< the node of the first tree; none where the setting is missing
    std::optional<Core::Property> after;  ///< the node of the second tree
};

/// The settings that differ between two preset trees, in the order of `a`
/// and then of what only `b` has. Children are matched by name, the streams
/// by their index (and named by it in the path, a stream whose name differs
/// giving "<path> (name)" with the names as strings); a node that only one
/// tree has is listed setting by setting.
std::vector<Difference> DiffTrees(const Core::Property& a, const Core::Property& b);

/// A side of a difference as a person reads it: "(none)" when missing, a
/// double with as many digits as it takes to read back the same value (six
/// at least, as the file has them), any other value as ValueText gives it.
std::string DiffValueText(const std::optional<Core::Property>& node);

/// True when both sides hold one value in two kinds: the double 2.0 and the
/// integer 2, the string "1" and the integer 1.
bool OnlyKindChanged(const Difference& difference);

} // namespace Tool
} // namespace Quorin
