#include "host/NodeAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include <sanitizer/asan_interface.h>

namespace Quorin {
namespace Core {

namespace {

// A chunk is aligned to its size, so a slot finds its chunk by its address.
constexpr std::size_t kChunkBytes = 1024 * 1024;
// Slots are cut at pointer alignment, which every part of a tree needs and
// which keeps a five-word node at five words.
constexpr std::size_t kAlignment = NodeAllocator::ALIGNMENT;
// Counted into a new chunk while its thread still cuts from it, so that
// cutting needs no atomic operation: the thread takes back the bias less
// the slots it cut when it moves on to the next chunk.
constexpr std::size_t kCuttingBias = std::numeric_limits<std::size_t>::max() / 2;

struct alignas(kAlignment) Chunk {
    std::atomic<std::size_t> holds;
};

char* Begin(Chunk* chunk) { return reinterpret_cast<char*>(chunk) + sizeof(Chunk); }

// Drops `count` of the chunk's holds; the last one frees it.
void Drop(Chunk* chunk, std::size_t count) noexcept {
    if (chunk->holds.fetch_sub(count, std::memory_order_acq_rel) != count)
        return;
    ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
    chunk->~Chunk();
    std::free(chunk);
}

// The chunk that this thread cuts from, and how far it got. Trivial, so
// that reaching it needs no guard of a first use.
struct Cursor {
    Chunk* chunk;
    char* next;
    char* end;
    std::size_t cut;
};

// Initial-exec: a node's allocation reaches the cursor without a call into
// the dynamic loader, which the general model of a shared library makes.
thread_local Cursor t_cursor __attribute__((tls_model("initial-exec"))) = {nullptr, nullptr, nullptr, 0};

void Retire(Cursor& cursor) noexcept {
    if (cursor.chunk != nullptr)
        Drop(cursor.chunk, kCuttingBias - cursor.cut);
    cursor = Cursor{nullptr, nullptr, nullptr, 0};
}

// Gives the thread's last chunk back when the thread ends. Armed when the
// thread starts its first chunk, the only time it is reached.
struct CursorRetirer {
    bool armed = false;
    ~CursorRetirer() { Retire(t_cursor); }
};

thread_local CursorRetirer t_retirer;

void StartChunk(Cursor& cursor) {
    void* memory = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (memory == nullptr)
        throw std::bad_alloc();
    if (cursor.chunk == nullptr)
        t_retirer.armed = true;
    Retire(cursor);
    cursor.chunk = new (memory) Chunk{{kCuttingBias}};
    cursor.next = Begin(cursor.chunk);
    cursor.end = reinterpret_cast<char*>(memory) + kChunkBytes;
    cursor.cut = 0;
    ASAN_POISON_MEMORY_REGION(cursor.next, static_cast<std::size_t>(cursor.end - cursor.next));
}

} // namespace

const std::size_t NodeAllocator::MAX_SLOT = kChunkBytes - sizeof(Chunk);

void* NodeAllocator::Allocate(std::size_t size) {
    const std::size_t slot = (size + kAlignment - 1) & ~(kAlignment - 1);
    Cursor& cursor = t_cursor;
    if (static_cast<std::size_t>(cursor.end - cursor.next) < slot)
        StartChunk(cursor);
    void* room = cursor.next;
    cursor.next += slot;
    ++cursor.cut;
    ASAN_UNPOISON_MEMORY_REGION(room, size);
    return room;
}

void NodeAllocator::Free(void* slot, std::size_t size) noexcept {
    // Chunks are aligned to their size: a slot's chunk is its address rounded down.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kChunkBytes - 1));
    // Under AddressSanitizer a use of a freed node is reported as with the heap's own.
    ASAN_POISON_MEMORY_REGION(slot, size);
    Drop(chunk, 1);
}

} // namespace Core
} // namespace Quorin
