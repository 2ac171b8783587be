#pragma once

#include <cstdint>

namespace Quorin {

/// Kind of media that a stream carries.
enum MediaType : std::int32_t {
    MEDIA_TYPE_UNKNOWN = 0,
    MEDIA_TYPE_VIDEO = 1,
    MEDIA_TYPE_AUDIO = 2,
    MEDIA_TYPE_SUBTITLES_VIDEO = 3,
    MEDIA_TYPE_SUBTITLES_TEXT = 4,
};

} // namespace Quorin
