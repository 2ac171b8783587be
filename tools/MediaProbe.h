#pragma once

#include <string>

#include "tools/MediaFile.h"

namespace Quorin {
namespace Tool {

/// The streams of the media file at `path`, read from its container's header
/// with FFmpeg's libraries; frames are decoded only where the header leaves a
/// codec or a frame size unnamed, and then within a fixed read budget.
/// @throw ToolError in one line when the path is not a regular file with
/// content, when no container FFmpeg reads can name its streams, or when this
/// build has no media probe.
MediaFile ProbeMediaFile(const std::string& path);

} // namespace Tool
} // namespace Quorin
