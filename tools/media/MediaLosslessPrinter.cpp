/*
 * Prints lossless verdicts that JudgePreset has worked out, for a whole preset list or for one
 * preset, as a table or as JSON. PrintLosslessList gathers its verdicts through JudgeAll, while
 * PrintPresetAgainstMedia judges its one preset directly. Both JSON forms go through
 * WritePresetVerdictMembers, so a preset's object has the same members in each. The verdicts are
 * read only through pointers to the presets and media streams, which must stay alive until
 * printing is done.
 */
#include "tools/media/MediaLosslessPrinter.h"

#include <algorithm>

#include "tools/output/PresetFacts.h"
#include "tools/output/TerminalText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Verdict = PresetStreamVerdict;

// These words appear in the tables and as the "verdict" value in the JSON, so scripts that read
// the JSON depend on them.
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

// Each verdict keeps the address of its preset, so the list must outlive the vector returned.
std::vector<PresetMediaVerdict> JudgeAll(const LoadedPresetList& file, const MediaFile& media) {
    std::vector<PresetMediaVerdict> verdicts;
    for (const auto& preset : file.GetPresets())
        verdicts.push_back(JudgePreset(*preset, media));
    // Moves the presets that keep the file to the front without reordering either group: fail,
    // keep, fail, keep becomes the second, fourth, first and third.
    std::stable_partition(verdicts.begin(), verdicts.end(), [](const PresetMediaVerdict& v) { return v.keepsFile; });
    return verdicts;
}

// A preset with three streams might give "0 lossless, 1 not lossless, 2 no source"; one without
// streams gives "no streams" rather than an empty cell.
std::string StreamsText(const PresetMediaVerdict& verdict) {
    std::string text;
    for (std::size_t i = 0; i < verdict.streams.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(i) + " " + VerdictText(verdict.streams[i].verdict);
    return text.empty() ? "no streams" : text;
}

using Row = std::vector<std::string>;

// Prints the file's streams first, as the rows name only the preset's side except where a reason
// mentions the file.
void PrintText(const std::vector<PresetMediaVerdict>& verdicts, const MediaFile& media) {
    PrintLine("streams of " + media.path + ": " + MediaStreamsText(media));
    std::vector<Row> rows{{"ID", "NAME", "STREAMS", "FIRST REASON"}};
    for (const PresetMediaVerdict& verdict : verdicts)
        rows.push_back({IdOf(*verdict.preset), NameOf(*verdict.preset), StreamsText(verdict), verdict.firstReason});
    PrintTable(rows);
    const auto keeping =
        std::count_if(verdicts.begin(), verdicts.end(), [](const PresetMediaVerdict& v) { return v.keepsFile; });
    // Singular only for exactly one keeper, so zero reads "0 of 3 presets keep".
    PrintLine(std::to_string(keeping) + " of " + Counted(verdicts.size(), "preset") +
              (keeping == 1 ? " keeps" : " keep") + " every stream of " + media.path);
}

// A row for each stream of the preset, then one for each stream of the file it leaves out.
void PrintPresetText(const PresetMediaVerdict& verdict, const MediaFile& media) {
    PrintLine("streams of " + media.path + ": " + MediaStreamsText(media));
    std::vector<Row> rows{{"STREAM", "TYPE", "CODEC", "MEDIA STREAM", "VERDICT", "REASON"}};
    for (std::size_t i = 0; i < verdict.streams.size(); ++i) {
        const Verdict& stream = verdict.streams[i];
        // A dash marks a preset stream that takes nothing from the file. Cells must follow the
        // order of the header row above.
        rows.push_back({std::to_string(i), stream.type, stream.codecId,
                        stream.source == nullptr ? "-" : std::to_string(stream.source->index),
                        VerdictText(stream.verdict), stream.reason});
    }
    // These rows have no preset stream, hence the dash in the first column. GetStreamCount counts
    // only streams of the left-out type, so the reason can read "the preset has 1 audio stream".
    for (const MediaStream* left : verdict.leftOut)
        rows.push_back(
            {"-", left->type, "", std::to_string(left->index), "left out",
             "the preset has " + Counted(verdict.preset->GetStreamCount(left->type), left->type + " stream")});
    PrintTable(rows);
    const std::string preset = "preset " + IdOf(*verdict.preset);
    PrintLine(verdict.keepsFile ? preset + " keeps every stream of " + media.path
                                : preset + " does not keep every stream of " + media.path + ": " + verdict.firstReason);
}

// index is the place in the preset, while "mediaStream" is the index in the file, or null when the
// preset stream has no source.
void WriteStream(JsonWriter& writer, unsigned int index, const Verdict& stream) {
    writer.StartObject();
    writer.Key("index");
    writer.Uint(index);
    WriteMemberOrNull(writer, "type", stream.type);
    WriteMemberOrNull(writer, "codecId", stream.codecId);
    writer.Key("mediaStream");
    if (stream.source == nullptr)
        writer.Null();
    else
        writer.Int(stream.source->index);
    WriteMemberOrNull(writer, "verdict", VerdictText(stream.verdict));
    WriteMemberOrNull(writer, "reason", stream.reason);
    writer.EndObject();
}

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
    // Finish comes last, once the array is closed and the document is complete.
    output.Finish();
}

} // namespace

void WritePresetVerdictMembers(JsonWriter& writer, const PresetMediaVerdict& verdict) {
    WriteMemberOrNull(writer, "id", IdOf(*verdict.preset));
    WriteMemberOrNull(writer, "name", NameOf(*verdict.preset));
    writer.Key("keepsEveryStream");
    writer.Bool(verdict.keepsFile);
    writer.Key("streams");
    writer.StartArray();
    // The loop position becomes the "index" member, so verdict.streams must stay in preset order.
    for (std::size_t i = 0; i < verdict.streams.size(); ++i)
        WriteStream(writer, static_cast<unsigned int>(i), verdict.streams[i]);
    writer.EndArray();
    writer.Key("leftOut");
    writer.StartArray();
    // Only the file's indexes are written; what those streams are is not repeated in the JSON.
    for (const MediaStream* stream : verdict.leftOut)
        writer.Int(stream->index);
    writer.EndArray();
    WriteMemberOrNull(writer, "firstReason", verdict.firstReason);
}

// Uses each stream's own index rather than its position, so the numbers agree with the "MEDIA
// STREAM" column and "leftOut".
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
    // Asked of the verdicts, not of the output, so the table and the JSON return the same result.
    // With no presets the result is 1.
    const bool any =
        std::any_of(verdicts.begin(), verdicts.end(), [](const PresetMediaVerdict& v) { return v.keepsFile; });
    return any ? 0 : 1;
}

int PrintPresetAgainstMedia(const Conf::IPreset& preset, const MediaFile& media, bool json) {
    const PresetMediaVerdict verdict = JudgePreset(preset, media);
    // Writes a single object, not an array of one as PrintLosslessList would.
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
