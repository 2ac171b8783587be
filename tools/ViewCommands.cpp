/*
 * Registers the `list` and `show` subcommands, which load a preset file and print either its
 * presets, narrowed by tags, or a single one picked by id. Parsing does none of that work: a
 * subcommand's callback only stores a closure in the caller's `action`, and calling it later loads
 * the file, prints to standard output and returns 0. The parsed options are shared between the
 * parser's bindings and that closure. Both commands print plain text unless `--json` is given.
 */
#include "tools/ViewCommands.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Conf/Presets/TagSelector.h"
#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"
#include "tools/TerminalText.h"
#include "tools/ToolError.h"
#include "tools/TreePrinter.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;
using Row = std::vector<std::string>;

struct ListOptions {
    std::string file;
    std::vector<std::string> tags;
    std::vector<std::string> withoutTags;
    bool json = false;
};

struct ShowOptions {
    std::string file;
    std::string id;
    bool json = false;
};

// Narrows in two passes: first to the presets with the wanted tags, then, out of those, to the
// ones without the unwanted tags. An empty tag list skips its pass, so with neither option the
// whole list comes back.
Presets SelectByTags(const Presets& presets, const ListOptions& options) {
    Conf::ITagSelector::Items items(presets.begin(), presets.end());
    auto selector = Conf::TagSelector::Create();
    // `items` is both the input and the place for the result, so the input goes in as a temporary
    // copy that stays whole while `items` is rewritten.
    if (!options.tags.empty())
        selector->SelectItemsWithTags({options.tags.begin(), options.tags.end()}, Conf::ITagSelector::Items(items),
                                      items);
    if (!options.withoutTags.empty())
        selector->SelectItemsWithoutTags({options.withoutTags.begin(), options.withoutTags.end()},
                                         Conf::ITagSelector::Items(items), items);
    Presets selected;
    for (const auto& item : items)
        selected.emplace_back(const_cast<IPreset*>(dynamic_cast<const IPreset*>(item.get())));
    return selected;
}

// Cells hold escaped text, aligned by the columns a terminal gives them.
void PrintTable(const std::vector<Row>& rows) {
    // The first row sets the number of columns: there must be at least one row, and none may have
    // more cells than the first.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const Row& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    for (const Row& row : rows) {
        std::string line;
        // The last cell is not padded; the others get their column's width plus two. With a widest
        // ID of 14 columns, NAME starts after 16.
        for (std::size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? PaddedTo(row[i], widths[i] + 2) : row[i];
        // An empty last cell leaves the padding of the cell before it at the end of the line,
        // which is cut here. For a line of spaces alone the search gives npos, and npos + 1 is 0,
        // so the line becomes empty.
        std::cout << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
    }
}

// `total` is the count before the tags were applied: with 3 presets left of 12, the closing line
// puts "3 of " before the count of 12. The header row is there even when nothing was selected, as
// PrintTable needs a first row.
void PrintPresetTable(const Presets& presets, std::size_t total) {
    std::vector<Row> rows{{"ID", "NAME", "CONTAINER", "STREAMS", "TAGS"}};
    for (const auto& preset : presets)
        rows.push_back({Escaped(IdOf(*preset)), Escaped(NameOf(*preset)), Escaped(ContainerOf(*preset)),
                        Escaped(StreamsSummary(*preset)), Escaped(Join(TagsOf(*preset), ", "))});
    PrintTable(rows);
    if (presets.size() != total)
        std::cout << presets.size() << " of ";
    std::cout << Counted(total, "preset") << '\n';
}

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Lets a reader of the JSON tell a missing value from a text by its type. The length is passed
// along, so a text with a zero byte inside is not cut short.
void WriteTextOrNull(JsonWriter& writer, const std::string& text) {
    if (text.empty())
        writer.Null();
    else
        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// Needs an open object in the writer, since a key is only valid there.
void WriteMember(JsonWriter& writer, const char* key, const std::string& text) {
    writer.Key(key);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

void WriteStreams(JsonWriter& writer, const IPreset& preset) {
    writer.Key("streams");
    writer.StartArray();
    for (unsigned int i = 0; i < preset.GetStreamCount(); ++i) {
        writer.StartObject();
        writer.Key("index");
        writer.Uint(i);
        WriteMember(writer, "type", StreamTypeOf(preset.GetStream(i)));
        writer.Key("codecId");
        WriteTextOrNull(writer, StreamCodecOf(preset.GetStream(i)));
        writer.EndObject();
    }
    writer.EndArray();
}

// Only `baseId` and a stream's `codecId` turn into null when empty; the other texts are written as
// "", so their members keep one type.
void WritePreset(JsonWriter& writer, const IPreset& preset) {
    writer.StartObject();
    WriteMember(writer, "id", IdOf(preset));
    WriteMember(writer, "name", NameOf(preset));
    writer.Key("baseId");
    WriteTextOrNull(writer, BaseIdOf(preset));
    WriteMember(writer, "container", ContainerOf(preset));
    WriteMember(writer, "extension", ExtensionOf(preset));
    WriteStreams(writer, preset);
    writer.Key("tags");
    writer.StartArray();
    for (const std::string& tag : TagsOf(preset))
        writer.String(tag.c_str(), static_cast<rapidjson::SizeType>(tag.size()));
    writer.EndArray();
    writer.EndObject();
}

// Builds the whole array in memory first, because TerminalJson works on finished text. An empty
// selection still prints an array, so the output stays valid JSON.
void PrintPresetJson(const Presets& presets) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    for (const auto& preset : presets)
        WritePreset(writer, *preset);
    writer.EndArray();
    std::cout << TerminalJson(buffer.GetString()) << '\n';
}

int RunList(const ListOptions& options) {
    const PresetFile file = PresetFile::Load(options.file);
    const Presets selected = SelectByTags(file.GetPresets(), options);
    if (options.json)
        PrintPresetJson(selected);
    else
        PrintPresetTable(selected, file.GetPresets().size());
    return 0;
}

void PrintTags(const IPreset& preset) { std::cout << "tags: " << Escaped(Join(TagsOf(preset), ", ")) << '\n'; }

int RunShow(const ShowOptions& options) {
    const PresetFile file = PresetFile::Load(options.file);
    const auto& preset = file.GetPresets()[file.Find(options.id)];
    if (options.json) {
        std::cout << TerminalJson(PresetFile::ElementText(*preset)) << '\n';
        return 0;
    }
    // The tags are taken out of the tree and printed after it, joined on a single line.
    PrintPresetTree(TreeWithoutTags(*preset), std::cout);
    PrintTags(*preset);
    return 0;
}

void AddList(CLI::App& app, Action& action) {
    // The parser writes into these fields after this function has returned, so they live on the
    // heap; the callback and the action each hold a share that keeps them alive.
    auto options = std::make_shared<ListOptions>();
    CLI::App* list = app.add_subcommand("list", "List the presets of a file: id, name, container, streams, tags");
    list->add_option("FILE", options->file, "Preset list file")->required();
    // A vector option would otherwise go on taking the words after it: in `list --tag web
    // presets.json` the file name would become a second tag. One value for each use leaves it to
    // FILE.
    list->add_option("--tag", options->tags, "Keep only presets with this tag; repeat it to ask for several")
        ->allow_extra_args(false);
    list->add_option("--without-tag", options->withoutTags, "Leave out presets with this tag; repeatable")
        ->allow_extra_args(false);
    list->add_flag("--json", options->json, "Print a JSON array, one object per preset");
    list->footer("Examples:\n  quorin-presets list examples/presets.json\n"
                 "  quorin-presets list examples/presets.json --tag web --without-tag 4k\n"
                 "  quorin-presets list examples/presets.json --tag audio --json");
    // `action` is captured by reference and assigned during parsing, so it must outlive the parse.
    // The inner closure copies only the pointer to the options.
    list->callback([options, &action] { action = [options] { return RunList(*options); }; });
}

void AddShow(CLI::App& app, Action& action) {
    auto options = std::make_shared<ShowOptions>();
    CLI::App* show = app.add_subcommand("show", "Print one preset's whole tree");
    show->add_option("FILE", options->file, "Preset list file")->required();
    show->add_option("ID", options->id, "Id of the preset")->required();
    show->add_flag("--json", options->json, "Print the preset as the file stores it");
    show->footer("Example:\n  quorin-presets show examples/presets.json web_h264_720p");
    show->callback([options, &action] { action = [options] { return RunShow(*options); }; });
}

} // namespace

// `action` keeps the value it had if the command line names neither subcommand.
void AddViewCommands(CLI::App& app, Action& action) {
    AddList(app, action);
    AddShow(app, action);
}

} // namespace Tool
} // namespace Quorin
