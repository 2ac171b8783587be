#include "host/DataOutputString.h"

namespace Quorin {
namespace Core {

boost::intrusive_ptr<DataOutputString> DataOutputString::Create() {
    return boost::intrusive_ptr<DataOutputString>(new DataOutputString());
}

std::uint64_t DataOutputString::Write(const void* data, std::uint64_t size) {
    if (size == 1) // the JSON writer's every call
        m_text.push_back(*static_cast<const char*>(data));
    else
        m_text.append(static_cast<const char*>(data), size);
    return size;
}

} // namespace Core
} // namespace Quorin
