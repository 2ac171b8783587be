#include "host/Private/NodeAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

namespace Quorin {
namespace Core {

namespace {

// A chunk is aligned to its size, so a slot finds its chunk by its address.
// It is one large page of the system, where it has them.
constexpr std::size_t kChunkBytes = 2 * 1024 * 1024;
// At most this many chunks are backed by a large page at once.
constexpr std::size_t kLargeChunks = 64;
// Slots are cut at pointer alignment, which every part of a tree needs and
// which keeps a four-word node at four words.
constexpr std::size_t kAlignment = NodeAllocator::ALIGNMENT;
// Counted into a new chunk while its thread still cuts from it, so that
// cutting needs no atomic operation: the thread takes back the bias less
// the slots it cut when it moves on to the next chunk.
constexpr std::size_t kCuttingBias = std::numeric_limits<std::size_t>::max() / 2;

struct alignas(kAlignment) Chunk {
    std::atomic<std::size_t> holds;
    bool large; // backed by a large page
};

// The chunks backed by a large page now, in all threads.
std::atomic<std::size_t> g_largeChunks{0};

char* Begin(Chunk* chunk) { return reinterpret_cast<char*>(chunk) + sizeof(Chunk); }

// Drops `count` of the chunk's holds; the last one frees it.
void Drop(Chunk* chunk, std::size_t count) noexcept {
    if (chunk->holds.fetch_sub(count, std::memory_order_acq_rel) != count)
        return;
    ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkBytes);
    if (chunk->large) {
        // The heap may hand the room out again for anything else.
        madvise(chunk, kChunkBytes, MADV_NOHUGEPAGE);
        g_largeChunks.fetch_sub(1, std::memory_order_relaxed);
    }
    chunk->~Chunk();
    std::free(chunk);
}

// Slots of up to this many words freed on the thread that cuts their chunk
// are kept for reuse while the thread still cuts from that chunk: a subtree
// built and dropped at once (a preset's tags, a grown child block) then costs
// no room. Each keeps its hold, so a kept slot pins no chunk but its own.
constexpr std::size_t kKeptWords = 16;

// A kept slot holds the next kept slot of its size.
struct KeptSlot {
    KeptSlot* next;
};

// The chunk that this thread cuts from, how far it got, and the slots of it
// kept for reuse, by size in words. Trivial, so that reaching it needs no
// guard of a first use.
struct Cursor {
    Chunk* chunk;
    char* next;
    char* end;
    std::size_t cut;
    std::size_t keptCount;
    KeptSlot* kept[kKeptWords];
    // The chunk of the last frees of FreeOfMany, and how many.
    Chunk* freeing;
    std::size_t freed;
    // The end of the chunk; `end` is that of its room made resident so far.
    char* chunkEnd;
};

// Initial-exec: a node's allocation reaches the cursor without a call into
// the dynamic loader, which the general model of a shared library makes.
thread_local Cursor t_cursor __attribute__((tls_model("initial-exec"))) = {};

// Drops the holds of the frees that FreeOfMany counted.
void EndFreeing(Cursor& cursor) noexcept {
    if (cursor.freeing != nullptr)
        Drop(cursor.freeing, cursor.freed);
    cursor.freeing = nullptr;
    cursor.freed = 0;
}

// Out of line, so that a free of the chunk in hand saves no registers.
[[gnu::noinline]] void StartFreeing(Cursor& cursor, Chunk* chunk) noexcept {
    EndFreeing(cursor);
    cursor.freeing = chunk;
    cursor.freed = 1;
}

// The slots kept of the chunk are no longer handed out: their holds go with
// the bias.
void Retire(Cursor& cursor) noexcept {
    EndFreeing(cursor);
    if (cursor.chunk != nullptr)
        Drop(cursor.chunk, kCuttingBias - cursor.cut + cursor.keptCount);
    cursor = Cursor{};
}

void Keep(Cursor& cursor, void* slot, std::size_t words) noexcept {
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(KeptSlot));
    cursor.kept[words - 1] = new (slot) KeptSlot{cursor.kept[words - 1]};
    ASAN_POISON_MEMORY_REGION(slot, sizeof(KeptSlot));
    ++cursor.keptCount;
}

void* Reuse(Cursor& cursor, std::size_t words) noexcept {
    KeptSlot* const slot = cursor.kept[words - 1];
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(KeptSlot));
    cursor.kept[words - 1] = slot->next;
    --cursor.keptCount;
    return slot;
}

// Gives the thread's last chunk back when the thread ends. Armed when the
// thread starts its first chunk, the only time it is reached.
struct CursorRetirer {
    bool armed = false;
    ~CursorRetirer() { Retire(t_cursor); }
};

thread_local CursorRetirer t_retirer;

// How many chunks this thread has started.
thread_local std::size_t t_chunksStarted __attribute__((tls_model("initial-exec"))) = 0;

// A thread's first kSmallChunks keep small pages, made resident a window at
// a time: a large page is all resident from its first touch, and the last
// chunk of a tree is seldom full (a load of 10,000 presets left 1.2 MB of
// its last chunk unused, an eighth of the load's memory). Past them, chunks
// are backed by a large page: a tree that big is mostly in full chunks, and
// a large page costs one fault where small ones cost a call per window. Past
// kLargeChunks in all, chunks keep small pages too: a load of a million
// presets (1.2 GB of chunks) took longer with large pages throughout (a
// median 2,023 against 1,844 ms, 8 rounds) on a VM whose host takes back
// memory left free for a few seconds: a large page it has taken back cost
// up to fourteen times one just freed, a small page about the same either
// way. Only a hint; a system without large pages keeps small ones.
constexpr std::size_t kSmallChunks = 4;

bool AdviseLargePage(void* memory) noexcept {
    if (t_chunksStarted++ < kSmallChunks)
        return false;
    if (g_largeChunks.fetch_add(1, std::memory_order_relaxed) >= kLargeChunks) {
        g_largeChunks.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }
    if (madvise(memory, kChunkBytes, MADV_HUGEPAGE) == 0)
        return true;
    g_largeChunks.fetch_sub(1, std::memory_order_relaxed);
    return false;
}

// Small pages of a chunk are made resident this many bytes at a time, ahead
// of the slots cut from them, by one call instead of a fault per page. A
// load of 10,000 presets into small pages took 26.8 ms faulted page by page,
// 24.4 ms populated 64 KiB at a time, against 23.2 ms with large pages
// (medians of 15 fresh processes); a window of 256 KiB saved no time and
// held 0.2 MB more.
constexpr std::size_t kResidentWindow = 64 * 1024;
static_assert(kChunkBytes % kResidentWindow == 0, "windows divide a chunk");

// Makes the chunk resident up to the first window's end at or past a slot
// of `bytes` from the cursor, which the chunk has room for: windows divide
// the chunk, so that end is within it. Only a hint: where the system
// cannot, the pages fault in as they are touched.
void ExtendResident(Cursor& cursor, std::size_t bytes) noexcept {
    const auto past = static_cast<std::size_t>(cursor.next + bytes - cursor.end);
    const std::size_t grow = (past + kResidentWindow - 1) / kResidentWindow * kResidentWindow;
    madvise(cursor.end, grow, MADV_POPULATE_WRITE);
    cursor.end += grow;
}

void StartChunk(Cursor& cursor, std::size_t bytes) {
    void* memory = std::aligned_alloc(kChunkBytes, kChunkBytes);
    if (memory == nullptr)
        throw std::bad_alloc();
    const bool large = AdviseLargePage(memory);
    if (cursor.chunk == nullptr)
        t_retirer.armed = true;
    Retire(cursor);
    cursor.chunk = new (memory) Chunk{{kCuttingBias}, large};
    cursor.next = Begin(cursor.chunk);
    cursor.chunkEnd = reinterpret_cast<char*>(memory) + kChunkBytes;
    cursor.cut = 0;
    ASAN_POISON_MEMORY_REGION(cursor.next, static_cast<std::size_t>(cursor.chunkEnd - cursor.next));
    cursor.end = cursor.chunkEnd;
    if (!large) {
        cursor.end = reinterpret_cast<char*>(memory);
        ExtendResident(cursor, bytes);
    }
}

// Chunks are aligned to their size: a slot's chunk is its address rounded down.
Chunk* ChunkOf(void* slot) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kChunkBytes - 1));
}

// The words of a slot that holds `size` bytes.
std::size_t Words(std::size_t size) { return (size + kAlignment - 1) / kAlignment; }

void* Cut(Cursor& cursor, std::size_t words) noexcept {
    void* const room = cursor.next;
    cursor.next += words * kAlignment;
    ++cursor.cut;
    return room;
}

// Out of line, so that the common allocation saves no registers.
[[gnu::noinline]] void* CutFromNewRoom(Cursor& cursor, std::size_t size) {
    const std::size_t words = Words(size);
    const std::size_t bytes = words * kAlignment;
    if (static_cast<std::size_t>(cursor.chunkEnd - cursor.next) >= bytes)
        ExtendResident(cursor, bytes);
    else
        StartChunk(cursor, bytes);
    void* const room = Cut(cursor, words);
    ASAN_UNPOISON_MEMORY_REGION(room, size);
    return room;
}

} // namespace

const std::size_t NodeAllocator::MAX_SLOT = kChunkBytes - sizeof(Chunk);

void* NodeAllocator::Allocate(std::size_t size) {
    const std::size_t words = Words(size);
    Cursor& cursor = t_cursor;
    void* room;
    if (words <= kKeptWords && cursor.kept[words - 1] != nullptr)
        room = Reuse(cursor, words);
    else if (static_cast<std::size_t>(cursor.end - cursor.next) >= words * kAlignment)
        room = Cut(cursor, words);
    else
        return CutFromNewRoom(cursor, size);
    ASAN_UNPOISON_MEMORY_REGION(room, size);
    return room;
}

void NodeAllocator::Free(void* slot, std::size_t size) noexcept {
    Chunk* const chunk = ChunkOf(slot);
    // Under AddressSanitizer a use of a freed node is reported as with the heap's own.
    ASAN_POISON_MEMORY_REGION(slot, size);
    const std::size_t words = Words(size);
    Cursor& cursor = t_cursor;
    if (chunk == cursor.chunk && words <= kKeptWords)
        Keep(cursor, slot, words);
    else
        Drop(chunk, 1);
}

void NodeAllocator::FreeOfMany(void* slot, std::size_t size) noexcept {
    Chunk* const chunk = ChunkOf(slot);
    ASAN_POISON_MEMORY_REGION(slot, size);
    const std::size_t words = Words(size);
    Cursor& cursor = t_cursor;
    if (chunk == cursor.chunk && words <= kKeptWords) {
        Keep(cursor, slot, words);
    } else if (chunk == cursor.freeing) {
        ++cursor.freed;
    } else {
        StartFreeing(cursor, chunk);
    }
}

void NodeAllocator::EndFrees() noexcept { EndFreeing(t_cursor); }

} // namespace Core
} // namespace Quorin
