#pragma once

// What each preset does to the streams of a media file, as the library's
// lossless check answers, for the lossless and fit commands to show.

#include <string>
#include <vector>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/SourceLosslessExplanation.h"
#include "tools/media/MediaFile.h"

namespace Quorin {
namespace Tool {

/// One stream of a preset against the stream of the media file it takes.
struct PresetStreamVerdict {
    enum Kind { Lossless, NotLossless, NoSource, Error };
    std::string type;
    std::string codecId;
    const MediaStream* source = nullptr; ///< null when the file has no stream to compare
    Kind verdict = NoSource;
    std::string reason; ///< why not lossless, or what the check raised
};

/// One preset against every stream of a media file, as the library answers.
struct PresetMediaVerdict {
    const Conf::IPreset* preset = nullptr;
    Conf::SourceLosslessExplanation answer;   ///< the library's, by stream of the file
    std::vector<PresetStreamVerdict> streams; ///< one per stream of the preset
    std::vector<const MediaStream*> leftOut;  ///< streams of the file no stream of the preset takes
    bool keepsFile = false;                   ///< every video, audio and subtitle stream kept
    std::string firstReason;                  ///< "" when keepsFile
};

/// The streams of `media` as the library's check reads them.
std::vector<Conf::SourceStream> SourceStreamsOf(const MediaFile& media);

/// What `preset` does to each stream of `media`.
PresetMediaVerdict JudgePreset(const Conf::IPreset& preset, const MediaFile& media);

} // namespace Tool
} // namespace Quorin
