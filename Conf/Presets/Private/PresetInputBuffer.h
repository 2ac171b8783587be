#pragma once

// Private to the JSON serializer.

#include <cstddef>
#include <cstdint>

namespace Quorin {
namespace Conf {

/// The loader's copy of its whole input, which the parser rewrites in place,
/// followed by TAIL zeros for the parser's reads of many bytes at once. A
/// large copy is mapped on its own, so that the pages the parser has left
/// behind can go back to the system while the trees built from them grow.
class PresetInputBuffer {
public:
    /// The bytes past the text that may be read: the terminating zero and the
    /// rest of a read of this many bytes that starts on it.
    static constexpr std::size_t TAIL = 16;

    /// Room for `size` bytes and TAIL; Data() is null when memory cannot hold it.
    explicit PresetInputBuffer(std::uint64_t size);
    ~PresetInputBuffer();
    PresetInputBuffer(const PresetInputBuffer&) = delete;
    PresetInputBuffer& operator=(const PresetInputBuffer&) = delete;

    char* Data() const { return m_data; }
    /// Gives back the whole pages before `offset`, once enough of them have
    /// gathered to be worth a system call. The text there must not be read
    /// again: it reads as zeros afterwards.
    void ReleaseBefore(std::size_t offset) noexcept;

private:
    char* m_data = nullptr;
    std::size_t m_bytes = 0;
    bool m_mapped = false;
    std::size_t m_released = 0; // the pages before this offset are given back
};

} // namespace Conf
} // namespace Quorin
