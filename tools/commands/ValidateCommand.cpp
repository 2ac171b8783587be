/*
 * Checks preset files and reports the findings as text, as JSON or through the exit status alone.
 * For each path RunValidate reads the file, gathers the FFmpeg findings if asked, and passes both
 * to PrintText, WriteJson or a silent sink. These go through Lint, which merges the two sources
 * and counts them in a Tally; only a refused document in text form is handled by PrintText itself.
 * The tally sets the exit status, and a ToolError on one path leaves the remaining paths to be
 * checked.
 */
#include "tools/commands/ValidateCommand.h"

#include <limits>
#include <memory>

#include "Conf/Presets/ExceptionText.h"
#include "tools/check/FfmpegLint.h"
#include "tools/check/PresetLint.h"
#include "tools/cli/SharedOptions.h"
#include "tools/cli/ToolError.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/output/JsonOutput.h"
#include "tools/output/LibraryText.h"
#include "tools/output/PlaceText.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/TerminalText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

struct ValidateOptions {
    std::vector<std::string> files;
    bool json = false;
    // Not bound to an option of this command: the prepare step copies it from the parent app's
    // --verbose.
    bool verbose = false;
    bool ffmpeg = false;
    bool quiet = false;
};

// What a load refused: a byte-order mark said as such (the parser sees only
// an invalid value), else the frame error with the parser's place.
LintFinding Refusal(const LoadedPresetList& file) {
    LintFinding finding;
    if (StartsWithByteOrderMark(file.Bytes())) {
        finding.line = 1;
        finding.column = 1;
        finding.message = "the file starts with a byte-order mark (EF BB BF), which the library does not read: "
                          "save it as UTF-8 without one";
    } else {
        finding.line = file.Report().line;
        finding.column = file.Report().column;
        finding.message = RefusalText(file.Report());
    }
    // Set in both cases, so the library's own words stay available beside the byte-order mark
    // message.
    finding.libraryMessage = DescribeRefusal(file.Report());
    return finding;
}

std::string Place(const LintFinding& finding) {
    const std::string place = LineColumnText(finding.line, finding.column);
    if (finding.element)
        return ElementPlaceText(*finding.element, place) + ": ";
    return finding.line == 0 ? "" : place + ": ";
}

std::string FindingText(const LintFinding& finding, bool verbose) {
    std::string text = Place(finding) + (finding.warning ? "warning: " : "") + finding.message;
    // The library's reason is left out when it equals the message, so that a line never says the
    // same thing twice.
    if (verbose && !finding.libraryMessage.empty() && finding.libraryMessage != finding.message)
        text += " (the library: " + finding.libraryMessage + ")";
    return text;
}

// What a file's findings came to, counted as they go out.
struct Tally {
    // Includes the warnings: one error and two warnings give findings 3 and warnings 2. A file
    // with warnings alone therefore still counts as having something to report.
    std::size_t findings = 0;
    std::size_t warnings = 0;

    void Count(const LintFinding& finding) {
        ++findings;
        warnings += finding.warning ? 1 : 0;
    }
};

// With --ffmpeg, what this machine's FFmpeg cannot write, in the order of
// the file; asked before anything of the file is printed, since it may fail.
std::vector<LintFinding> Unusable(const ValidateOptions& options, const LoadedPresetList& file) {
    // A refused document has no presets to ask FFmpeg about, and its refusal is to stand alone.
    if (!options.ffmpeg || file.Report().refused)
        return {};
    std::vector<LintFinding> unusable = LintForThisFfmpeg(file);
    // Lint walks this list once from front to back, so it must be sorted by offset. The stable
    // sort keeps findings at one offset in the order they were made.
    std::stable_sort(unusable.begin(), unusable.end(),
                     [](const LintFinding& a, const LintFinding& b) { return a.offset < b.offset; });
    return unusable;
}

// The findings of a refused document are its refusal alone. The `unusable`
// join the lint's in the order of the file, after the lint's at one place.
Tally Lint(const LoadedPresetList& file, const std::vector<LintFinding>& unusable, const LintSink& give) {
    Tally tally;
    // Index of the first unusable finding not yet given; it only moves forward, so each one goes
    // out once.
    std::size_t next = 0;
    const auto giveUnusableBefore = [&](std::size_t offset) {
        // The strict comparison puts the lint's finding first at equal offsets. With unusable at
        // 10 and 40 and lint at 10 and 30, the order is lint 10, unusable 10, lint 30, unusable
        // 40. This relies on the lint giving its findings in rising order of offset.
        for (; next < unusable.size() && unusable[next].offset < offset; ++next) {
            tally.Count(unusable[next]);
            give(unusable[next]);
        }
    };
    const LintSink counted = [&](const LintFinding& finding) {
        giveUnusableBefore(finding.offset);
        tally.Count(finding);
        give(finding);
    };
    if (file.Report().refused)
        counted(Refusal(file));
    else
        LintPresetList(file, counted);
    // Gives what lies behind the last lint finding, or the whole list when the lint found nothing.
    giveUnusableBefore(std::numeric_limits<std::size_t>::max());
    return tally;
}

// Every line holds text of the file: names, values, the path itself.
Tally PrintText(const ValidateOptions& options, const LoadedPresetList& file,
                const std::vector<LintFinding>& unusable) {
    const std::string& path = file.Path();
    if (file.Report().refused) {
        // The frame error carries its place in its text already.
        const LintFinding refusal = Refusal(file);
        // The byte-order mark message has no place in it, so FindingText adds 1:1 and, with
        // --verbose, the library's reason. Other refusals are printed bare, with or without
        // --verbose.
        PrintLine(path + ": " +
                  (StartsWithByteOrderMark(file.Bytes()) ? FindingText(refusal, options.verbose) : refusal.message));
        PrintLine(path + ": refused as a whole, no preset loaded");
        // One finding and no warnings, counted by hand because this path bypasses Lint; it makes
        // the exit status at least 1.
        return {1, 0};
    }
    const Tally tally = Lint(file, unusable, [&](const LintFinding& finding) {
        PrintLine(path + ": " + FindingText(finding, options.verbose));
    });
    const std::size_t skipped = file.Report().skipped.size();
    // The warnings part is dropped when there are none, while the skipped count is always written,
    // as "none" for zero.
    PrintLine(path + ": " + Counted(file.GetPresets().size(), "preset") + " loaded, " +
              (skipped == 0 ? std::string("none") : std::to_string(skipped)) + " skipped" +
              (tally.warnings == 0 ? std::string() : ", " + Counted(tally.warnings, "warning")));
    return tally;
}

void WriteFinding(JsonWriter& writer, const LintFinding& finding) {
    writer.StartObject();
    writer.Key("severity");
    writer.String(finding.warning ? "warning" : "error");
    writer.Key("line");
    finding.line == 0 ? writer.Null() : writer.Uint64(finding.line);
    writer.Key("column");
    // Tests the line, not the column: the two form one place and are null together.
    finding.line == 0 ? writer.Null() : writer.Uint64(finding.column);
    writer.Key("element");
    finding.element ? writer.Uint64(*finding.element) : writer.Null();
    writer.Key("message");
    WriteString(writer, finding.message);
    // The key is absent, not null or empty, when the library gave no reason.
    if (!finding.libraryMessage.empty()) {
        writer.Key("libraryMessage");
        WriteString(writer, finding.libraryMessage);
    }
    writer.EndObject();
}

// The count of warnings follows the problems, which are written as they are found.
Tally WriteJson(JsonOutput& output, const LoadedPresetList& file, const std::vector<LintFinding>& unusable) {
    JsonWriter& writer = output.Writer();
    writer.StartObject();
    writer.Key("file");
    WriteString(writer, file.Path());
    writer.Key("refused");
    writer.Bool(file.Report().refused);
    writer.Key("loaded");
    writer.Uint64(file.GetPresets().size());
    writer.Key("skipped");
    writer.Uint64(file.Report().skipped.size());
    writer.Key("problems");
    writer.StartArray();
    // The loaded and skipped counts above come from the load itself, whereas the warnings are
    // known only once Lint has returned, so they have to follow the array.
    const Tally tally = Lint(file, unusable, [&](const LintFinding& finding) {
        WriteFinding(writer, finding);
        output.Flush();
    });
    writer.EndArray();
    writer.Key("warnings");
    writer.Uint64(tally.warnings);
    writer.EndObject();
    return tally;
}

// The text of each file as it is checked, and the JSON too: one object for
// one file, an array of them for several. A file that cannot be read is
// named on stderr and the others are still checked, as grep does.
int RunValidate(const ValidateOptions& options) {
    JsonOutput output;
    // Decided by the number of paths, not by how many can be read: two unreadable files still give
    // an empty array, and the opening and closing brackets always match.
    const bool several = options.files.size() > 1;
    if (options.json && several)
        output.Writer().StartArray();
    int status = 0;
    for (const std::string& path : options.files) {
        try {
            // A refused document comes back as a file whose report says so and becomes a finding;
            // only a ToolError leads to the catch below.
            const LoadedPresetList file = LoadedPresetList::Read(path);
            // Has to run before WriteJson opens its object: a ToolError after that point would
            // leave the object unclosed inside the array.
            const std::vector<LintFinding> unusable = Unusable(options, file);
            Tally tally;
            if (options.json)
                tally = WriteJson(output, file, unusable);
            else if (options.quiet)
                tally = Lint(file, unusable, [](const LintFinding&) {});
            else
                tally = PrintText(options, file, unusable);
            // The status only rises: findings in the first file give 1, an unreadable second file
            // raises it to 2, and a clean third one leaves it there.
            status = std::max(status, tally.findings == 0 ? 0 : 1);
        } catch (const ToolError& error) {
            PrintFailure(error);
            status = std::max(status, error.Status());
        }
    }
    if (options.json && several)
        output.Writer().EndArray();
    if (options.json)
        output.Finish();
    return status;
}

const char* const kFooter =
    "Prints one line per element that the load skips and per warning, each with its line and\n"
    "column, or why the whole document is refused, then a summary. Warnings name what loads\n"
    "but is almost always a mistake: two presets with one id, a stream type that is not one\n"
    "of the four or is missing, a key of the wrong case or a few edits from one the library\n"
    "reads (\"videocodec\", \"audioCodc\", \"tag\"), a value that the library compares of the\n"
    "wrong case or a few edits from the one it compares with (\"bitrateMode\": \"Auto\",\n"
    "\"multipass\": \"onepass\"), each with \"did you mean\", a container the configuration\n"
    "library does not know, bytes that are not UTF-8, a file of zero bytes. The keys of a\n"
    "skipped element are looked at too.\n"
    "With --verbose, a skipped element's line also gives the library's own reason.\n"
    "With --ffmpeg, also a warning at each preset that this machine's FFmpeg cannot write:\n"
    "a codec it has no encoder for, a container it has no muxer for, a codec the container\n"
    "cannot hold, as FFmpeg answers (\"unusable here: no encoder 'libfdk_aac' in this build of\n"
    "FFmpeg (stream 1, audio)\"). Nothing is ever replaced by another encoder or container.\n"
    "Exit status 0 when there is nothing to report, 1 when there is anything (warnings\n"
    "included, or a refused document), 2 when a file cannot be read (the others are\n"
    "still checked).\n"
    "With --json: {\"file\", \"refused\", \"loaded\", \"skipped\", \"problems\", \"warnings\"}, each\n"
    "problem with \"severity\" (\"error\" or \"warning\"), \"line\", \"column\", \"element\" (its index\n"
    "in \"presets\", or null), \"message\" and, for a skipped element, \"libraryMessage\".\n"
    "Examples:\n  quorin-presets validate examples/presets.json\n"
    "  quorin-presets validate my-presets.json --json\n"
    "  quorin-presets validate my-presets.json --ffmpeg\n"
    "  quorin-presets validate *.json\n"
    "  quorin-presets validate -q my-presets.json && echo clean";

} // namespace

void AddValidateOptions(CLI::App& command, Registration& registration) {
    // The parser writes into these fields after this function has returned; the callback that
    // BindRun sets holds a copy of the pointer and so keeps them alive.
    auto options = std::make_shared<ValidateOptions>();
    AddFileArguments(command, registration.kinds, options->files);
    CLI::Option* json = AddJsonFlag(command, options->json,
                                    "Print the findings as one JSON object, or an array of them for several files");
    // Quiet and JSON contradict each other, so giving both is a usage error.
    AddQuietFlag(command, options->quiet,
                 "Print nothing but the files that cannot be read; the exit status says the rest")
        ->excludes(json);
    command.add_flag("--ffmpeg", options->ffmpeg,
                     "Also ask this machine's FFmpeg whether it can write each preset: an encoder for each "
                     "codec, a muxer for the container, a container that holds each codec");
    command.footer(kFooter);
    // The command must already be attached to its parent here. The parent is held by reference and
    // has to outlive the parsing.
    const CLI::App& app = *command.get_parent();
    const auto prepare = [&app](ValidateOptions& parsed) {
        TakeStandardInput(parsed.files);
        // Looked up only once the command has been parsed, so --verbose may be added to the parent
        // after this function runs. The lookup throws if the parent has no such option.
        parsed.verbose = app.get_option("--verbose")->count() > 0;
    };
    BindRun(command, registration, options, prepare, RunValidate);
}

} // namespace Tool
} // namespace Quorin
