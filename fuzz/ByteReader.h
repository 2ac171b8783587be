#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Quorin {
namespace Fuzz {

/// Takes typed values off the front of a fuzz input. Past the end every read
/// gives zeros, so that any input decodes to something.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_size == 0; }
    std::uint8_t Byte();
    /// `count` bytes (at most 8), least significant first.
    std::uint64_t Bytes(unsigned int count);
    bool Bool() { return (Byte() & 1) != 0; }
    /// A value below `choices` (which must not be 0).
    unsigned int Below(unsigned int choices) { return Byte() % choices; }
    /// A text of up to 255 raw bytes, its length first; zero bytes included.
    std::string Text();

    template <typename T, std::size_t N>
    const T& PickFrom(const T (&items)[N]) {
        return items[Below(static_cast<unsigned int>(N))];
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

} // namespace Fuzz
} // namespace Quorin
