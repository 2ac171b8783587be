#pragma once

#include <string>

#include "quorin_host_export.h"

namespace Quorin {
namespace Conf {

/// The default file extension of a container ("matroska" gives "mkv");
/// the empty text for a container that is not known.
QUORIN_HOST_EXPORT std::string GetDefaultFileExtensionForContainer(const std::string& container);

/// True for containers that hold still images ("png", "jpeg", ...).
QUORIN_HOST_EXPORT bool IsImageContainer(const std::string& container);

} // namespace Conf
} // namespace Quorin
