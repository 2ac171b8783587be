/*
 * Reports, for each preset of a list, whether it keeps every stream of one fixed source: an FFV1
 * video of 1920x1080 and a FLAC audio stream. The source is described once through Stream and
 * checked against each loaded preset in turn. When something is lost, the line gives the count
 * kept and the first loss, which FirstNotKept words from the verdicts.
 */
#include <iostream>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/PresetFiles.h"
#include "Conf/Presets/SourceLosslessExplanation.h"
#include "host/FormatKeys.h"

using namespace Quorin::Conf;

// One stream of the source, as the host's own probe names it.
SourceStream Stream(const std::string& type, const std::string& codecId, long long width = 0, long long height = 0) {
    SourceStream stream;
    stream.type = type;
    stream.description.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, codecId);
    // The size is set only when both sides are positive, so the audio stream, made with the
    // defaults of 0, has no width or height in its description.
    if (width > 0 && height > 0) {
        stream.description.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, width);
        stream.description.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, height);
    }
    return stream;
}

// What the preset does to the first source stream it does not keep.
std::string FirstNotKept(const SourceLosslessExplanation& answer) {
    // Source order decides which loss is named: if streams 0 and 1 are both lost, only stream 0 is
    // reported.
    for (std::size_t i = 0; i < answer.sourceStreams.size(); ++i) {
        const SourceStreamVerdict& stream = answer.sourceStreams[i];
        const std::string which = "stream " + std::to_string(i) + ": ";
        if (stream.fate == SourceStreamFate::Changed)
            return which + stream.explanation.reason;
        if (stream.fate == SourceStreamFate::NotTaken)
            return which + "no stream of the preset takes it";
        // Here the number in `which` is the source's stream, while presetStream counts the
        // preset's own.
        if (stream.fate == SourceStreamFate::CheckRaised)
            return which + "the preset's stream " + std::to_string(stream.presetStream) + " cannot be checked";
    }
    // Reached when no verdict has one of the three fates above; main asks only when
    // keepsEveryStream is false.
    return "";
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " PRESETS.json\n";
        return 2;
    }
    const std::vector<SourceStream> movie{Stream(IPreset::STREAM_TYPE_VIDEO, "ffv1", 1920, 1080),
                                          Stream(IPreset::STREAM_TYPE_AUDIO, "flac")};
    try {
        for (const auto& preset : LoadPresetFile(argv[1])) {
            const SourceLosslessExplanation answer = ExplainSourceLossless(*preset, movie);
            std::cout << preset->GetId() << ": ";
            if (answer.keepsEveryStream)
                std::cout << "keeps every stream\n";
            else
                std::cout << answer.KeptCount() << " of " << movie.size() << " kept; " << FirstNotKept(answer) << '\n';
        }
    } catch (const Quorin::Exception& e) {
        std::cerr << Quorin::Describe(e) << '\n';
        return 1;
    }
    return 0;
}
