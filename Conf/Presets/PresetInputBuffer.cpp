#include "Conf/Presets/PresetInputBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <limits>
#include <new>

namespace Quorin {
namespace Conf {

namespace {

// Smaller inputs come from the heap: giving back their pages would save
// less than the mapping costs.
constexpr std::size_t kMappedFrom = 1024 * 1024;
// Pages are given back this many bytes at a time.
constexpr std::size_t kReleaseStep = 1024 * 1024;

std::size_t PageSize() {
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

PresetInputBuffer::PresetInputBuffer(std::uint64_t size) {
    if (size >= static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
        return;
    m_bytes = static_cast<std::size_t>(size) + 1;
    if (m_bytes < kMappedFrom) {
        // The nothrow form: a host that catches the library's exceptions
        // would die of std::bad_alloc.
        m_data = new (std::nothrow) char[m_bytes];
        return;
    }
    void* mapped = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return;
    m_data = static_cast<char*>(mapped);
    m_mapped = true;
    // Fresh pages of the system's small size cost a fault each, every load:
    // large ones make the mapping nearly as cheap as reused heap memory.
    // Only a hint; a system without them keeps small pages.
    madvise(m_data, m_bytes, MADV_HUGEPAGE);
}

PresetInputBuffer::~PresetInputBuffer() {
    if (m_mapped)
        munmap(m_data, m_bytes);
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
