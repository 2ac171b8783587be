#pragma once

#include <cstddef>

#include "quorin_host_export.h"

namespace Quorin {
namespace Core {

/// Writes the `size` bytes at `bytes` to the open file `descriptor`: again
/// after a signal interrupts a write, and on from where a short write
/// stopped. Returns 0 once every byte is written, else the errno of the write
/// that failed (EIO for one that took no byte); `written` is the number of
/// bytes that went out before it.
QUORIN_HOST_EXPORT int WriteFully(int descriptor, const char* bytes, std::size_t size, std::size_t& written) noexcept;

} // namespace Core
} // namespace Quorin
