#pragma once

// Private to the property tree.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Core {

/// The names of tree nodes, each known by a 32-bit id, so that a node holds
/// four bytes of its name. Ids below FIRST_OWNED are the names that many nodes
/// share, each kept once for the life of the process; id 0 is the empty name.
/// That part is bounded, so that a file with millions of distinct keys pins
/// little: a name past MAX_LENGTH, or one that arrives after MAX_NAMES others,
/// is not taken, and its node owns an id of its own, given back when the
/// node goes and handed out again for another name.
/// Safe on any thread; each thread looks shared names up in a cache of its
/// own first, which takes no lock.
class NameTable {
public:
    static constexpr std::size_t MAX_NAMES = 4096;
    static constexpr std::size_t MAX_LENGTH = 48;
    /// The texts of the ids stand in chunks of this many, which never move.
    static constexpr unsigned CHUNK_BITS = Property::Name::CHUNK_BITS;
    static constexpr std::uint32_t CHUNK_SIZE = Property::Name::CHUNK_SIZE;
    static constexpr std::size_t CHUNKS = std::size_t{1} << (32 - CHUNK_BITS);
    /// The first chunk holds the shared names, the others the owned ones.
    static constexpr std::uint32_t FIRST_OWNED = CHUNK_SIZE;
    /// Returned by Intern for a name that the table does not share.
    static constexpr std::uint32_t NOT_SHARED = ~std::uint32_t{0};

    /// The id of the one lasting copy of `name`, or NOT_SHARED.
    /// @throw std::bad_alloc
    static std::uint32_t Intern(std::string_view name);
    /// A new id at or past FIRST_OWNED holding a copy of `name`, until Release.
    /// @throw std::bad_alloc
    static std::uint32_t Own(std::string_view name);
    /// Gives back an id that Own handed out, on any thread.
    static void Release(std::uint32_t id) noexcept;

    /// The text of a live id; inline, since every lookup of a child asks.
    static const std::string& Text(std::uint32_t id) noexcept {
        return *std::launder(reinterpret_cast<const std::string*>(SlotOf(id).bytes));
    }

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

    /// The room of one id's text: a string while the id is live; a free
    /// owned id holds the next free one there instead.
    using Slot = Property::Name::Room;

private:
    // Sets up the first chunk.
    struct Start {
        Start() noexcept;
    };
    static Start s_start;

    static Slot& SlotOf(std::uint32_t id) noexcept {
        return Property::Name::s_rooms[id >> CHUNK_BITS][id & (CHUNK_SIZE - 1)];
    }
};

} // namespace Core
} // namespace Quorin
