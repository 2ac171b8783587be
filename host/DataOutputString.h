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
    const std::string& GetText() const { return m_text; }

private:
    DataOutputString() = default;

    std::string m_text;
};

} // namespace Core
} // namespace Quorin
