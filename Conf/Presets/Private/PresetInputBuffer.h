#pragma once

// Private to the JSON serializer.

#include <cstddef>
#include <cstdint>

#include "host/IDataInput.h"

namespace Quorin {
namespace Conf {

/// The loader's copy of its whole input, which the parser rewrites in place,
/// followed by TAIL zeros for the parser's reads of many bytes at once. A
/// large copy is mapped on its own and read a window at a time as the
/// parser gets to it: the windows that the parser has left behind take the
/// text to come, so that a text of any size makes no more than two windows'
/// worth of pages resident afresh, and the pages of the last ones go back
/// to the system while the trees built from them grow.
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
    /// Reads the first part of the text from `input`, which must outlive the
    /// buffer's reads: the whole text (up to `size` bytes, or until the input
    /// ends: a Read may give fewer bytes than asked for), ended with zeros;
    /// or, for a large one, its first windows, ended by a stop.
    void ReadFrom(Core::IDataInput& input);
    /// Whether the zero at `at` is the stop, the zero put in place of the
    /// last structural character (one of ,:{}[]) of the text read so far.
    /// If it is, puts that character back and reads on, up to the next stop
    /// or the end of the text.
    bool PassStop(char* at);
    /// Gives back the whole pages before `offset`, once enough of them have
    /// gathered to be worth a system call. The text there must not be read
    /// again: it reads as zeros afterwards.
    void ReleaseBefore(std::size_t offset) noexcept;

private:
    void ReadOn();
    void ReadWindow();
    bool PlaceStop(std::size_t begin);
    void MakeResident(std::size_t begin, std::size_t end);
    bool TakeKeptWindow(std::size_t to) noexcept;
    void GiveBack(std::size_t begin, std::size_t end) noexcept;

    char* m_data = nullptr;
    std::size_t m_size = 0;  // the text's bytes, as the input said
    std::size_t m_bytes = 0; // the text's room and the tail
    bool m_mapped = false;
    Core::IDataInput* m_input = nullptr;
    std::size_t m_read = 0;     // the text read so far
    bool m_ended = false;       // the whole text is read
    std::size_t m_released = 0; // the pages before this offset are given back or kept
    // From here to m_released: windows the parser has left behind, resident,
    // kept for the text to come.
    std::size_t m_keptBegin = 0;
    bool m_movable = true;  // the system moves pages from one window to another
    char* m_stop = nullptr; // the stop, while there is one
    char m_stopped = 0;     // the character it replaces
};

} // namespace Conf
} // namespace Quorin
