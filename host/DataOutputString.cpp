#include "host/DataOutputString.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Quorin {
namespace Core {

boost::intrusive_ptr<DataOutputString> DataOutputString::Create() {
    return boost::intrusive_ptr<DataOutputString>(new DataOutputString());
}

// Out of line, so that the class's virtual table and type live in the host
// library alone.
DataOutputString::~DataOutputString() = default;

const std::string& DataOutputString::GetText() const {
    m_text.resize(static_cast<std::size_t>(m_cursor - m_text.data()));
    m_limit = m_cursor;
    return m_text;
}

namespace {

// Room is zeroed (std::string offers no other way to open it) this many bytes
// at a time, just before it is written: the zeroed bytes are still in the
// cache when the writes come, and room that is never written is never zeroed
// nor faulted in.
constexpr std::size_t kRoomStep = 64 * 1024;

// Each growth copies the text, and room is opened only as it is written, so
// capacity that is never written costs address space but no memory: the text
// grows sixteenfold, which makes few growths and copies few bytes in all.
// From 64 MiB it grows fourfold, so that a large text holds no more than four
// times its size of address space.
constexpr std::size_t kFourfoldFrom = 64 * 1024 * 1024;
// Large pages cut the faults of a large text by a factor of 512 where the
// system gives them on request; a hint only.
constexpr std::size_t kLargePagesFrom = 32 * 1024 * 1024;
constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;

std::size_t GrownCapacity(std::size_t capacity, std::size_t needed) {
    return std::max(capacity >= kFourfoldFrom ? 4 * capacity : 16 * capacity, needed);
}

void AdviseLargePages(char* data, std::size_t size) {
    if (size < kLargePagesFrom)
        return;
    const std::size_t head = (kLargePage - reinterpret_cast<std::uintptr_t>(data) % kLargePage) % kLargePage;
    if (head < size)
        madvise(data + head, size - head, MADV_HUGEPAGE);
}

} // namespace

// Room of at least `size` bytes past the written ones, or all the capacity
// there is. The capacity grows geometrically, and a growth copies only the
// bytes written, not the zeroed room past them.
void DataOutputString::MakeRoom(std::uint64_t size) {
    const std::size_t length = static_cast<std::size_t>(m_cursor - m_text.data());
    const std::size_t room = std::max(static_cast<std::size_t>(size), kRoomStep);
    if (length + size > m_text.capacity()) {
        m_text.resize(length);
        m_text.reserve(GrownCapacity(m_text.capacity(), length + static_cast<std::size_t>(size)));
        AdviseLargePages(m_text.data(), m_text.capacity());
    }
    m_text.resize(std::min(m_text.capacity(), length + room));
    m_cursor = m_text.data() + length;
    m_limit = m_text.data() + m_text.size();
}

// Writes of more than one byte, and any write that the room cannot take.
std::uint64_t DataOutputString::Append(const char* bytes, std::uint64_t size) {
    Reserve(size);
    std::memcpy(m_cursor, bytes, size);
    m_cursor += size;
    return size;
}

std::uint64_t DataOutputString::AppendByte(char byte) { return Append(&byte, 1); }

} // namespace Core
} // namespace Quorin
