/*
 * Works out what a preset does to each stream of a media file. JudgePreset sends the file's
 * streams to Conf::ExplainSourceLossless, lists the preset's streams, then lets PlaceSources match
 * the answers to them and FirstReason choose the line to show. The result points to the preset and
 * into media.streams, so neither may go away or have its streams reallocated while it is in use.
 */
#include "tools/media/MediaVerdict.h"

#include <exception>

#include "tools/output/LosslessErrorText.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/TerminalText.h"

namespace Quorin {
namespace Tool {

namespace {

using Verdict = PresetStreamVerdict;

// The check stores only the library's exceptions; their text names the setting.
std::string RaisedText(const std::exception_ptr& error, const Core::Property& stream) {
    // Needs a non-null error; exceptions not derived from Quorin::Exception leave this function
    // uncaught.
    try {
        std::rethrow_exception(error);
    } catch (const Quorin::Exception& e) {
        return CheckErrorText(e, stream);
    }
    return std::string();
}

Verdict::Kind KindOf(Conf::SourceStreamFate fate) {
    switch (fate) {
    case Conf::SourceStreamFate::Kept:
        return Verdict::Lossless;
    case Conf::SourceStreamFate::Changed:
        return Verdict::NotLossless;
    default:
        return Verdict::Error;
    }
}

// Each stream of the file that a stream of the preset takes, set on that stream's verdict.
void PlaceSources(const Conf::IPreset& preset, const MediaFile& media, const Conf::SourceLosslessExplanation& answer,
                  PresetMediaVerdict& verdict) {
    // Answers and media streams are matched by position, not by the index member.
    for (std::size_t i = 0; i < answer.sourceStreams.size(); ++i) {
        const Conf::SourceStreamVerdict& source = answer.sourceStreams[i];
        if (source.fate == Conf::SourceStreamFate::NotTaken) {
            if (!media.streams[i].type.empty())
                verdict.leftOut.push_back(&media.streams[i]);
            continue;
        }
        // Needs verdict.streams filled in beforehand, as presetStream is used without a range
        // check.
        Verdict& stream = verdict.streams[source.presetStream];
        stream.source = &media.streams[i];
        stream.verdict = KindOf(source.fate);
        stream.reason =
            source.error ? RaisedText(source.error, preset.GetStream(source.presetStream)) : source.explanation.reason;
    }
}

// The first failing preset stream wins over any left-out file stream; the result is empty when
// there is neither.
std::string FirstReason(const PresetMediaVerdict& verdict, const MediaFile& media) {
    for (std::size_t i = 0; i < verdict.streams.size(); ++i) {
        const Verdict& stream = verdict.streams[i];
        if (stream.verdict == Verdict::NotLossless || stream.verdict == Verdict::Error)
            return "stream " + std::to_string(i) + ": " + stream.reason;
    }
    if (verdict.leftOut.empty())
        return "";
    const MediaStream& left = *verdict.leftOut.front();
    // --json carries the path as the table shows it, escaped.
    return "leaves out stream " + std::to_string(left.index) + " of " + PreEscaped(media.path) + " (" + left.type +
           " " + StreamText(left) + ")";
}

} // namespace

// One source for each stream, in file order, which PlaceSources relies on.
std::vector<Conf::SourceStream> SourceStreamsOf(const MediaFile& media) {
    std::vector<Conf::SourceStream> sources;
    for (const MediaStream& stream : media.streams)
        sources.push_back({stream.type, SourceOf(stream)});
    return sources;
}

PresetMediaVerdict JudgePreset(const Conf::IPreset& preset, const MediaFile& media) {
    PresetMediaVerdict verdict;
    verdict.preset = &preset;
    verdict.answer = Conf::ExplainSourceLossless(preset, SourceStreamsOf(media));
    // Refers to the copy inside verdict, so the answer stays with the result.
    const Conf::SourceLosslessExplanation& answer = verdict.answer;
    for (unsigned int i = 0; i < preset.GetStreamCount(); ++i) {
        Verdict stream;
        stream.type = StreamTypeOf(preset.GetStream(i));
        stream.codecId = StreamCodecOf(preset.GetStream(i));
        verdict.streams.push_back(stream);
    }
    PlaceSources(preset, media, answer, verdict);
    // Taken from the check itself, not worked out again from the streams.
    verdict.keepsFile = answer.keepsEveryStream;
    verdict.firstReason = FirstReason(verdict, media);
    return verdict;
}

} // namespace Tool
} // namespace Quorin
