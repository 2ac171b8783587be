#include "host/Private/NameTable.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <utility>

namespace Quorin {
namespace Core {

namespace {

// The shared names' room, the first chunk.
NameTable::Slot g_shared[NameTable::MAX_NAMES + 1];

} // namespace

// Written once for each chunk, before any id of it is handed out.
Property::Name::Room* Property::Name::s_rooms[NameTable::CHUNKS];

// The first chunk and the empty name in it are set before any other static
// of the library, so that a node made by one reads its name.
NameTable::Start::Start() noexcept {
    Property::Name::s_rooms[0] = g_shared;
    new (g_shared[0].bytes) std::string();
}

NameTable::Start NameTable::s_start __attribute__((init_priority(101)));

namespace {

// Open addressing at most half full, so that every probe ends.
constexpr std::size_t kTableSlots = 2 * NameTable::MAX_NAMES;
// A thread's cache starts over when three quarters full.
constexpr std::size_t kCacheSlots = 512;
constexpr std::size_t kCacheFill = kCacheSlots * 3 / 4;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 32);
}

// A name's size and two words of it, read in loads of a fixed size (the
// last overlapping the one before), never a copy of the tail into a word
// that the processor would have to wait for. Up to 16 bytes they tell a
// name from every other; a longer name is told by its text as well.
struct Key {
    static constexpr std::size_t kWhole = 16;
    std::uint64_t head;
    std::uint64_t tail;
    std::size_t size;

    explicit Key(std::string_view name) : size(name.size()) {
        const char* const text = name.data();
        if (size >= 8) {
            head = NameTable::Word<std::uint64_t>(text);
            tail = NameTable::Word<std::uint64_t>(text + size - 8);
        } else if (size >= 4) {
            head = NameTable::Word<std::uint32_t>(text);
            tail = NameTable::Word<std::uint32_t>(text + size - 4);
        } else {
            const auto byte = [&](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(text[at])}; };
            head = byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
            tail = 0;
        }
    }

    std::uint64_t Hash(std::string_view name) const {
        std::uint64_t hash = Mix(Mix(size, head), tail);
        for (std::size_t at = 8; at + 8 < size; at += 8)
            hash = Mix(hash, NameTable::Word<std::uint64_t>(name.data() + at));
        return hash;
    }
};

// The shared names, in the first chunk: id 0 is the empty name, the others
// are given in order. They are never freed: nodes anywhere hold their ids,
// up to the end of the process. The probe table holds the ids, 0 in a free
// slot; once full it never changes again, and is read without the lock.
std::mutex g_lock;
std::uint32_t g_ids[kTableSlots];
std::size_t g_count = 0;
std::atomic<bool> g_full{false};

// The slot that holds the id of `name`, or the free slot where it would go.
std::size_t Probe(std::string_view name, std::uint64_t hash) {
    std::size_t slot = hash & (kTableSlots - 1);
    while (g_ids[slot] != 0 && !NameTable::Same(NameTable::Text(g_ids[slot]), name))
        slot = (slot + 1) & (kTableSlots - 1);
    return slot;
}

std::uint32_t Shared(std::string_view name, std::uint64_t hash) {
    if (g_full.load(std::memory_order_acquire)) {
        const std::uint32_t id = g_ids[Probe(name, hash)];
        return id != 0 ? id : NameTable::NOT_SHARED;
    }
    const std::lock_guard<std::mutex> hold(g_lock);
    const std::size_t slot = Probe(name, hash);
    if (g_ids[slot] != 0)
        return g_ids[slot];
    if (g_count == NameTable::MAX_NAMES) {
        g_full.store(true, std::memory_order_release);
        return NameTable::NOT_SHARED;
    }
    const auto id = static_cast<std::uint32_t>(g_count + 1);
    new (g_shared[id].bytes) std::string(name);
    g_ids[slot] = id;
    ++g_count;
    return id;
}

// A thread's names found so far, with their keys: a name of up to 16
// bytes is found without reading its text.
struct Cache {
    struct Entry {
        std::uint64_t head;
        std::uint64_t tail;
        std::size_t size;
        std::uint32_t id; // 0 in a free entry
    };
    Entry entries[kCacheSlots];
    std::size_t used;
};

// Initial-exec, as the node allocator's cursor: a lookup reaches the cache
// without a call into the dynamic loader. The cache itself is on the heap,
// so that the library takes little of the static room for thread data.
thread_local Cache* t_cache __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local bool t_cacheGone __attribute__((tls_model("initial-exec"))) = false;

// Frees the thread's cache when the thread ends; lookups after that go to
// the shared table.
struct CacheOwner {
    bool armed = false;
    ~CacheOwner() {
        delete t_cache;
        t_cache = nullptr;
        t_cacheGone = true;
    }
};

thread_local CacheOwner t_cacheOwner;

[[gnu::noinline]] Cache* StartThreadCache() {
    if (!t_cacheGone) {
        t_cache = new (std::nothrow) Cache();
        t_cacheOwner.armed = true;
    }
    return t_cache;
}

Cache* ThreadCache() { return t_cache != nullptr ? t_cache : StartThreadCache(); }

void Remember(Cache& cache, const Key& key, std::uint64_t hash, std::uint32_t id) {
    if (cache.used == kCacheFill) {
        std::memset(static_cast<void*>(cache.entries), 0, sizeof(cache.entries));
        cache.used = 0;
    }
    std::size_t slot = hash & (kCacheSlots - 1);
    while (cache.entries[slot].id != 0)
        slot = (slot + 1) & (kCacheSlots - 1);
    cache.entries[slot] = {key.head, key.tail, key.size, id};
    ++cache.used;
}

// The entry of `name` in the cache, or the empty entry where it would go.
const Cache::Entry& CacheEntry(const Cache& cache, std::string_view name, const Key& key, std::uint64_t hash) {
    std::size_t slot = hash & (kCacheSlots - 1);
    for (;; slot = (slot + 1) & (kCacheSlots - 1)) {
        const Cache::Entry& entry = cache.entries[slot];
        if (entry.id == 0 || (entry.head == key.head && entry.tail == key.tail && entry.size == key.size &&
                              (key.size <= Key::kWhole || NameTable::Same(NameTable::Text(entry.id), name))))
            return entry;
    }
}

// A name that the cache has not yet, or one too long to be told by its key
// alone; out of line, so that a name found in the cache saves no registers.
[[gnu::noinline]] std::uint32_t InternUncached(std::string_view name, const Key& key, std::uint64_t hash) {
    Cache* const cache = ThreadCache();
    if (cache == nullptr)
        return Shared(name, hash);
    if (const std::uint32_t cached = CacheEntry(*cache, name, key, hash).id)
        return cached;
    const std::uint32_t shared = Shared(name, hash);
    if (shared != NameTable::NOT_SHARED)
        Remember(*cache, key, hash, shared);
    return shared;
}

// The owned ids: those given back, each holding the next in its slot (0
// ends the list), and the first never handed out yet.
std::mutex g_ownedLock;
std::uint32_t g_freeOwned = 0;
std::uint32_t g_nextOwned = NameTable::FIRST_OWNED;

} // namespace

std::uint32_t NameTable::Intern(std::string_view name) {
    if (name.empty())
        return 0;
    if (name.size() > MAX_LENGTH)
        return NOT_SHARED;
    const Key key(name);
    const std::uint64_t hash = key.Hash(name);
    if (t_cache != nullptr && key.size <= Key::kWhole)
        if (const std::uint32_t cached = CacheEntry(*t_cache, name, key, hash).id)
            return cached;
    return InternUncached(name, key, hash);
}

std::uint32_t NameTable::Own(std::string_view name) {
    std::string text(name);
    std::uint32_t id = 0;
    {
        const std::lock_guard<std::mutex> hold(g_ownedLock);
        if (g_freeOwned != 0) {
            id = g_freeOwned;
            std::memcpy(&g_freeOwned, SlotOf(id).bytes, sizeof(g_freeOwned));
        } else {
            if (g_nextOwned == NOT_SHARED)
                throw std::bad_alloc();
            if ((g_nextOwned & (CHUNK_SIZE - 1)) == 0)
                Property::Name::s_rooms[g_nextOwned >> CHUNK_BITS] = new Slot[CHUNK_SIZE];
            id = g_nextOwned++;
        }
    }
    new (SlotOf(id).bytes) std::string(std::move(text));
    return id;
}

void NameTable::Release(std::uint32_t id) noexcept {
    Slot& slot = SlotOf(id);
    std::launder(reinterpret_cast<std::string*>(slot.bytes))->~basic_string();
    const std::lock_guard<std::mutex> hold(g_ownedLock);
    std::memcpy(slot.bytes, &g_freeOwned, sizeof(g_freeOwned));
    g_freeOwned = id;
}

} // namespace Core
} // namespace Quorin
