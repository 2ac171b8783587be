#pragma once

#include <string>

#include <boost/rational.hpp>

#include "quorin_host_export.h"

namespace Quorin {
namespace Proc {

/// The audio resample filter.
class QUORIN_HOST_EXPORT IFilterResample {
public:
    static const std::string CLASS_ID;
};

/// The settings of the audio resampler.
class QUORIN_HOST_EXPORT IResample {
public:
    static const std::string CLASS_ID;
};

/// The video resize filter.
class QUORIN_HOST_EXPORT IFilterResize {
public:
    static const std::string CLASS_ID;
};

/// The settings of the video resizer.
class QUORIN_HOST_EXPORT IResize {
public:
    static const std::string CLASS_ID;
    static const std::string MODE;
    static const std::string FRAME_SIZE_MODE;
    static const std::string MODE_UP_TO;
    static const std::string FRAME_SIZE_ORIGINAL;
};

/// The video frame-rate filter.
class QUORIN_HOST_EXPORT SettingsFilterFrameRate {
public:
    static const std::string CLASS_ID;
    /// The frame rate that keeps the source's rate.
    static const boost::rational<long long> MARK_USE_ORIGINAL_FRAMERATE;
};

} // namespace Proc
} // namespace Quorin
