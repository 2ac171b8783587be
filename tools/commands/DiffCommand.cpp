/*
 * Compares two preset files, or two presets of one file, and reports the outcome in the exit
 * status. The parser gathers one list of words; PrepareDiff completes a lone word with standard
 * input, and RunDiff then picks the comparison by the number of words, two or three. Either way
 * the comparison yields a set of changes, which is printed as JSON, as text or not at all, and
 * whose Empty() alone decides between status 0 and 1.
 */
#include "tools/commands/DiffCommand.h"

#include <memory>

#include "tools/cli/SharedOptions.h"
#include "tools/diff/Comparison.h"
#include "tools/diff/DiffJson.h"
#include "tools/diff/DiffText.h"
#include "tools/diff/IndexedFile.h"
#include "tools/files/LoadedPresetList.h"

namespace Quorin {
namespace Tool {

namespace {

// Filled by the parser and read when the command runs, after AddDiffOptions has returned, which is
// why it is held by a shared pointer.
struct DiffOptions {
    // One to three words as parsed, two or three once PrepareDiff has run.
    std::vector<std::string> arguments;
    bool json = false;
    bool quiet = false;
};

// As diff and cmp: nothing printed when there is no difference; with
// --quiet, the status alone.
int DiffFiles(const std::string& pathA, const std::string& pathB, const DiffOptions& options) {
    const IndexedFile a(pathA);
    const IndexedFile b(pathB);
    const FileChanges changes = CompareFiles(a, b);
    // The JSON printer is called even when nothing differs, so a script gets an object to read in
    // both cases.
    if (options.json)
        PrintFileChangesJson(changes);
    else if (!options.quiet)
        PrintFileChanges(changes);
    return changes.Empty() ? 0 : 1;
}

int DiffPresets(const std::string& path, const std::string& idA, const std::string& idB, const DiffOptions& options) {
    // Both ids are looked up in a single load, so the two presets come from the same state of the
    // file.
    const LoadedPresetList file = LoadedPresetList::Load(path);
    const auto& a = file.GetPresets()[file.Find(idA)];
    const auto& b = file.GetPresets()[file.Find(idB)];
    const PresetChanges changes = ComparePresets(*a, *b);
    if (options.json)
        PrintPresetChangesJson(changes);
    else if (!options.quiet)
        PrintChanges(changes, "");
    return changes.Empty() ? 0 : 1;
}

int RunDiff(const DiffOptions& options) {
    const std::vector<std::string>& arguments = options.arguments;
    // The parser accepts one to three words and PrepareDiff makes two out of one, so whatever is
    // not two here is three; the access to arguments[2] below relies on that.
    if (arguments.size() == 2)
        return DiffFiles(arguments[0], arguments[1], options);
    return DiffPresets(arguments[0], arguments[1], arguments[2], options);
}

// The statuses and the JSON described here are those of DiffFiles and DiffPresets and their
// printers; a change to one needs the same change to the other.
const char* const kFooter =
    "Of two files, names the presets added, removed, renamed (a new id whose base id is\n"
    "the old one) and changed, with one line per setting that differs: both values, a\n"
    "double with the digits that tell it apart, and the kinds when only the kind changed\n"
    "(2.0 and 2). As diff and cmp do, prints nothing when there is no difference.\n"
    "Exit status 0 when there is no difference, 1 when there is one, 2 when a file\n"
    "cannot be read or is refused. Where an id repeats, its presets are matched in\n"
    "their order (the second \"a\" of A with the second \"a\" of B), and a later one is\n"
    "named with its place among them (\"the 2nd preset with this id\").\n"
    "With --json: {\"same\", \"added\", \"removed\", \"renamed\", \"changed\", \"reordered\"} for\n"
    "two files, each preset with \"id\", \"name\" and \"occurrence\" (1 for the first of its\n"
    "id); {\"same\", \"changes\"} for two presets; each change has \"path\", \"before\",\n"
    "\"after\" (null where missing), \"beforeKind\", \"afterKind\", \"onlyKindChanged\".\n"
    "Examples:\n  quorin-presets diff old.json new.json\n"
    "  quorin-presets diff examples/presets.json web_h264_720p web_h264_1080p\n"
    "  quorin-presets diff old.json new.json --json\n"
    "  quorin-presets diff -q old.json new.json || echo changed";

// As cmp: one file is compared with standard input, when that is no terminal.
void PrepareDiff(DiffOptions& options) {
    // The parser's own minimum is 1, so that "diff old.json" can read its second file from a pipe;
    // the minimum of 2 on a terminal has to be enforced here.
    if (options.arguments.size() == 1 && !IsStandardInputPiped())
        throw CLI::ArgumentMismatch::AtLeast("ARGUMENTS", 2, 1);
    // Standard input becomes B: "old.json" alone turns into "old.json", "-", so what was added is
    // what the piped list has and old.json lacks.
    if (options.arguments.size() == 1)
        options.arguments.push_back("-");
}

} // namespace

void AddDiffOptions(CLI::App& command, Registration& registration) {
    auto options = std::make_shared<DiffOptions>();
    // One list of words that reads "A B" or "FILE ID1 ID2".
    registration.kinds.Declare(command.add_option("ARGUMENTS", options->arguments, "A B, or FILE ID1 ID2")
                                   ->required()
                                   ->expected(1, 3)
                                   ->option_text("A B | FILE ID1 ID2"),
                               {ValueKind::File, ValueKind::FileOrId, ValueKind::Id});
    // Declared before --quiet, which needs the option to exclude it. The exclusion works in both
    // directions, so the order on the command line does not matter.
    CLI::Option* json = AddJsonFlag(command, options->json, "Print the differences as one JSON object");
    AddQuietFlag(command, options->quiet, "Print nothing; the exit status says whether they differ")->excludes(json);
    command.footer(kFooter);
    // PrepareDiff has to come before RunDiff, which would otherwise read past the end of a list of
    // one word.
    BindRun(command, registration, options, PrepareDiff, RunDiff);
}

} // namespace Tool
} // namespace Quorin
