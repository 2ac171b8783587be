/*
 * Serves a caller's string as a byte stream, with a position that moves forward on each read.
 */
#include "host/DataInputString.h"

#include <algorithm>
#include <cstring>

namespace Quorin {
namespace Core {

boost::intrusive_ptr<IDataInput> DataInputString::Create(const std::string* text) {
    return boost::intrusive_ptr<IDataInput>(new DataInputString(text));
}

std::uint64_t DataInputString::GetSize() const { return m_text->size(); }

std::uint64_t DataInputString::Read(void* buffer, std::uint64_t size) {
    // The position never passes the end, so the subtraction cannot wrap; at the end the count is
    // 0.
    const std::uint64_t count = std::min<std::uint64_t>(size, m_text->size() - m_position);
    if (count != 0)
        std::memcpy(buffer, m_text->data() + m_position, count);
    m_position += count;
    return count;
}

} // namespace Core
} // namespace Quorin
