/*
 * Decodes a fuzz input from its front: Byte consumes one byte, or gives 0 at the end, and Bytes
 * and Text are built on it.
 */
#include "fuzz/ByteReader.h"

#include <algorithm>

namespace Quorin {
namespace Fuzz {

std::uint8_t ByteReader::Byte() {
    if (m_size == 0)
        return 0;
    --m_size;
    return *m_data++;
}

std::uint64_t ByteReader::Bytes(unsigned int count) {
    std::uint64_t value = 0;
    for (unsigned int i = 0; i < count && i < 8; ++i)
        value |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return value;
}

std::string ByteReader::Text() {
    // min takes m_size by reference and so reads it after Byte() has lowered it: with 5 bytes left
    // and a length byte of 9, the text gets 4.
    const std::size_t length = std::min<std::size_t>(Byte(), m_size);
    std::string text(reinterpret_cast<const char*>(m_data), length);
    m_data += length;
    m_size -= length;
    return text;
}

} // namespace Fuzz
} // namespace Quorin
