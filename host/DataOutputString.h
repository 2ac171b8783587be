#pragma once

#include <cstring>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataOutput.h"
#include "host/RefCounted.h"

namespace Quorin {
namespace Core {

/// Collects written bytes in memory. A caller that holds this type, not only
/// IDataOutput, gets Write inlined: a one-byte write is then one store while
/// there is room.
class QUORIN_HOST_EXPORT DataOutputString final : public RefCounted<IDataOutput> {
public:
    static boost::intrusive_ptr<DataOutputString> Create();

    std::uint64_t Write(const void* data, std::uint64_t size) override {
        if (size <= m_text.size() - m_length) {
            std::memcpy(&m_text[m_length], data, size);
            m_length += size;
            return size;
        }
        return Append(static_cast<const char*>(data), size);
    }
    /// Every byte written so far.
    const std::string& GetText() const;

private:
    DataOutputString() = default;
    std::uint64_t Append(const char* bytes, std::uint64_t size);

    // The text and, past its first m_length bytes, room for more that the
    // fast path of Write stores into; GetText trims it.
    mutable std::string m_text;
    std::size_t m_length = 0;
};

} // namespace Core
} // namespace Quorin
