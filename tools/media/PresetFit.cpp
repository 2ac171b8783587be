/*
 * Decides, stream by stream, what a preset keeps of a media file by joining two answers: the
 * library's lossless check and FFmpeg's on the container. FitOf runs the check once for the whole
 * file and sets the container and muxer, which Judge then reads while it fills one StreamFit at a
 * time. The results point into the media file's stream list instead of copying it, so that file
 * must outlive the PresetFit and its list must not change.
 */
#include "tools/media/PresetFit.h"

#include "tools/media/FfmpegNames.h"
#include "tools/output/PresetFacts.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::SourceStreamFate;

std::string ContainerText(const PresetFit& fit) {
    const std::string container = "container \"" + fit.container + "\"";
    return fit.muxer == fit.container ? container : container + " (FFmpeg's " + fit.muxer + ")";
}

// Whether the stream is kept, and if not why; the container is asked only
// about a stream that the check keeps, as only such a stream keeps its codec.
void Judge(const PresetFit& fit, StreamFit& stream) {
    const Conf::SourceStreamVerdict& verdict = stream.verdict;
    if (verdict.fate == SourceStreamFate::NotTaken) {
        const std::string& type = stream.stream->type;
        // A file with two audio streams against a preset with one gets "the preset has 1 audio
        // stream" for the one left over.
        stream.reason = "the preset has " + Counted(fit.lossless.preset->GetStreamCount(type), type + " stream");
        return;
    }
    if (verdict.fate != SourceStreamFate::Kept) {
        // presetStream is an index into the preset's streams, not the file's, so the reason comes
        // from the preset's side of the verdict.
        stream.reason = fit.lossless.streams[verdict.presetStream].reason;
        return;
    }
    stream.holds = MuxerHoldsCodec(fit.muxer, stream.stream->codecId);
    stream.kept = stream.holds != ContainerAnswer::No;
    if (!stream.kept)
        stream.reason = ContainerText(fit) + " cannot hold " + stream.stream->codecId;
}

} // namespace

const char* FateText(SourceStreamFate fate) {
    switch (fate) {
    case SourceStreamFate::Kept:
        return "kept";
    case SourceStreamFate::Changed:
        return "changed";
    case SourceStreamFate::NotTaken:
        return "not taken";
    default:
        return "error";
    }
}

std::string StreamName(const MediaStream& stream) {
    return "stream " + std::to_string(stream.index) + " (" + stream.type + " " + StreamText(stream) + ")";
}

PresetFit FitOf(const Conf::IPreset& preset, const MediaFile& media) {
    PresetFit fit;
    fit.lossless = JudgePreset(preset, media);
    fit.container = ContainerOf(preset);
    fit.muxer = MuxerOf(fit.container);
    for (std::size_t i = 0; i < media.streams.size(); ++i) {
        if (media.streams[i].type.empty())
            continue; // a stream no preset takes, such as a cover picture
        StreamFit stream;
        stream.stream = &media.streams[i];
        // The check's answer is indexed by the file's own stream numbers, so i must count skipped
        // streams too. With types video, "" and audio, the audio is number 2 here but lands at
        // fit.streams[1].
        stream.verdict = fit.lossless.answer.sourceStreams[i];
        Judge(fit, stream);
        fit.kept += stream.kept ? 1 : 0;
        if (!stream.kept && fit.firstReason.empty())
            fit.firstReason = StreamName(*stream.stream) + ": " + stream.reason;
        fit.streams.push_back(stream);
    }
    // Skipped streams are in neither count, so they do not spoil the fit; a file with nothing but
    // such streams compares 0 with 0 and fits.
    fit.fits = fit.kept == fit.streams.size();
    return fit;
}

} // namespace Tool
} // namespace Quorin
