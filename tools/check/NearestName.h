#pragma once

#include <string>
#include <vector>

namespace Quorin {
namespace Tool {

/// The name of `names` closest to `typed` when it is near enough to be what
/// was meant (one edit for a short word, two for a longer one; swapping two
/// neighbours counts as one), or "" when none is. Of equally close names,
/// the first.
std::string NearestName(const std::string& typed, const std::vector<std::string>& names);

/// The same, with at most `allowed` edits whatever the length of `typed`.
std::string NearestName(const std::string& typed, const std::vector<std::string>& names, std::size_t allowed);

} // namespace Tool
} // namespace Quorin
