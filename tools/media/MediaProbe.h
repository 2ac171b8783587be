#pragma once

#include <string>

#include "tools/media/MediaFile.h"

namespace Quorin {
namespace Tool {

/// The streams of the media file at `path`, as the media module beside the
/// tool reads them with FFmpeg's libraries, which load only now.
/// @throw ToolError in one line when the file cannot be read as a media file,
/// or when this build, or this installation, has no media module.
MediaFile ProbeMediaFile(const std::string& path);

} // namespace Tool
} // namespace Quorin
