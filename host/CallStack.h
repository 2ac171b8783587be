#pragma once

#include <string>

#include "quorin_host_export.h"

namespace Quorin {

/// A text of the current call stack, one frame a line.
QUORIN_HOST_EXPORT std::string GetCallStack();

} // namespace Quorin
