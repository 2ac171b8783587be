#include "tools/EditCommands.h"

#include <iostream>
#include <memory>
#include <unordered_set>

#include "tools/FileBytes.h"
#include "tools/FileEdit.h"
#include "tools/LoadReportText.h"
#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"
#include "tools/TerminalText.h"
#include "tools/ToolError.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

const char* const kForceHelp =
    "Rewrite the file even though some of its presets could not be loaded (they are dropped)";

struct EditOptions {
    std::string file;
    std::string id;
    std::string name;
    std::vector<std::string> add;
    std::vector<std::string> remove;
    bool force = false;
};

struct FormatOptions {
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

using Change = std::function<std::string(FileEdit& edit, std::size_t index)>;

// Locks and loads the file, applies `change` to the preset with the options'
// id, saves and prints what `change` answered.
int Edit(const EditOptions& options, const Change& change) {
    FileEdit edit(options.file, options.force);
    const std::string message = change(edit, edit.File().Find(options.id));
    edit.Save();
    std::cout << message << '\n';
    return 0;
}

void RequireFreeId(const PresetFile& file, const IPreset& preset, std::size_t except) {
    if (file.HasId(IdOf(preset), except))
        throw ToolError(file.Path() + ": the name \"" + NameOf(preset) + "\" gives the id " + IdOf(preset) +
                        ", which another preset of the file has; nothing was changed");
}

std::string Rename(const EditOptions& options, FileEdit& edit, std::size_t index) {
    edit.RequireKept(index);
    IPreset& preset = *edit.File().GetPresets()[index];
    preset.SetName(options.name);
    RequireFreeId(edit.File(), preset, index);
    edit.Replace(index, preset);
    return "renamed " + Escaped(options.id) + " to " + Escaped(IdOf(preset)) + " (\"" + Escaped(options.name) + "\")";
}

std::string Retag(const EditOptions& options, FileEdit& edit, std::size_t index) {
    edit.RequireKept(index);
    IPreset& preset = *edit.File().GetPresets()[index];
    for (const std::string& tag : options.add)
        preset.AddTag(tag);
    for (const std::string& tag : options.remove)
        preset.RemoveTag(tag);
    edit.Replace(index, preset);
    const std::string tags = Join(TagsOf(preset), ", ");
    return Escaped(options.id) + ": tags " + (tags.empty() ? "(none)" : Escaped(tags));
}

std::string Remove(const EditOptions& options, FileEdit& edit, std::size_t index) {
    const std::string name = NameOf(*edit.File().GetPresets()[index]);
    edit.Remove(index);
    return "removed " + Escaped(options.id) + " (\"" + Escaped(name) + "\")";
}

// The library's clone starts without tags; a copy made here keeps them. What
// the original holds that the library does not keep, the copy would lack.
std::string Clone(const EditOptions& options, FileEdit& edit, std::size_t index) {
    edit.RequireKept(index);
    const IPreset& original = *edit.File().GetPresets()[index];
    const auto copy = original.Clone();
    copy->SetName(options.name);
    RequireFreeId(edit.File(), *copy, PresetFile::NONE);
    for (const std::string& tag : TagsOf(original))
        copy->AddTag(tag);
    edit.InsertAfter(index, *copy);
    return "cloned " + Escaped(options.id) + " as " + Escaped(IdOf(*copy)) + " (\"" + Escaped(options.name) + "\")";
}

void PrintFormatted(const std::string& target, bool wrote, std::size_t presets) {
    if (wrote)
        std::cout << Escaped(target) << ": written in the library's layout (" << Counted(presets, "preset") << ")\n";
    else
        std::cout << Escaped(target) << ": already in the library's layout, not changed\n";
}

// As gofmt -l: the name of a file that a format would change, and nothing
// changed; a file whose load skipped elements is not in the layout either.
int CheckFormat(const PresetFile& file) {
    file.RequireLoaded();
    const bool formatted = file.Report().skipped.empty() && file.Text() == file.Bytes();
    if (!formatted)
        std::cout << Escaped(file.Path()) << '\n';
    return formatted ? 0 : 1;
}

int RunFormat(const FormatOptions& options) {
    if (options.check)
        return CheckFormat(PresetFile::Read(options.file));
    if (options.output.empty() || (options.output == options.file && !IsStandardStream(options.file))) {
        FileEdit edit(options.file, options.force);
        edit.File().RequireAllKept(options.force);
        PrintFormatted(options.file, edit.Save(edit.File().Text()), edit.File().GetPresets().size());
        return 0;
    }
    const PresetFile file = PresetFile::Read(options.file);
    file.RequireComplete(options.force);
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
    std::cerr << "left out " << Counted(ids.size(), "preset")
              << (ids.size() == 1 ? " whose id " + one : " whose ids " + many) << ": "
              << Escaped(Join({ids.begin(), ids.end()}, ", ")) << hint << '\n';
}

int RunImport(const ImportOptions& options) {
    FileEdit edit(options.file, options.force);
    const PresetFile other = PresetFile::Read(options.other);
    other.RequireLoaded();
    for (const Conf::SkippedPreset& skipped : other.Report().skipped)
        std::cerr << Escaped(options.other) << ": " << SkippedText(skipped) << '\n';
    const ImportCount count = Merge(edit, other, options);
    edit.Save();
    std::cout << Escaped(options.file) << ": imported " << count.taken << " of the " << other.GetPresets().size()
              << " presets of " << Escaped(options.other) << '\n';
    const std::string fileName = Escaped(options.file);
    const std::string otherName = Escaped(options.other);
    PrintLeftOut(count.held, fileName + " already holds", fileName + " already holds", " (--replace replaces them)");
    PrintLeftOut(count.repeated, "stands earlier in " + otherName, "stand earlier in " + otherName, "");
    return 0;
}

CLI::App* AddEdit(CLI::App& app, Action& action, const std::string& name, const std::string& description,
                  const std::shared_ptr<EditOptions>& options,
                  std::string (*change)(const EditOptions&, FileEdit&, std::size_t),
                  void (*check)(const EditOptions&) = nullptr) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("FILE", options->file, "Preset list file, changed in place")->required();
    command->add_option("ID", options->id, "Id of the preset")->required();
    command->add_flag("--force", options->force, kForceHelp);
    command->callback([options, change, check, &action] {
        if (check != nullptr)
            check(*options);
        action = [options, change] {
            return Edit(*options, [&](FileEdit& edit, std::size_t index) { return change(*options, edit, index); });
        };
    });
    return command;
}

void AddRename(CLI::App& app, Action& action) {
    auto rename = std::make_shared<EditOptions>();
    AddEdit(app, action, "rename", "Give a preset a new name, and with it the id derived from the name", rename, Rename)
        ->footer("Example:\n  quorin-presets rename my-presets.json web_h264_720p \"Web 720p (small)\"")
        ->add_option("NAME", rename->name, "The new name")
        ->required();
}

void AddClone(CLI::App& app, Action& action) {
    auto clone = std::make_shared<EditOptions>();
    AddEdit(app, action, "clone", "Copy a preset under a new name (and id), right after the original", clone, Clone)
        ->footer("Example:\n  quorin-presets clone my-presets.json web_h264_720p \"Web 720p for the intranet\"")
        ->add_option("NAME", clone->name, "Name of the copy")
        ->required();
}

void RequireTagChange(const EditOptions& options) {
    if (options.add.empty() && options.remove.empty())
        throw CLI::ValidationError("give at least one --add or --remove");
}

void AddTagAndRemove(CLI::App& app, Action& action) {
    auto tag = std::make_shared<EditOptions>();
    CLI::App* command =
        AddEdit(app, action, "tag", "Add tags to a preset or remove them", tag, Retag, RequireTagChange);
    command->add_option("--add", tag->add, "Tag to add; repeatable")->allow_extra_args(false);
    command->add_option("--remove", tag->remove, "Tag to remove; repeatable, applied after --add")
        ->allow_extra_args(false);
    command->footer("Example:\n  quorin-presets tag my-presets.json web_h264_720p --add mobile --remove 4k");
    auto remove = std::make_shared<EditOptions>();
    AddEdit(app, action, "remove", "Remove a preset", remove, Remove)
        ->footer("Example:\n  quorin-presets remove my-presets.json web_h264_720p");
}

void AddFormat(CLI::App& app, Action& action) {
    auto options = std::make_shared<FormatOptions>();
    CLI::App* format = app.add_subcommand("format", "Rewrite a file in the library's layout (in place by default)");
    format->add_option("FILE", options->file, "Preset list file")->required();
    CLI::Option* output =
        format->add_option("-o,--output", options->output, "Write to this file instead of FILE; - for standard output");
    format
        ->add_flag("--check", options->check,
                   "Change nothing; print FILE and exit 1 when it is not in the library's layout")
        ->excludes(output);
    format->add_flag("--force", options->force, kForceHelp);
    format->footer("Examples:\n  quorin-presets format my-presets.json\n"
                   "  quorin-presets format --check my-presets.json\n"
                   "  quorin-presets format hand-edited.json -o clean.json");
    format->callback([options, &action] { action = [options] { return RunFormat(*options); }; });
}

void AddImport(CLI::App& app, Action& action) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command = app.add_subcommand("import", "Add the presets of another file; ids FILE holds are left out");
    command->add_option("FILE", options->file, "Preset list file, changed in place")->required();
    command->add_option("OTHER", options->other, "File whose presets are added")->required();
    command->add_flag("--replace", options->replace, "Replace the presets of FILE whose ids OTHER holds");
    command->add_flag("--force", options->force, kForceHelp);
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
