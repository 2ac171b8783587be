#include "host/DataOutputString.h"

namespace Quorin {
namespace Core {

boost::intrusive_ptr<DataOutputString> DataOutputString::Create() {
    return boost::intrusive_ptr<DataOutputString>(new DataOutputString());
}

std::uint64_t DataOutputString::Write(const void* data, std::uint64_t size) {
    if (size == 1 && m_length < m_text.size()) {
        m_text[m_length++] = *static_cast<const char*>(data);
        return 1;
    }
    return Append(static_cast<const char*>(data), size);
}

const std::string& DataOutputString::GetText() const {
    m_text.resize(m_length);
    return m_text;
}

std::uint64_t DataOutputString::Append(const char* bytes, std::uint64_t size) {
    m_text.resize(m_length);
    m_text.append(bytes, size);
    m_length = m_text.size();
    m_text.resize(m_text.capacity());
    return size;
}

} // namespace Core
} // namespace Quorin
