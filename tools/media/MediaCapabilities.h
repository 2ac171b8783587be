#pragma once

// What the FFmpeg libraries of this machine can write, asked by the names
// presets use (see FfmpegNames.h). Narrow on purpose: each query is a name
// or two in and one answer out, as an entry of the media module would be.

#include <string>

namespace Quorin {
namespace Tool {

/// FFmpeg's answer to whether a container can hold a codec.
enum class ContainerAnswer { Yes, No, CannotTell };

/// True when FFmpeg has an encoder for `codec`, a codec name ("aac") or the
/// name of an encoder ("libfdk_aac").
/// @throw ToolError in one line when this build has no FFmpeg libraries.
bool HasEncoder(const std::string& codec);

/// True when FFmpeg has a muxer named `muxer` ("matroska").
/// @throw ToolError as HasEncoder.
bool HasMuxer(const std::string& muxer);

/// Whether the muxer `muxer` can hold `codec` (named as for HasEncoder), as
/// FFmpeg's avformat_query_codec answers; CannotTell where FFmpeg does not
/// know, or knows neither the muxer nor the codec.
/// @throw ToolError as HasEncoder.
ContainerAnswer MuxerHoldsCodec(const std::string& muxer, const std::string& codec);

} // namespace Tool
} // namespace Quorin
