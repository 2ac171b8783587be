#pragma once

#include "Core/Exceptions.h"

namespace Quorin {
namespace Core {

/// A data stream could not be opened, read, written or committed. The
/// DescriptionInfo record says what failed, with the path and system error.
class QUORIN_EXCEPTION_VISIBLE DataStreamException : public virtual CoreException {};

/// A commit replaced its file but could not make the replacement durable: the
/// new content is in place, yet after a power failure the old one may return.
/// The DescriptionInfo record says so, with the path and system error.
class QUORIN_EXCEPTION_VISIBLE DataStreamNotDurable : public virtual DataStreamException {};

} // namespace Core
} // namespace Quorin
