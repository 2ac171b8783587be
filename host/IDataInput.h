#pragma once

#include <cstdint>

#include "host/RefCountable.h"
#include "quorin_host_export.h"

namespace Quorin {
namespace Core {

/// A counted source of bytes.
class QUORIN_HOST_EXPORT IDataInput : public virtual IRefCountable {
public:
    /// The number of bytes the input holds, counted from its start.
    virtual std::uint64_t GetSize() const = 0;
    /// Reads up to `size` bytes from the current position into `buffer`.
    /// @return the number of bytes read; 0 at the end of the input.
    virtual std::uint64_t Read(void* buffer, std::uint64_t size) = 0;
};

} // namespace Core
} // namespace Quorin
