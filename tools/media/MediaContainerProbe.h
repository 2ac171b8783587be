#pragma once

#include <string>

#include "tools/media/MediaFile.h"

namespace Quorin {
namespace Tool {

/// The streams of the media file at `path`, read from its container's header
/// with FFmpeg's libraries; packets are read only where the header leaves a
/// stream, a codec or a frame size unnamed, and then within a fixed read
/// budget. Nothing but the file's own bytes is ever read.
/// @throw ToolError in one line when the path is not a regular file with
/// content, or when no container FFmpeg reads can name its streams.
MediaFile ReadContainerStreams(const std::string& path);

} // namespace Tool
} // namespace Quorin
