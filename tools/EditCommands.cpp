#include "tools/EditCommands.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_set>

#include "tools/FileBytes.h"
#include "tools/FileEdit.h"
#include "tools/LoadReportText.h"
#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"
#include "tools/SharedOptions.h"
#include "tools/TerminalText.h"
#include "tools/ToolError.h"
#include "tools/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

struct EditOptions {
    std::string file;
    std::string id;               ///< of a command that changes one preset
    std::vector<std::string> ids; ///< the presets to change
    std::string name;
    std::vector<std::string> add;
    std::vector<std::string> remove;
    bool force = false;
};

struct FormatOptions {
    std::vector<std::string> files; ///< several only with --check
    std::string file;
    std::string output;
    bool force = false;
    bool check = false;
};

struct ImportOptions {
    std::string file;
    std::string other;
    bool replace = false;
    bool force = false;
};

using Change = std::string (*)(const EditOptions&, FileEdit&, std::size_t index, const std::string& id);

// Locks and loads the file once, applies `change` to the preset of each of
// the options' ids, saves once and prints what `change` answered. Every id
// is looked up before anything changes: one that is missing leaves the file
// as it was.
int Edit(const EditOptions& options, Change change) {
    FileEdit edit(options.file, options.force);
    std::vector<std::size_t> indexes;
    for (const std::string& id : options.ids)
        indexes.push_back(edit.File().Find(id));
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < indexes.size(); ++i)
        messages.push_back(change(options, edit, indexes[i], options.ids[i]));
    edit.Save();
    for (const std::string& message : messages)
        PrintLine(message);
    return 0;
}

void RequireFreeId(const PresetFile& file, const IPreset& preset, std::size_t except) {
    if (file.HasId(IdOf(preset), except))
        throw ToolError(file.Path() + ": the name \"" + NameOf(preset) + "\" gives the id " + IdOf(preset) +
                        ", which another preset of the file has; nothing was changed");
}

// The name a preset has already would give it a new id derived from it; the
// preset stays as it is instead.
std::string Rename(const EditOptions& options, FileEdit& edit, std::size_t index, const std::string& id) {
    IPreset& preset = *edit.File().GetPresets()[index];
    if (NameOf(preset) == options.name)
        return id + ": already named \"" + options.name + "\"; nothing was changed";
    edit.RequireKept(index);
    preset.SetName(options.name);
    RequireFreeId(edit.File(), preset, index);
    edit.Replace(index, preset);
    return "renamed " + id + " to " + IdOf(preset) + " (\"" + options.name + "\")";
}

// Tags that the preset has already, or lacks already, leave its element as it is.
std::string Retag(const EditOptions& options, FileEdit& edit, std::size_t index, const std::string& id) {
    edit.RequireKept(index);
    IPreset& preset = *edit.File().GetPresets()[index];
    const auto before = TagsOf(preset);
    for (const std::string& tag : options.add)
        preset.AddTag(tag);
    for (const std::string& tag : options.remove)
        preset.RemoveTag(tag);
    if (TagsOf(preset) != before)
        edit.Replace(index, preset);
    const std::string tags = Join(TagsOf(preset), ", ");
    return id + ": tags " + (tags.empty() ? "(none)" : tags);
}

std::string Remove(const EditOptions&, FileEdit& edit, std::size_t index, const std::string& id) {
    const std::string name = NameOf(*edit.File().GetPresets()[index]);
    edit.Remove(index);
    return "removed " + id + " (\"" + name + "\")";
}

// The library's clone starts without tags; a copy made here keeps them. What
// the original holds that the library does not keep, the copy would lack.
std::string Clone(const EditOptions& options, FileEdit& edit, std::size_t index, const std::string& id) {
    edit.RequireKept(index);
    const IPreset& original = *edit.File().GetPresets()[index];
    const auto copy = original.Clone();
    copy->SetName(options.name);
    RequireFreeId(edit.File(), *copy, PresetFile::NONE);
    for (const std::string& tag : TagsOf(original))
        copy->AddTag(tag);
    edit.InsertAfter(index, *copy);
    return "cloned " + id + " as " + IdOf(*copy) + " (\"" + options.name + "\")";
}

void PrintFormatted(const std::string& target, bool wrote, std::size_t presets) {
    if (wrote)
        PrintLine(target + ": written in the library's layout (" + Counted(presets, "preset") + ")");
    else
        PrintLine(target + ": already in the library's layout, not changed");
}

// As gofmt -l: the name of a file that a format would change, and nothing
// changed; a file whose load skipped elements is not in the layout either.
int CheckFormat(const PresetFile& file) {
    file.RequireLoaded();
    const bool formatted = file.Report().skipped.empty() && file.IsFormatted();
    if (!formatted)
        PrintLine(file.Path());
    return formatted ? 0 : 1;
}

// OUT that names FILE, by any spelling or another of its names, is FILE
// edited in place: under its lock and change check, as a file with several
// names is.
bool IsInPlace(const FormatOptions& options) {
    return options.output.empty() || (options.output == options.file && !IsStandardStream(options.file)) ||
           IsSameFile(options.file, options.output);
}

// Each file in turn, as gofmt -l: one that cannot be read is named on
// stderr and the others are still checked; the status is the worst.
int CheckFormats(const std::vector<std::string>& files) {
    int status = 0;
    for (const std::string& path : files) {
        try {
            status = std::max(status, CheckFormat(PresetFile::Read(path)));
        } catch (const ToolError& error) {
            PrintFailure(error);
            status = std::max(status, error.Status());
        }
    }
    return status;
}

int RunFormat(const FormatOptions& options) {
    if (options.check)
        return CheckFormats(options.files);
    if (IsInPlace(options)) {
        const std::string& target = options.output.empty() ? options.file : options.output;
        FileEdit edit(options.file, options.force, target, FileEdit::Scope::WholeFile);
        edit.File().RequireAllKept(options.force);
        PrintFormatted(target, edit.SaveFormatted(), edit.File().GetPresets().size());
        return 0;
    }
    const PresetFile file = PresetFile::Read(options.file);
    file.RequireComplete(options.force);
    file.NoteDropped();
    file.RequireAllKept(options.force);
    // Standard output carries the document, and nothing else.
    const bool inPlace = IsWrittenInPlace(options.output);
    const bool wrote = file.Save(options.output);
    if (!inPlace)
        PrintFormatted(options.output, wrote, file.GetPresets().size());
    return 0;
}

// What an import took and left out of OTHER.
struct ImportCount {
    std::size_t taken = 0;
    std::vector<std::string> held;     // ids that FILE holds, without --replace
    std::vector<std::string> repeated; // ids that stand earlier in OTHER
};

// Adds the presets of `other` that the file has no id of, or replaces those
// it has with `replace`. Of several presets of one id in `other`, the first
// is the one taken, as a lookup by id finds it.
ImportCount Merge(FileEdit& edit, const PresetFile& other, const ImportOptions& options) {
    const auto index = edit.File().IdIndex();
    std::unordered_set<std::string> seen;
    ImportCount count;
    for (std::size_t i = 0; i < other.GetPresets().size(); ++i) {
        const IPreset& preset = *other.GetPresets()[i];
        const std::string id = IdOf(preset);
        const auto existing = index.find(id);
        if (!seen.insert(id).second) {
            count.repeated.push_back(id);
            continue;
        }
        if (existing != index.end() && !options.replace) {
            count.held.push_back(id);
            continue;
        }
        other.RequireKept(i, options.force);
        if (existing != index.end())
            edit.Replace(existing->second, preset);
        else
            edit.InsertAfter(PresetFile::NONE, preset);
        ++count.taken;
    }
    return count;
}

// `reason` follows "whose id" or "whose ids": the singular form, then the plural.
void PrintLeftOut(const std::vector<std::string>& ids, const std::string& one, const std::string& many,
                  const std::string& hint) {
    if (ids.empty())
        return;
    PrintErrorLine("left out " + Counted(ids.size(), "preset") +
                   (ids.size() == 1 ? " whose id " + one : " whose ids " + many) + ": " +
                   Join({ids.begin(), ids.end()}, ", ") + hint);
}

int RunImport(const ImportOptions& options) {
    FileEdit edit(options.file, options.force);
    const PresetFile other = PresetFile::Read(options.other);
    other.RequireLoaded();
    for (const Conf::SkippedPreset& skipped : other.Report().skipped)
        PrintErrorLine(options.other + ": " + SkippedText(skipped));
    const ImportCount count = Merge(edit, other, options);
    edit.Save();
    PrintLine(options.file + ": imported " + std::to_string(count.taken) + " of the " +
              std::to_string(other.GetPresets().size()) + " presets of " + options.other);
    const std::string held = options.file + " already holds";
    PrintLeftOut(count.held, held, held, " (--replace replaces them)");
    PrintLeftOut(count.repeated, "stands earlier in " + options.other, "stand earlier in " + options.other, "");
    return 0;
}

// Two of one id would change one preset twice.
void RequireDistinctIds(const EditOptions& options) {
    std::unordered_set<std::string> seen;
    for (const std::string& id : options.ids)
        if (!seen.insert(id).second)
            throw CLI::ValidationError("the id " + id + " is given twice");
}

// With `severalIds`, ID takes one id or more, all changed in one edit.
// NOLINTNEXTLINE(readability-function-size): one registration for every edit command, which differ in these
CLI::App* AddEdit(CLI::App& app, Action& action, const std::string& name, const std::string& description,
                  const std::shared_ptr<EditOptions>& options, Change change, bool severalIds,
                  void (*check)(const EditOptions&) = nullptr) {
    CLI::App* command = app.add_subcommand(name, description);
    AddEditedFileArgument(*command, options->file);
    if (severalIds)
        command->add_option("ID", options->ids, "Ids of the presets, changed in one edit of the file")->required();
    else
        command->add_option("ID", options->id, "Id of the preset")->required();
    AddForceFlag(*command, options->force);
    command->callback([options, change, check, severalIds, &action] {
        if (!severalIds)
            options->ids = {options->id};
        RequireDistinctIds(*options);
        if (check != nullptr)
            check(*options);
        action = [options, change] { return Edit(*options, change); };
    });
    return command;
}

// The library would take a blank name; no person means one.
void RequireName(const EditOptions& options) {
    if (std::all_of(options.name.begin(), options.name.end(), [](unsigned char c) { return std::isspace(c) != 0; }))
        throw CLI::ValidationError("NAME is " + std::string(options.name.empty() ? "empty" : "blank") +
                                   ": a preset needs a name");
}

void AddRename(CLI::App& app, Action& action) {
    auto rename = std::make_shared<EditOptions>();
    AddEdit(app, action, "rename", "Give a preset a new name, and with it the id derived from the name", rename, Rename,
            false, RequireName)
        ->footer("Example:\n  quorin-presets rename my-presets.json web_h264_720p \"Web 720p (small)\"")
        ->add_option("NAME", rename->name, "The new name")
        ->required();
}

void AddClone(CLI::App& app, Action& action) {
    auto clone = std::make_shared<EditOptions>();
    AddEdit(app, action, "clone", "Copy a preset under a new name (and id), right after the original", clone, Clone,
            false, RequireName)
        ->footer("Example:\n  quorin-presets clone my-presets.json web_h264_720p \"Web 720p for the intranet\"")
        ->add_option("NAME", clone->name, "Name of the copy")
        ->required();
}

void RequireTagChange(const EditOptions& options) {
    if (options.add.empty() && options.remove.empty())
        throw CLI::ValidationError("give at least one --add or --remove");
    if (std::find(options.add.begin(), options.add.end(), "") != options.add.end())
        throw CLI::ValidationError("--add '' is no tag: a tag needs at least one character");
}

void AddTagAndRemove(CLI::App& app, Action& action) {
    auto tag = std::make_shared<EditOptions>();
    CLI::App* command =
        AddEdit(app, action, "tag", "Add tags to presets or remove them", tag, Retag, true, RequireTagChange);
    command->add_option("--add", tag->add, "Tag to add; repeatable")->allow_extra_args(false);
    command->add_option("--remove", tag->remove, "Tag to remove; repeatable, applied after --add")
        ->allow_extra_args(false);
    command->footer("Examples:\n  quorin-presets tag my-presets.json web_h264_720p --add mobile --remove 4k\n"
                    "  quorin-presets tag my-presets.json web_h264_720p web_h264_1080p --add web");
    auto remove = std::make_shared<EditOptions>();
    AddEdit(app, action, "remove", "Remove presets", remove, Remove, true)
        ->footer("Examples:\n  quorin-presets remove my-presets.json web_h264_720p\n"
                 "  quorin-presets remove my-presets.json web_h264_720p web_h264_1080p");
}

void AddFormat(CLI::App& app, Action& action) {
    auto options = std::make_shared<FormatOptions>();
    CLI::App* format = app.add_subcommand("format", "Rewrite a file in the library's layout (in place by default)");
    AddFileArguments(*format, options->files);
    CLI::Option* output = AddOutputOption(*format, options->output);
    format
        ->add_flag("--check", options->check,
                   "Change nothing; print each FILE that is not in the library's layout, and exit 1 if any is")
        ->excludes(output);
    AddForceFlag(*format, options->force);
    format->footer("Examples:\n  quorin-presets format my-presets.json\n"
                   "  quorin-presets format --check *.json\n"
                   "  quorin-presets format hand-edited.json -o clean.json\n"
                   "  curl -s https://example.com/presets.json | quorin-presets format - -o -");
    format->callback([options, &action] {
        TakeStandardInput(options->files);
        if (options->files.size() > 1 && !options->check)
            throw CLI::ValidationError("FILE", "format rewrites one FILE; --check checks several");
        options->file = options->files.front();
        // As a filter: standard input in, the formatted list out.
        if (IsStandardStream(options->file) && options->output.empty() && !options->check)
            options->output = "-";
        action = [options] { return RunFormat(*options); };
    });
}

void AddImport(CLI::App& app, Action& action) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command = app.add_subcommand("import", "Add the presets of another file; ids FILE holds are left out");
    AddEditedFileArgument(*command, options->file);
    command->add_option("OTHER", options->other, "File whose presets are added; - reads standard input")->required();
    command->add_flag("--replace", options->replace, "Replace the presets of FILE whose ids OTHER holds");
    AddForceFlag(*command, options->force);
    command->footer("What is left out, ids FILE holds and elements of OTHER that could not be loaded, is\n"
                    "named on stderr; the exit status is 0 once FILE is written.\n"
                    "Example:\n  quorin-presets import my-presets.json examples/presets.json");
    command->callback([options, &action] { action = [options] { return RunImport(*options); }; });
}

} // namespace

void AddEditCommands(CLI::App& app, Action& action) {
    AddFormat(app, action);
    AddRename(app, action);
    AddTagAndRemove(app, action);
    AddClone(app, action);
    AddImport(app, action);
}

} // namespace Tool
} // namespace Quorin
