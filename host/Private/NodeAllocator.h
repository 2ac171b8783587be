#pragma once

// Private to the property tree.

#include <cstddef>

namespace Quorin {
namespace Core {

/// Room for tree nodes. Each thread cuts slots one after another from a
/// chunk of its own; a chunk goes back to the system when the last of its
/// slots is freed, on whatever thread that happens. A small slot freed on the
/// thread that still cuts from its chunk is kept, and handed out again for
/// the next slot of its size, until that thread moves on to a new chunk; any
/// other freed slot is not handed out again before its chunk goes.
class NodeAllocator {
public:
    /// The largest slot that Allocate hands out.
    static const std::size_t MAX_SLOT;
    /// The alignment of every slot: that of a pointer, a long long and a double.
    static constexpr std::size_t ALIGNMENT = 8;

    /// Room for `size` bytes, at most MAX_SLOT, aligned to ALIGNMENT.
    /// @throw std::bad_alloc
    static void* Allocate(std::size_t size);
    /// Gives back the room of `size` bytes that Allocate handed out, on any thread.
    static void Free(void* slot, std::size_t size) noexcept;
    /// Free for the many slots of a tree released at once: the frees of one
    /// chunk in a row are given back together, at the next free of another
    /// chunk or at EndFrees.
    static void FreeOfMany(void* slot, std::size_t size) noexcept;
    /// Gives back what FreeOfMany holds on this thread.
    static void EndFrees() noexcept;
};

} // namespace Core
} // namespace Quorin
