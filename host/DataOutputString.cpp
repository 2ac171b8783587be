#include "host/DataOutputString.h"

namespace Quorin {
namespace Core {

boost::intrusive_ptr<DataOutputString> DataOutputString::Create() {
    return boost::intrusive_ptr<DataOutputString>(new DataOutputString());
}

const std::string& DataOutputString::GetText() const {
    m_text.resize(m_length);
    return m_text;
}

// Reached when the bytes do not fit the room that Write stores into. Only a
// grown string opens new room, so each byte of it is zeroed once; after
// GetText has trimmed the room, writes append until the next growth.
std::uint64_t DataOutputString::Append(const char* bytes, std::uint64_t size) {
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
