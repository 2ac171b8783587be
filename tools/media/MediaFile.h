#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Tool {

/// One stream of a media file, as its container names it.
struct MediaStream {
    int index = 0;                     ///< the stream's index in the file, from 0
    std::string type;                  ///< the preset stream type it meets ("video"), "" for none
    std::string codecId;               ///< the codec as FFmpeg names it ("h264")
    std::vector<std::string> otherIds; ///< other names of the codec (its tag, "avc1")
    long long width = 0;               ///< video only; 0 when the container does not say
    long long height = 0;
};

/// The streams of a media file and what naming them cost.
struct MediaFile {
    std::string path;
    std::vector<MediaStream> streams; ///< in the file's order
    std::uint64_t size = 0;           ///< bytes in the file
    std::uint64_t bytesRead = 0;      ///< bytes the probe read to name the streams
};

/// "h264 1920x1080", "flac": the codec, and the frame size of a video stream.
std::string StreamText(const MediaStream& stream);

/// "stream 0 of movie.mkv: h264 1920x1080".
std::string StreamLine(const MediaFile& file, const MediaStream& stream);

/// The source description the lossless check reads for `stream`: its codec
/// id, its other names and, for video, its frame size where it is known.
Core::Property SourceOf(const MediaStream& stream);

/// The `n`-th stream (from 0) of `type` in the file, or null when it has fewer.
const MediaStream* NthStreamOfType(const MediaFile& file, const std::string& type, unsigned int n);

/// The number of streams of `type` in the file.
unsigned int StreamsOfType(const MediaFile& file, const std::string& type);

} // namespace Tool
} // namespace Quorin
