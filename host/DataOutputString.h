#pragma once

#include <string>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataOutput.h"
#include "host/RefCounted.h"

namespace Quorin {
namespace Core {

/// Collects written bytes in memory.
class QUORIN_HOST_EXPORT DataOutputString : public RefCounted<IDataOutput> {
public:
    static boost::intrusive_ptr<DataOutputString> Create();

    std::uint64_t Write(const void* data, std::uint64_t size) override;
    /// Every byte written so far.
    const std::string& GetText() const;

private:
    DataOutputString() = default;
    std::uint64_t Append(const char* bytes, std::uint64_t size);

    // The text and, past its first m_length bytes, room for more, so that
    // the JSON writer's one-byte writes are a store each; GetText trims it.
    mutable std::string m_text;
    std::size_t m_length = 0;
};

} // namespace Core
} // namespace Quorin
