/*
 * Reads the presets of the given files, keeps those that the tag options select, and prints them
 * as a table, bare ids or a JSON array. CLI11 fills one options object, PrepareList then adjusts
 * its file list, and RunList first gathers everything into a Listed before printing any of it. A
 * file that fails adds no rows but still decides the exit status. The printers share Listed and
 * rely on its file names and presets having the same order.
 */
#include "tools/commands/ListCommand.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

#include "Conf/Presets/PresetSelection.h"
#include "tools/cli/SharedOptions.h"
#include "tools/cli/ToolError.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/output/JsonOutput.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;
using Row = std::vector<std::string>;

struct ListOptions {
    std::vector<std::string> files;
    std::vector<std::string> tags;
    std::vector<std::string> withoutTags;
    bool json = false;
    bool ids = false;
    bool noHeader = false;
};

// An empty list of tags selects every preset.
Presets SelectByTags(const Presets& presets, const ListOptions& options) {
    // The second pass works on the result of the first, so leaving out wins over keeping: with
    // --tag web --without-tag 4k, a preset that has both tags passes the first call and is dropped
    // by the second.
    Presets withTags;
    Conf::SelectPresetsWithTags({options.tags.begin(), options.tags.end()}, presets, withTags);
    Presets selected;
    Conf::SelectPresetsWithoutTags({options.withoutTags.begin(), options.withoutTags.end()}, withTags, selected);
    return selected;
}

// The presets of each file that the options select, and how many each holds.
struct Listed {
    // Parallel to presets: files[i] is the path that presets[i] came from, so both must grow
    // together.
    std::vector<std::string> files; ///< the file of each preset
    Presets presets;
    // Counts the presets before the tags select any, for the "5 of 14" in the count line.
    std::size_t total = 0;
    std::size_t read = 0; ///< files read
    int status = 0;       ///< the worst of the files' troubles
};

// As grep does, a file that cannot be read or is refused is named on stderr
// and the others are still listed; the command then exits 2.
Listed SelectFromFiles(const ListOptions& options) {
    Listed listed;
    for (const std::string& path : options.files) {
        try {
            const LoadedPresetList file = LoadedPresetList::Load(path);
            // The loaded file goes out of scope at the end of each pass, while the selected
            // elements are printed after the loop, so they must be able to outlive it.
            for (const auto& preset : SelectByTags(file.GetPresets(), options)) {
                listed.files.push_back(path);
                listed.presets.push_back(preset);
            }
            listed.total += file.GetPresets().size();
            ++listed.read;
        } catch (const ToolError& error) {
            PrintFailure(error);
            // The highest status is kept, so a later file that loads well cannot hide an earlier
            // failure.
            listed.status = std::max(listed.status, error.Status());
        }
    }
    return listed;
}

// With several files, as grep names them, each row starts with its file.
// The count is for a person: a script that reads the rows never sees it.
void PrintPresetTable(const Listed& listed, bool named, bool header) {
    std::vector<Row> rows{{"ID", "NAME", "CONTAINER", "STREAMS", "TAGS"}};
    for (std::size_t i = 0; i < listed.presets.size(); ++i) {
        const IPreset& preset = *listed.presets[i];
        rows.push_back(
            {IdOf(preset), NameOf(preset), ContainerOf(preset), StreamsSummary(preset), Join(TagsOf(preset), ", ")});
        // The file name goes in front of a finished row here and in front of the heading below;
        // both need the same condition, or the columns would no longer line up.
        if (named)
            rows.back().insert(rows.back().begin(), listed.files[i]);
    }
    if (named)
        rows.front().insert(rows.front().begin(), "FILE");
    // When no file could be read the heading goes too, and standard output stays empty. A file
    // that was read but has no selected preset still gets its heading.
    if (!header || listed.read == 0)
        rows.erase(rows.begin());
    if (!rows.empty())
        PrintTable(rows);
    // With 14 presets read and 5 shown the line starts with "5 of "; when all 14 are shown that
    // part is left out.
    const std::size_t shown = listed.presets.size();
    if (isatty(STDOUT_FILENO) == 1 && listed.read != 0)
        PrintLine((shown != listed.total ? std::to_string(shown) + " of " : "") + Counted(listed.total, "preset"));
}

void PrintPresetIds(const Listed& listed) {
    for (const auto& preset : listed.presets)
        PrintLine(IdOf(*preset));
}

// The index written is the preset's own stream number, from 0, which is also what "lossless" takes
// as STREAM.
void WriteStreams(JsonWriter& writer, const IPreset& preset) {
    writer.Key("streams");
    writer.StartArray();
    for (unsigned int i = 0; i < preset.GetStreamCount(); ++i) {
        writer.StartObject();
        writer.Key("index");
        writer.Uint(i);
        WriteMember(writer, "type", StreamTypeOf(preset.GetStream(i)));
        WriteMemberOrNull(writer, "codecId", StreamCodecOf(preset.GetStream(i)));
        writer.EndObject();
    }
    writer.EndArray();
}

// A null `file` leaves the "file" member out altogether, rather than writing it as null.
void WritePreset(JsonWriter& writer, const IPreset& preset, const std::string* file) {
    writer.StartObject();
    if (file != nullptr)
        WriteMember(writer, "file", *file);
    WriteMember(writer, "id", IdOf(preset));
    WriteMember(writer, "name", NameOf(preset));
    WriteMemberOrNull(writer, "baseId", BaseIdOf(preset));
    WriteMember(writer, "container", ContainerOf(preset));
    WriteMember(writer, "extension", ExtensionOf(preset));
    WriteStreams(writer, preset);
    writer.Key("tags");
    writer.StartArray();
    for (const std::string& tag : TagsOf(preset))
        WriteString(writer, tag);
    writer.EndArray();
    writer.EndObject();
}

// The array is opened and closed whatever was selected, so a script gets an empty array when there
// are no presets, even if no file could be read.
void PrintPresetJson(const Listed& listed, bool named) {
    JsonOutput output;
    output.Writer().StartArray();
    for (std::size_t i = 0; i < listed.presets.size(); ++i)
        WritePreset(output.Writer(), *listed.presets[i], named ? &listed.files[i] : nullptr);
    output.Writer().EndArray();
    output.Finish();
}

int RunList(const ListOptions& options) {
    const Listed listed = SelectFromFiles(options);
    // Depends on the files asked for, not on those read: with two files of which one fails, the
    // rows still name their file, and the output keeps its shape.
    const bool named = options.files.size() > 1;
    if (options.json)
        PrintPresetJson(listed, named);
    else if (options.ids)
        PrintPresetIds(listed);
    else
        PrintPresetTable(listed, named, !options.noHeader);
    return listed.status;
}

void PrepareList(ListOptions& options) { TakeStandardInput(options.files); }

} // namespace

void AddListOptions(CLI::App& command, Registration& registration) {
    // CLI11 writes into these fields during the parse, after this function has returned, so the
    // options live on the heap and are shared with the bound run.
    auto options = std::make_shared<ListOptions>();
    ValueKinds& kinds = registration.kinds;
    AddFileArguments(command, kinds, options->files);
    // A vector option of CLI11 otherwise takes the arguments that follow as further values: in
    // "--tag web my-presets.json" the file would be read as a second tag. One value for each --tag
    // prevents that.
    kinds.Declare(
        command.add_option("--tag", options->tags, "Keep only presets with this tag; repeat it to ask for several")
            ->allow_extra_args(false),
        {ValueKind::Tag});
    kinds.Declare(
        command.add_option("--without-tag", options->withoutTags, "Leave out presets with this tag; repeatable")
            ->allow_extra_args(false),
        {ValueKind::Tag});
    CLI::Option* json = AddJsonFlag(
        command, options->json, "Print a JSON array, one object per preset (with its \"file\" when there are several)");
    // The exclusions make CLI11 refuse the flags together, so the order in which RunList tests
    // json and ids decides nothing.
    CLI::Option* ids =
        command.add_flag("--ids", options->ids, "Print only the ids, one a line, for a script")->excludes(json);
    command.add_flag("--no-header", options->noHeader, "Leave out the table's heading")->excludes(json)->excludes(ids);
    command.footer("The count line (\"5 of 14 presets\") follows the table on a terminal only.\n"
                   "Examples:\n  quorin-presets list examples/presets.json\n"
                   "  quorin-presets list examples/presets.json my-presets.json --tag web\n"
                   "  cat examples/presets.json | quorin-presets list -\n"
                   "  quorin-presets list examples/presets.json --tag web --without-tag 4k\n"
                   "  quorin-presets list examples/presets.json --tag audio --json\n"
                   "  quorin-presets list examples/presets.json --tag archive --ids");
    BindRun(command, registration, options, PrepareList, RunList);
}

} // namespace Tool
} // namespace Quorin
