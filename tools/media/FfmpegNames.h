#pragma once

#include <string>

namespace Quorin {
namespace Tool {

// Presets and the media probe name codecs as FFmpeg does ("h264",
// "pcm_s16le"): a codec id is FFmpeg's codec name, or the name of one of its
// encoders ("libx264"), both ways. Containers are named as FFmpeg names its
// muxers, but for the still-image containers, which one muxer writes.

/// The name of the FFmpeg muxer that writes `container` ("png" gives
/// "image2"); the container's own name where the two are the same.
std::string MuxerOf(const std::string& container);

} // namespace Tool
} // namespace Quorin
