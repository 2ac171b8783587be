#pragma once

#include <string>

#include "Core/Exceptions.h"

namespace Quorin {
namespace Tool {

/// One line for the user out of a library or host exception: the records
/// that say what went wrong, never the call stack or the raise site.
std::string ErrorText(const Quorin::Exception& error);

} // namespace Tool
} // namespace Quorin
