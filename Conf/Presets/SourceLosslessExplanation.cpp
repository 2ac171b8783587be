/*
 * Pairs the streams of a preset with those of a source and records what becomes of each source
 * stream. ExplainSourceLossless groups the source positions by type, gives the n-th preset stream
 * of a type the n-th position of that group, and lets Check fill the verdict there. Verdicts that
 * no preset stream reaches keep their default, NotTaken.
 */
#include "Conf/Presets/SourceLosslessExplanation.h"

#include <algorithm>
#include <map>

#include "Core/Exceptions.h"

namespace Quorin {
namespace Conf {

namespace {

// The type of a preset stream, or "" when it has none that is text: such a
// stream takes no source stream, and it is not a reason to stop.
std::string TypeOf(const Core::Property& stream) {
    if (!stream.ChildExists(IPreset::KEY_TYPE_ID))
        return std::string();
    const Core::Property& type = stream[IPreset::KEY_TYPE_ID];
    return type.GetType() == PROPERTY_TYPE_STRING ? type.GetString() : std::string();
}

// For each source stream, the position in `source` of the n-th stream of its type.
std::map<std::string, std::vector<std::size_t>> PositionsByType(const std::vector<SourceStream>& source) {
    std::map<std::string, std::vector<std::size_t>> positions;
    // A source of video, audio, audio gives video 0 and audio 1, 2. Streams outside the four types
    // get no entry, so no preset stream can find them.
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i].HasStreamType())
            positions[source[i].type].push_back(i);
    return positions;
}

void Check(const IPreset& preset, Index index, const Core::Property& description, SourceStreamVerdict& verdict) {
    verdict.presetStream = index;
    // When the check raises, explanation keeps its defaults. An exception that is not a
    // Quorin::Exception leaves this function and ends the whole run.
    try {
        verdict.explanation = ExplainStreamLossless(preset, index, description);
        verdict.fate = verdict.explanation.lossless ? SourceStreamFate::Kept : SourceStreamFate::Changed;
    } catch (const Quorin::Exception&) {
        verdict.fate = SourceStreamFate::CheckRaised;
        verdict.error = std::current_exception();
    }
}

bool Kept(const SourceStream& stream, const SourceStreamVerdict& verdict) {
    return !stream.HasStreamType() || verdict.fate == SourceStreamFate::Kept;
}

} // namespace

std::size_t SourceLosslessExplanation::KeptCount() const {
    // Source streams outside the four types are not counted, so the result can be below the number
    // of source streams while keepsEveryStream is true.
    return static_cast<std::size_t>(std::count_if(sourceStreams.begin(), sourceStreams.end(), [](const auto& verdict) {
        return verdict.fate == SourceStreamFate::Kept;
    }));
}

SourceLosslessExplanation ExplainSourceLossless(const IPreset& preset, const std::vector<SourceStream>& source) {
    SourceLosslessExplanation result;
    result.sourceStreams.resize(source.size());
    const auto positions = PositionsByType(source);
    std::map<std::string, std::size_t> taken;
    const unsigned int count = preset.GetStreamCount();
    for (Index index = 0; index < count; ++index) {
        const std::string type = TypeOf(preset.GetStream(index));
        const auto found = positions.find(type);
        // Counts the preset streams seen so far per type. With source audio at positions 1 and 2,
        // the second audio stream has order 1 and takes position 2; a third has order 2 and takes
        // none.
        const std::size_t order = taken[type]++;
        if (found == positions.end() || order >= found->second.size()) {
            result.presetStreamsWithoutSource.push_back(index);
            continue;
        }
        const std::size_t position = found->second[order];
        Check(preset, index, source[position].description, result.sourceStreams[position]);
    }
    result.keepsEveryStream = true;
    for (std::size_t i = 0; i < source.size(); ++i)
        result.keepsEveryStream = result.keepsEveryStream && Kept(source[i], result.sourceStreams[i]);
    return result;
}

} // namespace Conf
} // namespace Quorin
