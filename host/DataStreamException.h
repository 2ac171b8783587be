#pragma once

#include "Core/Exceptions.h"

namespace Quorin {
namespace Core {

/// A data stream could not be opened, read, written or committed. The
/// DescriptionInfo record says what failed, with the path and system error.
class QUORIN_EXCEPTION_VISIBLE DataStreamException : public virtual CoreException {};

} // namespace Core
} // namespace Quorin
