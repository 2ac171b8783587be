#include "Conf/Presets/Private/PresetInputBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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
// A large input is read this many bytes at a time, into windows aligned to
// their size: one large page each, which the system moves from one place
// to another in one step.
constexpr std::size_t kWindow = kLargePage;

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
    m_size = static_cast<std::size_t>(size);
    m_bytes = m_size + TAIL;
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
    // Fresh pages of the system's small size cost a fault each: large ones
    // make a window nearly as cheap as reused heap memory. Only a hint; a
    // system without them keeps small pages. The last large page that the
    // text does not fill keeps small ones: a large one there held up to
    // 2 MiB past the text until the parse ended.
    madvise(m_data, m_bytes / kLargePage * kLargePage, MADV_HUGEPAGE);
}

PresetInputBuffer::~PresetInputBuffer() {
    if (m_mapped)
        munmap(m_data, MappedSize(m_bytes));
    else
        delete[] m_data;
}

void PresetInputBuffer::ReadFrom(Core::IDataInput& input) {
    m_input = &input;
    ReadOn();
}

bool PresetInputBuffer::PassStop(char* at) {
    if (at != m_stop)
        return false;
    *at = m_stopped;
    m_stop = nullptr;
    ReadOn();
    return true;
}

// A window without a structural character holds no stop: reading goes on
// into the next one.
void PresetInputBuffer::ReadOn() {
    for (;;) {
        const std::size_t begin = m_read;
        ReadWindow();
        if (m_ended || PlaceStop(begin))
            return;
    }
}

// The stop goes on the last structural character after `begin`. Outside
// strings the parser skips white space before it, and inside one it is a
// plain character; after a backslash it is an escape that the parser
// refuses as it would refuse the character.
bool PresetInputBuffer::PlaceStop(std::size_t begin) {
    for (std::size_t at = m_read; at-- > begin;) {
        const char c = m_data[at];
        if (c == ',' || c == ':' || c == '{' || c == '}' || c == '[' || c == ']') {
            m_stop = m_data + at;
            m_stopped = c;
            *m_stop = '\0';
            return true;
        }
    }
    return false;
}

// Reads up to the end of the window that the text read so far ends at (of
// the whole text, for an input read whole), and puts the tail's zeros after
// the text, within that window: past it, nothing has been written.
void PresetInputBuffer::ReadWindow() {
    const std::size_t step = m_mapped ? kWindow : m_bytes;
    const std::size_t end = std::min(m_read + step, m_size);
    const std::size_t roomEnd = std::min(m_read + step, m_bytes);
    if (m_mapped)
        MakeResident(m_read, roomEnd);
    while (m_read < end) {
        const std::uint64_t count = m_input->Read(m_data + m_read, end - m_read);
        if (count == 0)
            break;
        m_read += static_cast<std::size_t>(std::min<std::uint64_t>(count, end - m_read));
    }
    std::memset(m_data + m_read, 0, std::min(TAIL, roomEnd - m_read));
    m_ended = m_read < end || m_read == m_size;
    if (m_ended) {
        GiveBack(m_keptBegin, m_released);
        m_keptBegin = m_released;
    }
}

// The window from `begin` takes the pages of one that the parser has left
// behind, or fresh ones. The read writes every page, so fresh ones are made
// resident at once: one call instead of a fault per small page. Loads of
// 10,000 presets in a row faulted 400 times each and took 1 ms more without
// it. Only a hint; where the system cannot, the read faults the pages in.
void PresetInputBuffer::MakeResident(std::size_t begin, std::size_t end) {
    if (end - begin == kWindow && TakeKeptWindow(begin))
        return;
    madvise(m_data + begin, end - begin, MADV_POPULATE_WRITE);
}

// Moves the pages of the first kept window to the window at `to`; the room
// they leave reads as zeros. A system that cannot (Linux before 5.7) gets
// the kept windows back, and every later window is fresh.
bool PresetInputBuffer::TakeKeptWindow(std::size_t to) noexcept {
    if (!m_movable || m_keptBegin == m_released)
        return false;
    void* const moved =
        mremap(m_data + m_keptBegin, kWindow, kWindow, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP, m_data + to);
    if (moved == MAP_FAILED) {
        m_movable = false;
        GiveBack(m_keptBegin, m_released);
        m_keptBegin = m_released;
        return false;
    }
    m_keptBegin += kWindow;
    return true;
}

// While text remains to be read, the whole windows before `offset` are
// kept for it: one is enough for the next read, and the ones before it go
// back. Then pages go back a step at a time.
void PresetInputBuffer::ReleaseBefore(std::size_t offset) noexcept {
    if (!m_mapped)
        return;
    if (!m_ended && m_movable) {
        const std::size_t end = offset / kWindow * kWindow;
        if (end <= m_released)
            return;
        m_released = end;
        if (m_released - m_keptBegin > kWindow) {
            GiveBack(m_keptBegin, m_released - kWindow);
            m_keptBegin = m_released - kWindow;
        }
        return;
    }
    if (offset < m_released + kReleaseStep)
        return;
    const std::size_t end = offset / PageSize() * PageSize();
    GiveBack(m_released, end);
    m_released = end;
}

// A failure leaves the pages in place, which costs memory and nothing else.
void PresetInputBuffer::GiveBack(std::size_t begin, std::size_t end) noexcept {
    if (end > begin)
        madvise(m_data + begin, end - begin, MADV_DONTNEED);
}

} // namespace Conf
} // namespace Quorin
