#pragma once

// Private to the preset unit: the tests behind Preset::IsStreamLossless.

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Conf {

/// True when the container node names, as a string, an image container.
bool HasImageContainer(const Core::Property& container);

/// The settings tests of an audio or video stream, in their fixed order,
/// then the codec test against the ids that `source` accepts.
bool IsStreamUnchanged(const Core::Property& stream, const Core::Property& source);

} // namespace Conf
} // namespace Quorin
