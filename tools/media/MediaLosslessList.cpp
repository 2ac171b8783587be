/*
 * Judges presets against the streams of one media file and prints the outcome as a table or as
 * JSON. JudgePreset asks Conf::ExplainSourceLossless about one preset, then PlaceSources and
 * FirstReason turn the answer into a PresetMediaVerdict, which both kinds of output read. A
 * verdict holds pointers to its preset and into the MediaFile's streams, so both must outlive it.
 * PrintLosslessList judges a whole list and PrintPresetAgainstMedia a single preset, and each
 * turns keepsFile into its return value.
 */
#include "tools/media/MediaLosslessList.h"

#include <algorithm>
#include <exception>

#include "tools/output/LosslessErrorText.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/TerminalText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Verdict = PresetStreamVerdict;

// The tables and the JSON both take their words from here, so a new wording here changes the JSON
// values too.
const char* VerdictText(Verdict::Kind verdict) {
    switch (verdict) {
    case Verdict::Lossless:
        return "lossless";
    case Verdict::NotLossless:
        return "not lossless";
    case Verdict::NoSource:
        return "no source";
    default:
        return "error";
    }
}

// The check stores only the library's exceptions; their text names the setting.
std::string RaisedText(const std::exception_ptr& error, const Core::Property& stream) {
    // An exception_ptr can only be read by throwing it again. It must not be null, which
    // PlaceSources checks before the call; an exception of another type passes on to the caller.
    try {
        std::rethrow_exception(error);
    } catch (const Quorin::Exception& e) {
        return CheckErrorText(e, stream);
    }
    // Not reached, as rethrow_exception does not return and the handler returns by itself; it
    // gives the function a value on the path the compiler sees.
    return std::string();
}

// NotTaken does not get here, because PlaceSources deals with it first. Any fate but Kept and
// Changed counts as an error.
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
    // One index serves both lists: SourceStreamsOf passes one source for each media stream in the
    // same order, and the answers are read in that order.
    for (std::size_t i = 0; i < answer.sourceStreams.size(); ++i) {
        const Conf::SourceStreamVerdict& source = answer.sourceStreams[i];
        if (source.fate == Conf::SourceStreamFate::NotTaken) {
            // A stream that meets no preset type is skipped without a word, so leftOut holds only
            // streams a preset could have had a type for.
            if (!media.streams[i].type.empty())
                verdict.leftOut.push_back(&media.streams[i]);
            continue;
        }
        // presetStream indexes verdict.streams, so the entries must exist before this runs. An
        // entry that no source names keeps the values it was created with.
        Verdict& stream = verdict.streams[source.presetStream];
        stream.source = &media.streams[i];
        stream.verdict = KindOf(source.fate);
        // A stored error takes precedence over the explanation, and is worded with the settings of
        // the preset stream it belongs to.
        stream.reason =
            source.error ? RaisedText(source.error, preset.GetStream(source.presetStream)) : source.explanation.reason;
    }
}

// Preset streams are searched before left-out ones: if preset stream 1 is not lossless and a file
// stream is also left out, the text begins "stream 1: ". A stream whose verdict is NoSource gives
// no reason here.
std::string FirstReason(const PresetMediaVerdict& verdict, const MediaFile& media) {
    for (std::size_t i = 0; i < verdict.streams.size(); ++i) {
        const Verdict& stream = verdict.streams[i];
        if (stream.verdict == Verdict::NotLossless || stream.verdict == Verdict::Error)
            return "stream " + std::to_string(i) + ": " + stream.reason;
    }
    if (verdict.leftOut.empty())
        return "";
    // The number shown is the stream's index in the file, not its place in leftOut, as in "leaves
    // out stream 2 of movie.mkv (audio flac)".
    const MediaStream& left = *verdict.leftOut.front();
    return "leaves out stream " + std::to_string(left.index) + " of " + Escaped(media.path) + " (" + left.type + " " +
           StreamText(left) + ")";
}

std::vector<PresetMediaVerdict> JudgeAll(const LoadedPresetList& file, const MediaFile& media) {
    std::vector<PresetMediaVerdict> verdicts;
    for (const auto& preset : file.GetPresets())
        verdicts.push_back(JudgePreset(*preset, media));
    // The partition is stable, so presets stay in list order within each group: if only B and D of
    // A, B, C, D keep the file, the result is B, D, A, C.
    std::stable_partition(verdicts.begin(), verdicts.end(), [](const PresetMediaVerdict& v) { return v.keepsFile; });
    return verdicts;
}

// Two streams give, for example, "0 lossless, 1 no source", numbered by their place in the preset.
std::string StreamsText(const PresetMediaVerdict& verdict) {
    std::string text;
    for (std::size_t i = 0; i < verdict.streams.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(i) + " " + VerdictText(verdict.streams[i].verdict);
    return text.empty() ? "no streams" : text;
}

using Row = std::vector<std::string>;

void PrintText(const std::vector<PresetMediaVerdict>& verdicts, const MediaFile& media) {
    PrintLine("streams of " + media.path + ": " + MediaStreamsText(media));
    std::vector<Row> rows{{"ID", "NAME", "STREAMS", "FIRST REASON"}};
    for (const PresetMediaVerdict& verdict : verdicts)
        rows.push_back({IdOf(*verdict.preset), NameOf(*verdict.preset), StreamsText(verdict), verdict.firstReason});
    PrintTable(rows);
    // The verb follows the number of keepers, not the total: one keeper among three presets gives
    // "1 of 3 presets keeps".
    const auto keeping =
        std::count_if(verdicts.begin(), verdicts.end(), [](const PresetMediaVerdict& v) { return v.keepsFile; });
    PrintLine(std::to_string(keeping) + " of " + Counted(verdicts.size(), "preset") +
              (keeping == 1 ? " keeps" : " keep") + " every stream of " + media.path);
}

// A row for each stream of the preset, then one for each stream of the file it leaves out.
void PrintPresetText(const PresetMediaVerdict& verdict, const MediaFile& media) {
    PrintLine("streams of " + media.path + ": " + MediaStreamsText(media));
    std::vector<Row> rows{{"STREAM", "TYPE", "CODEC", "MEDIA STREAM", "VERDICT", "REASON"}};
    for (std::size_t i = 0; i < verdict.streams.size(); ++i) {
        const Verdict& stream = verdict.streams[i];
        // The first cell is the stream's place in the preset and the fourth its source's index in
        // the file. They can differ, as when preset stream 0 takes file stream 1.
        rows.push_back({std::to_string(i), stream.type, stream.codecId,
                        stream.source == nullptr ? "-" : std::to_string(stream.source->index),
                        VerdictText(stream.verdict), stream.reason});
    }
    // The count explains why the stream found no place: a second audio stream meets a preset that
    // has only one.
    for (const MediaStream* left : verdict.leftOut)
        rows.push_back(
            {"-", left->type, "", std::to_string(left->index), "left out",
             "the preset has " + Counted(verdict.preset->GetStreamCount(left->type), left->type + " stream")});
    PrintTable(rows);
    const std::string preset = "preset " + IdOf(*verdict.preset);
    PrintLine(verdict.keepsFile ? preset + " keeps every stream of " + media.path
                                : preset + " does not keep every stream of " + media.path + ": " + verdict.firstReason);
}

void WriteStream(JsonWriter& writer, unsigned int index, const Verdict& stream) {
    writer.StartObject();
    writer.Key("index");
    writer.Uint(index);
    WriteMemberOrNull(writer, "type", stream.type);
    WriteMemberOrNull(writer, "codecId", stream.codecId);
    writer.Key("mediaStream");
    // The key is written even without a source, so that each stream object has the same members.
    if (stream.source == nullptr)
        writer.Null();
    else
        writer.Int(stream.source->index);
    WriteMemberOrNull(writer, "verdict", VerdictText(stream.verdict));
    WriteMemberOrNull(writer, "reason", stream.reason);
    writer.EndObject();
}

// Keeps the order of the verdicts; with none, the output is an empty array.
void PrintJson(const std::vector<PresetMediaVerdict>& verdicts) {
    JsonOutput output;
    JsonWriter& writer = output.Writer();
    writer.StartArray();
    for (const PresetMediaVerdict& verdict : verdicts) {
        writer.StartObject();
        WritePresetVerdictMembers(writer, verdict);
        writer.EndObject();
    }
    writer.EndArray();
    output.Finish();
}

} // namespace

// Adds one source for each stream, including those with an empty type. Skipping one would shift
// the indexes that PlaceSources shares between the answer and media.streams.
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
    const Conf::SourceLosslessExplanation& answer = verdict.answer;
    // Each preset stream gets its entry here, with type and codec, before PlaceSources fills in
    // those that have a source.
    for (unsigned int i = 0; i < preset.GetStreamCount(); ++i) {
        Verdict stream;
        stream.type = StreamTypeOf(preset.GetStream(i));
        stream.codecId = StreamCodecOf(preset.GetStream(i));
        verdict.streams.push_back(stream);
    }
    PlaceSources(preset, media, answer, verdict);
    verdict.keepsFile = answer.keepsEveryStream;
    // Must come after PlaceSources, since it reads the verdicts, reasons and leftOut set there.
    verdict.firstReason = FirstReason(verdict, media);
    return verdict;
}

void WritePresetVerdictMembers(JsonWriter& writer, const PresetMediaVerdict& verdict) {
    WriteMemberOrNull(writer, "id", IdOf(*verdict.preset));
    WriteMemberOrNull(writer, "name", NameOf(*verdict.preset));
    writer.Key("keepsEveryStream");
    writer.Bool(verdict.keepsFile);
    writer.Key("streams");
    writer.StartArray();
    for (std::size_t i = 0; i < verdict.streams.size(); ++i)
        WriteStream(writer, static_cast<unsigned int>(i), verdict.streams[i]);
    writer.EndArray();
    writer.Key("leftOut");
    writer.StartArray();
    for (const MediaStream* stream : verdict.leftOut)
        writer.Int(stream->index);
    writer.EndArray();
    WriteMemberOrNull(writer, "firstReason", verdict.firstReason);
}

// Streams without a preset type are listed as "other", so the line still accounts for the whole
// file.
std::string MediaStreamsText(const MediaFile& media) {
    std::string text;
    for (const MediaStream& stream : media.streams)
        text += (text.empty() ? "" : ", ") + std::to_string(stream.index) + " " +
                (stream.type.empty() ? std::string("other") : stream.type) + " " + StreamText(stream);
    return text;
}

int PrintLosslessList(const LoadedPresetList& file, const MediaFile& media, bool json) {
    const std::vector<PresetMediaVerdict> verdicts = JudgeAll(file, media);
    if (json)
        PrintJson(verdicts);
    else
        PrintText(verdicts, media);
    // An empty list of presets returns 1, as any_of finds nothing in it.
    const bool any =
        std::any_of(verdicts.begin(), verdicts.end(), [](const PresetMediaVerdict& v) { return v.keepsFile; });
    return any ? 0 : 1;
}

int PrintPresetAgainstMedia(const Conf::IPreset& preset, const MediaFile& media, bool json) {
    const PresetMediaVerdict verdict = JudgePreset(preset, media);
    if (json) {
        JsonOutput output;
        JsonWriter& writer = output.Writer();
        writer.StartObject();
        WritePresetVerdictMembers(writer, verdict);
        writer.EndObject();
        output.Finish();
    } else {
        PrintPresetText(verdict, media);
    }
    return verdict.keepsFile ? 0 : 1;
}

} // namespace Tool
} // namespace Quorin
