#pragma once

#include <cstdint>

#include "host/RefCountable.h"
#include "quorin_host_export.h"

namespace Quorin {
namespace Core {

/// A counted sink of bytes.
class QUORIN_HOST_EXPORT IDataOutput : public virtual IRefCountable {
public:
    /// Writes `size` bytes of `data`; returns the number of bytes taken.
    virtual std::uint64_t Write(const void* data, std::uint64_t size) = 0;
};

} // namespace Core
} // namespace Quorin
