#pragma once

#include <string>

#include "quorin_host_export.h"

namespace Quorin {
namespace Conf {

/// Key texts of an output file's format.
class QUORIN_HOST_EXPORT IFormatFile {
public:
    /// Key of the container node under a preset's root, and of the container name inside it.
    static const std::string TAG_CONTAINER;
};

/// Key and value texts shared by every codec's settings.
class QUORIN_HOST_EXPORT IFormatCodec {
public:
    static const std::string TAG_CODEC_ID;
    static const std::string TAG_BITRATE_MODE;
    static const std::string TAG_MULTIPASS_ENCODING;
    static const std::string TAG_BITRATE_MODE_CBR_AUTO;
    static const std::string TAG_ONE_PASS_MODE;
};

/// Key and value texts of audio codec settings.
class QUORIN_HOST_EXPORT IFormatCodecAudio {
public:
    static const std::string TAG_SAMPLE_RATE;
    static const std::string TAG_LAYOUT;
    static const std::string TAG_CH_LAYOUT_UNKNOWN;
};

/// Key texts of video codec settings.
class QUORIN_HOST_EXPORT IFormatCodecVideo {
public:
    static const std::string TAG_WIDTH;
    static const std::string TAG_HEIGHT;
    static const std::string TAG_FPS;
};

} // namespace Conf
} // namespace Quorin
