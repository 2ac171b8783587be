#pragma once

#include <string>

#include "Conf/Presets/IPreset.h"
#include "Core/Interfaces/Property.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// The test of the lossless check that failed first.
///
/// ResizeFrameSizeMode is never reported: a frame size mode other than the
/// original one does not fail on its own, it leads to the size tests
/// (MissingSourceSize, whose sentence names that mode, then TargetSize).
enum class LosslessTest {
    None,
    ImageContainer,
    AudioBitrateMode,
    ResampleSampleRate,
    ResampleChannelLayout,
    Multipass,
    FrameRate,
    ResizeFrameSizeMode,
    TargetSize,
    MissingSourceSize,
    VideoBitrateMode,
    CodecNotAccepted
};

/// The verdict of IsStreamLossless with the reason when it is false.
struct LosslessExplanation {
    bool lossless = false;
    LosslessTest failedTest = LosslessTest::None; // None when lossless
    std::string reason;                           // one sentence; empty when lossless
};

/// What IsStreamLossless answers for stream `index` of `preset` against `source`, and why.
/// Reads the preset through GetContainer and GetStream, as IsStreamLossless does.
/// @throw whatever IsStreamLossless raises for the same arguments.
QUORIN_PRESETS_EXPORT LosslessExplanation ExplainStreamLossless(const IPreset& preset, Index index,
                                                                const Core::Property& source);

} // namespace Conf
} // namespace Quorin
