#include "host/DataOutputString.h"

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
    m_text.resize(m_length);
    return m_text;
}

// Writes of more than one byte, and any write that the room cannot take.
// Only a grown string opens new room, so each byte of it is zeroed once;
// after GetText has trimmed the room, writes append until the next growth.
std::uint64_t DataOutputString::Append(const char* bytes, std::uint64_t size) {
    if (size <= m_text.size() - m_length) {
        std::memcpy(&m_text[m_length], bytes, size);
        m_length += size;
        return size;
    }
    m_text.resize(m_length);
    const bool grows = m_length + size > m_text.capacity();
    m_text.append(bytes, size);
    m_length = m_text.size();
    if (grows)
        m_text.resize(m_text.capacity());
    return size;
}

} // namespace Core
} // namespace Quorin
