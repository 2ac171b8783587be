#pragma once

// In the media module: what this machine's FFmpeg libraries can write, by
// the names presets use (see FfmpegNames.h). Nothing here raises.

namespace Quorin {
namespace Tool {

/// 1 when FFmpeg has an encoder for `codec`, a codec name ("aac") or the
/// name of an encoder ("libfdk_aac"); else 0.
int FfmpegHasEncoder(const char* codec);

/// 1 when FFmpeg has a muxer of exactly the name `muxer`; else 0.
int FfmpegHasMuxer(const char* muxer);

/// avformat_query_codec's answer for the muxer `muxer` and `codec` (named as
/// for FfmpegHasEncoder): 1 it can hold it, 0 it cannot, -1 FFmpeg cannot
/// tell, or knows the muxer or the codec not.
int FfmpegMuxerHoldsCodec(const char* muxer, const char* codec);

} // namespace Tool
} // namespace Quorin
