/*
 * Tells whether a preset's stream, or a whole preset, keeps its source losslessly, and gives the
 * answer as text or JSON and as the exit status. RunLossless first checks that the arguments make
 * one of the accepted forms, and the later steps rely on that check. Without STREAM the work goes
 * to the printers for whole media files. With it, the source comes from a JSON description or from
 * the matching stream of a probed media file, and Explain compares the two. Bad arguments and
 * unusable input leave as a ToolError, apart from the verdict "not lossless".
 */
#include "tools/commands/LosslessCommand.h"

#include <memory>

#include "Conf/Presets/StreamLosslessExplanation.h"
#include "tools/cli/SharedOptions.h"
#include "tools/cli/ToolError.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/files/LosslessSource.h"
#include "tools/media/MediaLosslessPrinter.h"
#include "tools/media/MediaProbe.h"
#include "tools/output/LosslessErrorText.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

struct LosslessOptions {
    std::string file;
    std::string id;
    Conf::Index stream = 0;
    std::string source;
    std::string media;
    unsigned int mediaStream = 0;
    bool json = false;
    // Stream 0 is a valid choice as well as the default, so the numbers cannot show whether they
    // were given; the count of these options does. CLI11 owns them, and AddLosslessOptions must
    // set both before a run, which uses them without a null test.
    CLI::Option* streamOption = nullptr;
    CLI::Option* mediaStreamOption = nullptr;
};

const char* const kFooter =
    "SOURCE is a JSON object: \"codecId\", \"codecIds\" (an object whose values are\n"
    "further codec ids), \"width\", \"height\". With --media the source is the stream\n"
    "of MOVIE of the same type and order as the preset's stream (its 2nd audio\n"
    "stream for the preset's 2nd audio stream), or stream K with --media-stream.\n"
    "Prints \"lossless\" (exit status 0) or \"not lossless: \" and the reason (exit\n"
    "status 1), then with --media the stream of MOVIE that was compared.\n"
    "ID --media MOVIE without STREAM: a row for each stream of the preset and for\n"
    "each stream of MOVIE it leaves out; exit status 0 when the preset keeps every\n"
    "video, audio and subtitle stream of MOVIE, 1 when not.\n"
    "Without ID: a row for every preset of FILE, the presets that keep every\n"
    "stream of MOVIE first; exit status 0 when one at least does, 1 when none does.\n"
    "A MOVIE that is no media file FFmpeg's libraries read, or has no stream of\n"
    "the type to compare, is an error (exit status 2, one line on stderr).\n"
    "Examples:\n"
    "  quorin-presets lossless examples/presets.json archive_ffv1_flac 0 examples/sources/ffv1_1080p.json\n"
    "  quorin-presets lossless examples/presets.json archive_ffv1_flac 1 --media movie.mkv\n"
    "  quorin-presets lossless examples/presets.json archive_ffv1_flac --media movie.mkv\n"
    "  quorin-presets lossless examples/presets.json --media movie.mkv\n"
    "  quorin-presets lossless examples/presets.json --media movie.mkv --json";

// Returns the error instead of throwing it, so that each caller's `throw` shows where control
// leaves.
ToolError Usage(const std::string& message) { return ToolError("lossless: " + message, ToolError::USAGE); }

// The arguments name one of four forms: ID STREAM SOURCE, ID STREAM --media,
// ID --media, --media alone.
void RequireOneForm(const LosslessOptions& options) {
    // The tests build on each other, so their order matters. Once the first has passed, an ID
    // without --media is known to have a STREAM, which is why the fourth can name options.stream
    // in its message.
    const bool hasId = !options.id.empty();
    const bool hasStream = options.streamOption->count() > 0;
    const bool hasMedia = !options.media.empty();
    if (hasId && !hasStream && !hasMedia)
        throw Usage("give STREAM and SOURCE, or --media MOVIE, to check preset " + options.id);
    if (!options.source.empty() && hasMedia)
        throw Usage("give SOURCE or --media MOVIE, not both");
    if (!hasId && !hasMedia)
        throw Usage("give ID STREAM SOURCE, ID [STREAM] --media MOVIE, or --media MOVIE for every preset");
    if (hasId && options.source.empty() && !hasMedia)
        throw Usage("give SOURCE or --media MOVIE to compare stream " + std::to_string(options.stream) + " with");
    // ID --media MOVIE --media-stream 2 is refused here: without STREAM there is no single stream
    // of the preset to compare stream 2 with.
    if (options.mediaStreamOption->count() > 0 && (!hasStream || !hasMedia))
        throw Usage("--media-stream picks the stream of MOVIE for one preset's STREAM: give ID STREAM --media MOVIE");
    if (options.json && hasStream)
        throw Usage("--json prints the rows of a whole MOVIE: give ID --media MOVIE or --media MOVIE, without STREAM");
}

std::string PresetStreamText(const LosslessOptions& options) {
    return "stream " + std::to_string(options.stream) + " of preset " + options.id;
}

// Must run before anything passes options.stream to GetStream. For a preset of 3 streams the last
// valid index is 2, and the message says "0 to 2". No streams is a case of its own, since count -
// 1 would wrap round for an unsigned 0.
void RequireStream(const LosslessOptions& options, const Conf::IPreset& preset) {
    const unsigned int count = preset.GetStreamCount();
    if (options.stream < count)
        return;
    const std::string streams = count == 0 ? std::string("no streams")
                                : count == 1
                                    ? std::string("1 stream (0)")
                                    : std::to_string(count) + " streams (0 to " + std::to_string(count - 1) + ")";
    throw ToolError(options.file + ": preset " + options.id + " has " + streams + "; there is no stream " +
                    std::to_string(options.stream));
}

// The place of stream `index` among the preset's streams of its type, from 0.
unsigned int OrderOfType(const Conf::IPreset& preset, Conf::Index index, const std::string& type) {
    // The loop stops before `index`, so the stream itself is not counted. In a preset of video,
    // audio, audio, index 2 gives 1: stream 0 is of another type and stream 1 adds one, which
    // makes it the second audio stream.
    unsigned int order = 0;
    for (Conf::Index i = 0; i < index; ++i)
        order += StreamTypeOf(preset.GetStream(i)) == type ? 1 : 0;
    return order;
}

// The result refers into media.streams, so `media` must outlive it. A stream of another type is an
// error and not a "not lossless", because no comparison took place.
const MediaStream& PickedStream(const LosslessOptions& options, const MediaFile& media, const std::string& type) {
    const std::size_t count = media.streams.size();
    if (options.mediaStream >= count)
        throw ToolError(media.path + " has " + Counted(count, "stream") + " (0 to " + std::to_string(count - 1) +
                        "); there is no stream " + std::to_string(options.mediaStream));
    const MediaStream& stream = media.streams[options.mediaStream];
    if (stream.type != type)
        throw ToolError("stream " + std::to_string(stream.index) + " of " + media.path + " is " +
                        (stream.type.empty() ? std::string("neither video, audio nor subtitles") : stream.type) + ", " +
                        PresetStreamText(options) + " is " + type);
    return stream;
}

const MediaStream& MatchingStream(const LosslessOptions& options, const MediaFile& media, const Conf::IPreset& preset) {
    const std::string type = StreamTypeOf(preset.GetStream(options.stream));
    // A stream picked by the user wins, and its place among those of its type is then not looked
    // at; only its type must agree.
    if (options.mediaStreamOption->count() > 0)
        return PickedStream(options, media, type);
    const unsigned int order = OrderOfType(preset, options.stream, type);
    // A preset stream without a type has no counterpart to look for and ends in the error below.
    // So does a type that runs out: the preset's second audio stream has order 1, and a MOVIE with
    // one audio stream has only order 0.
    const MediaStream* stream = type.empty() ? nullptr : NthStreamOfType(media, type, order);
    if (stream == nullptr)
        throw ToolError(media.path + " has " + Counted(StreamsOfType(media, type), type + " stream") +
                        ", none to compare with " + PresetStreamText(options) + " (--media-stream picks one by index)");
    return *stream;
}

// Adds the file, preset and stream to a failure of the library's check, which then ends the
// command as other input errors do. Only Quorin::Exception is translated; other exceptions pass
// through.
Conf::LosslessExplanation Explain(const LosslessOptions& options, const Conf::IPreset& preset,
                                  const Core::Property& source) {
    try {
        return Conf::ExplainStreamLossless(preset, options.stream, source);
    } catch (const Quorin::Exception& e) {
        throw ToolError(options.file + ": preset " + options.id + ", stream " + std::to_string(options.stream) + ": " +
                        CheckErrorText(e, preset.GetStream(options.stream)));
    }
}

// Returns the exit status along with printing, so that a script can tell "not lossless", 1, from
// "lossless", 0, without reading the text.
int PrintVerdict(const Conf::LosslessExplanation& verdict) {
    PrintLine(verdict.lossless ? "lossless" : "not lossless: " + verdict.reason);
    return verdict.lossless ? 0 : 1;
}

int RunLossless(const LosslessOptions& options) {
    // Comes before any file is opened, so a wrong set of arguments is reported even when the files
    // are missing too.
    RequireOneForm(options);
    const LoadedPresetList file = LoadedPresetList::Load(options.file);
    // The form check has ensured --media here, as it is required when there is no ID.
    if (options.id.empty())
        return PrintLosslessList(file, ProbeMediaFile(options.media), options.json);
    // Refers into `file`, which therefore stays a named local until the end of the run.
    const Conf::IPreset& preset = *file.GetPresets()[file.Find(options.id)];
    if (options.streamOption->count() == 0)
        return PrintPresetAgainstMedia(preset, ProbeMediaFile(options.media), options.json);
    RequireStream(options, preset);
    // Without --media the form check guarantees a SOURCE, so the path passed on is not empty.
    if (options.media.empty())
        return PrintVerdict(Explain(options, preset, ReadSourceDescription(options.source)));
    // Kept in a variable because `stream` refers into it and is still used for the last line.
    const MediaFile media = ProbeMediaFile(options.media);
    const MediaStream& stream = MatchingStream(options, media, preset);
    // The status is held back so that the compared stream can be printed after the verdict. If
    // Explain throws, neither line appears.
    const int status = PrintVerdict(Explain(options, preset, SourceOf(stream)));
    PrintLine(StreamLine(media, stream));
    return status;
}

} // namespace

void AddLosslessOptions(CLI::App& command, Registration& registration) {
    auto options = std::make_shared<LosslessOptions>();
    ValueKinds& kinds = registration.kinds;
    AddFileArgument(command, kinds, options->file);
    // Positional arguments are filled in the order they are added, so ID, STREAM and SOURCE must
    // stay in this order. None of the three is marked required, since the accepted forms differ in
    // which they need; RequireOneForm judges the combination after the parse.
    kinds.Declare(command.add_option("ID", options->id, "Id of the preset; without it, every preset against --media"),
                  {ValueKind::Id});
    options->streamOption = kinds.Declare(
        command.add_option(
            "STREAM", options->stream,
            "Index of the preset's stream, from 0 (see 'show'); without it, every stream against --media"),
        {ValueKind::Text});
    kinds.Declare(command.add_option("SOURCE", options->source, "JSON file describing the source stream"),
                  {ValueKind::File});
    kinds.Declare(
        command.add_option("--media", options->media, "Media file whose streams are the sources")->type_name("MOVIE"),
        {ValueKind::File});
    options->mediaStreamOption =
        command.add_option("--media-stream", options->mediaStream, "Index of the stream of MOVIE to compare, from 0")
            ->type_name("K");
    AddJsonFlag(command, options->json,
                "Without STREAM: print JSON, an object for ID or an array of one object per preset");
    command.footer(kFooter);
    BindRun(command, registration, options, RunLossless);
}

} // namespace Tool
} // namespace Quorin
