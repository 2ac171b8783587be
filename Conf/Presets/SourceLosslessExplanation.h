#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/StreamLosslessExplanation.h"
#include "Core/Interfaces/Property.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// One stream of a source file as the host describes it.
struct SourceStream {
    /// IPreset::STREAM_TYPE_VIDEO, _AUDIO, _SUBTITLES_VIDEO or _SUBTITLES_TEXT;
    /// any other text (a data stream, a cover picture: "") is a stream that
    /// no preset stream takes and that a preset need not keep.
    std::string type;
    /// The node IsStreamLossless reads: the codec id, further codec ids and,
    /// for video, the frame size.
    Core::Property description{"root"};

    /// True for the four stream types, the streams a preset stream can take.
    bool HasStreamType() const {
        return type == IPreset::STREAM_TYPE_VIDEO || type == IPreset::STREAM_TYPE_AUDIO ||
               type == IPreset::STREAM_TYPE_SUBTITLES_VIDEO || type == IPreset::STREAM_TYPE_SUBTITLES_TEXT;
    }
};

/// What a preset does to one source stream.
enum class SourceStreamFate {
    Kept,       ///< copied unchanged by the preset stream that takes it
    Changed,    ///< the preset stream that takes it changes it: see `explanation`
    NotTaken,   ///< no preset stream takes it
    CheckRaised ///< the check of the preset stream that takes it raised: see `error`
};

/// One source stream against a preset.
struct SourceStreamVerdict {
    SourceStreamFate fate = SourceStreamFate::NotTaken;
    Index presetStream = 0;          ///< the preset stream that takes it, unless NotTaken
    LosslessExplanation explanation; ///< the check's answer, for Kept and Changed
    std::exception_ptr error;        ///< what the check raised, for CheckRaised
};

/// A preset against every stream of a source.
struct QUORIN_PRESETS_EXPORT SourceLosslessExplanation {
    /// One verdict per source stream, in the source's order.
    std::vector<SourceStreamVerdict> sourceStreams;
    /// The preset's streams that take no source stream, ascending.
    std::vector<Index> presetStreamsWithoutSource;
    /// True when every video, audio and subtitle stream of the source is kept
    /// (true for a source without such streams).
    bool keepsEveryStream = false;

    /// The number of source streams kept.
    std::size_t KeptCount() const;
};

/// What `preset` does to each stream of `source`, by the check behind
/// ExplainStreamLossless. The n-th preset stream of a type takes the n-th
/// source stream of the same type (from 0, both in their own order), for
/// each of the four stream types; a preset stream of any other type, or one
/// without a type, takes none. A check that raises a Quorin::Exception marks
/// its source stream CheckRaised and the others are still checked.
/// @throw whatever else the check raises, and what GetStreamCount raises.
QUORIN_PRESETS_EXPORT SourceLosslessExplanation ExplainSourceLossless(const IPreset& preset,
                                                                      const std::vector<SourceStream>& source);

} // namespace Conf
} // namespace Quorin
