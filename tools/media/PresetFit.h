#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/SourceLosslessExplanation.h"
#include "tools/media/MediaCapabilities.h"
#include "tools/media/MediaFile.h"
#include "tools/media/MediaVerdict.h"

namespace Quorin {
namespace Tool {

/// One video, audio or subtitle stream of a media file against a preset.
struct StreamFit {
    const MediaStream* stream = nullptr;
    Conf::SourceStreamVerdict verdict;                   ///< the library's check
    ContainerAnswer holds = ContainerAnswer::CannotTell; ///< asked only of a stream the check keeps
    bool kept = false;                                   ///< copied unchanged into a container that holds it
    std::string reason;                                  ///< why it is not kept
};

/// What a preset keeps of a media file: the check, and the container's answer.
struct PresetFit {
    PresetMediaVerdict lossless;
    std::string container;
    std::string muxer; ///< FFmpeg's name of the container
    std::vector<StreamFit> streams;
    std::size_t kept = 0;
    bool fits = false;       ///< keeps every stream
    std::string firstReason; ///< "stream 0 (video ffv1 320x240): ...", "" when it fits
};

/// What `preset` keeps of the video, audio and subtitle streams of `media`:
/// a stream is kept when the check keeps it and FFmpeg does not say that the
/// preset's container cannot hold its codec (where FFmpeg cannot tell, it
/// counts as held).
/// @throw ToolError when FFmpeg cannot be asked.
PresetFit FitOf(const Conf::IPreset& preset, const MediaFile& media);

/// "kept", "changed", "not taken", "error".
const char* FateText(Conf::SourceStreamFate fate);

/// "stream 0 (video ffv1 320x240)".
std::string StreamName(const MediaStream& stream);

} // namespace Tool
} // namespace Quorin
