#pragma once

#include <string>

#include "Core/Exceptions.h"

namespace Quorin {
namespace Tool {

/// One line for the user out of a library or host exception: the library's
/// own Describe, so that the tool and every host say the same.
std::string ErrorText(const Quorin::Exception& error);

} // namespace Tool
} // namespace Quorin
