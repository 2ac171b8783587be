/*
 * Ranks the presets of a list by how many streams of a media file they keep, or, with --derive,
 * hands the work to DeriveFittingPreset. RunFit first refuses option combinations that make no
 * sense, then loads the list and probes the media file. Ranked builds one PresetFit per preset and
 * sorts them; the table or the JSON array is printed from that order, and the exit status is taken
 * from the same results.
 */
#include "tools/commands/FitCommand.h"

#include <algorithm>
#include <memory>

#include "tools/cli/SharedOptions.h"
#include "tools/cli/ToolError.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/media/FitDerive.h"
#include "tools/media/MediaLosslessPrinter.h"
#include "tools/media/MediaProbe.h"
#include "tools/media/PresetFit.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/TerminalText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::SourceStreamFate;

// Lives behind a shared pointer, because the parser fills it and RunFit reads it after
// AddFitOptions has returned.
struct FitOptions {
    std::string file;
    std::string media;
    // The id of the preset to copy; empty means that the ranking is wanted.
    std::string derive;
    std::string name;
    bool json = false;
    // The parser's own record of --name, which tells a name that was not given from one given as
    // empty; the string above cannot. AddFitOptions must set it, as RunFit uses it without a null
    // check.
    CLI::Option* nameOption = nullptr;
};

// Those that keep the whole file first, then by the number of streams kept,
// each group in the list's order.
std::vector<PresetFit> Ranked(const LoadedPresetList& file, const MediaFile& media) {
    std::vector<PresetFit> fits;
    for (const auto& preset : file.GetPresets())
        fits.push_back(FitOf(*preset, media));
    // The sort must be stable to keep the list's order among equals. With P keeping 2 of 3
    // streams, Q all 3, R 1 and S 2, the order becomes Q, P, S, R: P stays ahead of S because it
    // came first in the list.
    std::stable_sort(fits.begin(), fits.end(), [](const PresetFit& a, const PresetFit& b) {
        return a.fits != b.fits ? a.fits : a.kept > b.kept;
    });
    return fits;
}

// Shared by the summary line and the exit status, so the two cannot disagree.
std::size_t Fitting(const std::vector<PresetFit>& fits) {
    return static_cast<std::size_t>(std::count_if(fits.begin(), fits.end(), [](const PresetFit& f) { return f.fits; }));
}

void PrintText(const std::vector<PresetFit>& fits, const MediaFile& media) {
    PrintLine("streams of " + media.path + ": " + MediaStreamsText(media));
    std::vector<std::vector<std::string>> rows{{"RANK", "ID", "NAME", "CONTAINER", "KEPT", "FIRST STREAM NOT KEPT"}};
    for (std::size_t i = 0; i < fits.size(); ++i) {
        const PresetFit& fit = fits[i];
        // The cells must follow the order of the header row above. The rank is the position in the
        // sorted list, counted from 1.
        rows.push_back({std::to_string(i + 1), IdOf(*fit.lossless.preset), NameOf(*fit.lossless.preset), fit.container,
                        std::to_string(fit.kept) + " of " + std::to_string(fit.streams.size()), fit.firstReason});
    }
    PrintTable(rows);
    const std::size_t fitting = Fitting(fits);
    // The verb follows the number of fitting presets, not the total: 1 of 5 "keeps", 0 or 2 of 5
    // "keep".
    PrintLine(std::to_string(fitting) + " of " + Counted(fits.size(), "preset") + (fitting == 1 ? " keeps" : " keep") +
              " every stream of " + media.path);
}

// Three answers need three JSON values: true for Yes, null for CannotTell and false for the rest,
// so a script can tell a refusal from an unknown.
void WriteHolds(JsonWriter& writer, ContainerAnswer holds) {
    writer.Key("containerHolds");
    if (holds == ContainerAnswer::CannotTell)
        writer.Null();
    else
        writer.Bool(holds == ContainerAnswer::Yes);
}

// Writes one complete object, a single value after each key, so it can be called only where the
// writer expects a value, as inside the "streams" array.
void WriteStream(JsonWriter& writer, const StreamFit& stream) {
    writer.StartObject();
    writer.Key("mediaStream");
    writer.Int(stream.stream->index);
    WriteMemberOrNull(writer, "type", stream.stream->type);
    WriteMemberOrNull(writer, "codecId", stream.stream->codecId);
    writer.Key("presetStream");
    // A stream that is not taken has no counterpart in the preset, so null is written instead of a
    // number that would read as a real stream.
    if (stream.verdict.fate == SourceStreamFate::NotTaken)
        writer.Null();
    else
        writer.Uint(stream.verdict.presetStream);
    // This is the fate of the stream alone, whatever the container does. A stream may be "kept"
    // here and still have "kept" false below, when the container cannot hold its codec.
    WriteMemberOrNull(writer, "check", FateText(stream.verdict.fate));
    WriteHolds(writer, stream.holds);
    writer.Key("kept");
    writer.Bool(stream.kept);
    WriteMemberOrNull(writer, "reason", stream.reason);
    writer.EndObject();
}

// The rank comes from the caller, since it depends on the place in the sorted list and not on the
// fit itself.
void WriteFit(JsonWriter& writer, std::size_t rank, const PresetFit& fit) {
    writer.StartObject();
    writer.Key("rank");
    writer.Uint64(rank);
    WriteMemberOrNull(writer, "id", IdOf(*fit.lossless.preset));
    WriteMemberOrNull(writer, "name", NameOf(*fit.lossless.preset));
    WriteMemberOrNull(writer, "container", fit.container);
    WriteMemberOrNull(writer, "muxer", fit.muxer);
    writer.Key("keepsEveryStream");
    writer.Bool(fit.fits);
    writer.Key("kept");
    writer.Uint64(fit.kept);
    writer.Key("streams");
    writer.StartArray();
    for (const StreamFit& stream : fit.streams)
        WriteStream(writer, stream);
    writer.EndArray();
    WriteMemberOrNull(writer, "firstReason", fit.firstReason);
    writer.EndObject();
}

// A list without presets still prints a valid document, the empty array.
void PrintJson(const std::vector<PresetFit>& fits) {
    JsonOutput output;
    JsonWriter& writer = output.Writer();
    writer.StartArray();
    for (std::size_t i = 0; i < fits.size(); ++i)
        WriteFit(writer, i + 1, fits[i]);
    writer.EndArray();
    // Comes last, once the outer array is closed and the document is complete.
    output.Finish();
}

// The option checks come before any file is opened, so a refused combination has touched neither
// FILE nor MOVIE. They are made here because they depend on several options together.
int RunFit(const FitOptions& options) {
    // Asks the parser's count and not whether the name is empty, so that --name "" without
    // --derive is refused as well.
    if (options.nameOption->count() > 0 && options.derive.empty())
        throw ToolError("fit: --name names the preset --derive ID writes: give --derive ID", ToolError::USAGE);
    if (options.json && !options.derive.empty())
        throw ToolError("fit: --json prints the ranking; --derive writes a preset and prints one line",
                        ToolError::USAGE);
    if (!options.derive.empty() && options.file == "-")
        throw ToolError("fit: --derive writes FILE in place: give a file, not standard input", ToolError::USAGE);
    // The values go in the order list, media file, preset id, name; the name is empty when --name
    // was not given. The exit status is then that of the derivation, and nothing below runs.
    if (!options.derive.empty())
        return DeriveFittingPreset({options.file, options.media, options.derive, options.name});
    // The fits reach their presets and media streams through pointers. The list and the media file
    // are therefore locals declared before the fits, and so outlive them through the printing.
    const LoadedPresetList file = LoadedPresetList::Load(options.file);
    const MediaFile media = ProbeMediaFile(options.media);
    const std::vector<PresetFit> fits = Ranked(file, media);
    if (options.json)
        PrintJson(fits);
    else
        PrintText(fits, media);
    // One fitting preset is enough for 0. A list without presets gives 1, as nothing in it keeps
    // the streams.
    return Fitting(fits) > 0 ? 0 : 1;
}

// The JSON keys listed here are written by WriteFit and WriteStream, and the order of the ranking
// is made by Ranked; keep the text in step with them.
const char* const kFooter =
    "Ranks every preset of FILE by what it does to the streams of MOVIE: first the\n"
    "presets that keep every video, audio and subtitle stream of MOVIE (each copied\n"
    "unchanged, as 'lossless' answers, into a container that FFmpeg says can hold\n"
    "its codec; where FFmpeg cannot tell, as for mpegts, the stream counts as held),\n"
    "then the others by the number of streams they keep, each group in the list's\n"
    "order. A row per preset, with the first stream of MOVIE it does not keep and why.\n"
    "Exit status 0 when one preset at least keeps every stream, 1 when none does, 2\n"
    "for a FILE or MOVIE that cannot be read.\n"
    "With --json: an array, one object per preset in rank order: \"rank\", \"id\",\n"
    "\"name\", \"container\", \"muxer\" (FFmpeg's name of it), \"keepsEveryStream\",\n"
    "\"kept\", \"streams\" (each stream of MOVIE: \"mediaStream\", \"type\", \"codecId\",\n"
    "\"presetStream\", \"check\" (kept, changed, not taken, error), \"containerHolds\"\n"
    "(true, false, or null where FFmpeg cannot tell), \"kept\", \"reason\"), \"firstReason\".\n"
    "With --derive ID: instead of the ranking, adds to FILE right after preset ID a\n"
    "copy of it whose streams copy those of MOVIE (the source's codec; no resize,\n"
    "frame-rate or resample filter; a bitrate mode and passes the check accepts; a\n"
    "new stream for each stream of MOVIE that ID has none for), named NAME or\n"
    "\"<ID's name> (copies MOVIE)\", its id made from the name, with ID's tags. Every\n"
    "other byte of FILE stays. Exit status 1, FILE unchanged, when the copy would\n"
    "still not keep every stream: a codec the container cannot hold (a container of\n"
    "its kind that holds them is named), an image container, a subtitle stream.\n"
    "Examples:\n"
    "  quorin-presets fit examples/presets.json --media movie.mkv\n"
    "  quorin-presets fit examples/presets.json --media movie.mkv --json\n"
    "  quorin-presets fit my-presets.json --media movie.mkv --derive web_h264_720p --name \"Web copy\"";

} // namespace

void AddFitOptions(CLI::App& command, Registration& registration) {
    auto options = std::make_shared<FitOptions>();
    // This form of FILE is required, so no preparing step fills it in later: standard input is
    // read only when "-" is typed.
    AddFileArgument(command, registration.kinds, options->file);
    registration.kinds.Declare(
        command.add_option("--media", options->media, "Media file whose streams the presets should keep")
            ->type_name("MOVIE")
            ->required(),
        {ValueKind::File});
    AddJsonFlag(command, options->json, "Print a JSON array, one object per preset in rank order");
    command
        .add_option("--derive", options->derive,
                    "Add to FILE, after preset ID, a copy of it that keeps every stream of MOVIE")
        ->type_name("ID");
    // The option is stored while the command is being registered, ahead of any parsing, so RunFit
    // can ask it for its count.
    options->nameOption =
        command.add_option("--name", options->name, "Name of the preset --derive adds (its id comes from it)");
    command.footer(kFooter);
    BindRun(command, registration, options, RunFit);
}

} // namespace Tool
} // namespace Quorin
