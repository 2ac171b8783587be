#include "Conf/Presets/Private/PresetInputBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <new>

namespace Quorin {
namespace Conf {

namespace {

// Smaller inputs come from the heap: giving back their pages would save
// less than the mapping costs.
constexpr std::size_t kMappedFrom = 1024 * 1024;
// Pages are given back this many bytes at a time: the text not yet given
// back at the end of the parse adds to the peak. At the peak of a load of
// 10,000 presets, a step of 1 MiB held 0.8 MB more than one of 256 KiB, and
// that 0.2 MB more than this one, for no measurable time.
constexpr std::size_t kReleaseStep = 64 * 1024;
// The large pages of the system, where it has them.
constexpr std::size_t kLargePage = 2 * 1024 * 1024;
// Up to this size an input asks for large pages. Past it, the system's time
// to hand out and clear them grew faster than the input: a load of a
// million presets (365 MB) spent a median 1.8 s in the system with them
// against 1.2 s without, while ten loads of 100,000 spent 1.1 s.
constexpr std::size_t kLargePagesUpTo = 64 * 1024 * 1024;

std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// The size of a mapping for `bytes`: whole large pages, so that large pages
// can back all of it, its tail included.
std::size_t MappedSize(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

// A mapping of MappedSize(bytes) that starts on a large page's boundary: the
// room around it is mapped too, then given back.
char* MapAligned(std::size_t bytes) {
    const std::size_t size = MappedSize(bytes);
    const std::size_t room = size + kLargePage;
    void* mapped = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    char* const start = static_cast<char*>(mapped);
    const std::size_t head = (kLargePage - reinterpret_cast<std::uintptr_t>(start) % kLargePage) % kLargePage;
    if (head != 0)
        munmap(start, head);
    munmap(start + head + size, room - head - size);
    return start + head;
}

} // namespace

PresetInputBuffer::PresetInputBuffer(std::uint64_t size) {
    if (size >= static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
        return;
    m_bytes = static_cast<std::size_t>(size) + TAIL;
    if (m_bytes < kMappedFrom) {
        // The nothrow form: a host that catches the library's exceptions
        // would die of std::bad_alloc.
        m_data = new (std::nothrow) char[m_bytes];
        return;
    }
    m_data = MapAligned(m_bytes);
    if (m_data == nullptr)
        return;
    m_mapped = true;
    // Fresh pages of the system's small size cost a fault each, every load:
    // large ones make the mapping nearly as cheap as reused heap memory.
    // Only a hint; a system without them keeps small pages. The last large
    // page that the text does not fill keeps small ones: a large one there
    // held up to 2 MiB past the text until the parse ended.
    if (m_bytes <= kLargePagesUpTo)
        madvise(m_data, m_bytes / kLargePage * kLargePage, MADV_HUGEPAGE);
    // The copy writes every page, so the mapping is made resident at once:
    // one call instead of a fault per small page. Loads of 10,000 presets in
    // a row faulted 400 times each and took 1 ms more without it. Only a
    // hint; where the system cannot, the copy faults the pages in.
    madvise(m_data, m_bytes, MADV_POPULATE_WRITE);
}

PresetInputBuffer::~PresetInputBuffer() {
    if (m_mapped)
        munmap(m_data, MappedSize(m_bytes));
    else
        delete[] m_data;
}

void PresetInputBuffer::ReleaseBefore(std::size_t offset) noexcept {
    if (!m_mapped || offset < m_released + kReleaseStep)
        return;
    const std::size_t end = offset / PageSize() * PageSize();
    // A failure leaves the pages in place, which costs memory and nothing else.
    madvise(m_data + m_released, end - m_released, MADV_DONTNEED);
    m_released = end;
}

} // namespace Conf
} // namespace Quorin
