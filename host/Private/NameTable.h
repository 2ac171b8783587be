#pragma once

// Private to the property tree.

#include <cstddef>
#include <cstdint>
#include <cstring>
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
    /// a few loads of whole words, up to 16 bytes the first and the last word
    /// of each, overlapping; inline, since every lookup of a child asks.
    static bool Same(std::string_view left, std::string_view right) noexcept {
        const std::size_t size = left.size();
        if (size != right.size())
            return false;
        const char* const a = left.data();
        const char* const b = right.data();
        if (size > 16)
            return std::memcmp(a, b, size) == 0;
        if (size >= 8)
            return Word<std::uint64_t>(a) == Word<std::uint64_t>(b) &&
                   Word<std::uint64_t>(a + size - 8) == Word<std::uint64_t>(b + size - 8);
        if (size >= 4)
            return Word<std::uint32_t>(a) == Word<std::uint32_t>(b) &&
                   Word<std::uint32_t>(a + size - 4) == Word<std::uint32_t>(b + size - 4);
        for (std::size_t i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    /// The word of type T whose bytes start at `at`, at any alignment.
    template <typename T>
    static T Word(const char* at) noexcept {
        T word;
        std::memcpy(&word, at, sizeof(word));
        return word;
    }
};

} // namespace Core
} // namespace Quorin
