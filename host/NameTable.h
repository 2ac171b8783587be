#pragma once

// Private to the property tree.

#include <cstddef>
#include <string>
#include <string_view>

namespace Quorin {
namespace Core {

/// The names of tree nodes that many nodes share, each kept once for the
/// life of the process. The table is bounded, so that a file with millions
/// of distinct keys pins little: a name past MAX_LENGTH, or one that arrives
/// after MAX_NAMES others, is not taken and its node keeps its own copy.
/// Safe on any thread; each thread looks names up in a cache of its own
/// first, which takes no lock.
class NameTable {
public:
    static constexpr std::size_t MAX_NAMES = 4096;
    static constexpr std::size_t MAX_LENGTH = 48;

    /// The one lasting copy of `name`, or null when the table does not take it.
    /// @throw std::bad_alloc
    static const std::string* Intern(std::string_view name);
    /// The lasting empty name.
    static const std::string& Empty() noexcept;
    /// Whether two names are the same, for the short names that trees have:
    /// a few loads of whole words instead of a call.
    static bool Same(std::string_view left, std::string_view right) noexcept;
};

} // namespace Core
} // namespace Quorin
