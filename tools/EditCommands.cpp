#include "tools/EditCommands.h"

#include <iostream>
#include <memory>

#include "tools/LoadReportText.h"
#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"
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

using Change = std::function<std::string(PresetFile& file, std::size_t index)>;

// Loads the file, applies `change` to the preset with the options' id, saves
// and prints what `change` answered.
int Edit(const EditOptions& options, const Change& change) {
    PresetFile file = PresetFile::Read(options.file);
    file.RequireComplete(options.force);
    const std::string message = change(file, file.Find(options.id));
    file.Save();
    std::cout << message << '\n';
    return 0;
}

void RequireFreeId(const PresetFile& file, const IPreset& preset, std::size_t except) {
    if (file.HasId(IdOf(preset), except))
        throw ToolError(file.Path() + ": the name \"" + NameOf(preset) + "\" gives the id " + IdOf(preset) +
                        ", which another preset of the file has; nothing was changed");
}

std::string Rename(const EditOptions& options, PresetFile& file, std::size_t index) {
    IPreset& preset = *file.GetPresets()[index];
    preset.SetName(options.name);
    RequireFreeId(file, preset, index);
    return "renamed " + options.id + " to " + IdOf(preset) + " (\"" + options.name + "\")";
}

std::string Retag(const EditOptions& options, PresetFile& file, std::size_t index) {
    IPreset& preset = *file.GetPresets()[index];
    for (const std::string& tag : options.add)
        preset.AddTag(tag);
    for (const std::string& tag : options.remove)
        preset.RemoveTag(tag);
    const std::string tags = Join(TagsOf(preset), ", ");
    return options.id + ": tags " + (tags.empty() ? "(none)" : tags);
}

std::string Remove(const EditOptions& options, PresetFile& file, std::size_t index) {
    Presets& presets = file.GetPresets();
    const std::string name = NameOf(*presets[index]);
    presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(index));
    return "removed " + options.id + " (\"" + name + "\")";
}

// The library's clone starts without tags; a copy made here keeps them.
std::string Clone(const EditOptions& options, PresetFile& file, std::size_t index) {
    Presets& presets = file.GetPresets();
    const auto copy = presets[index]->Clone();
    copy->SetName(options.name);
    RequireFreeId(file, *copy, PresetFile::NONE);
    for (const std::string& tag : TagsOf(*presets[index]))
        copy->AddTag(tag);
    presets.insert(presets.begin() + static_cast<std::ptrdiff_t>(index) + 1, copy);
    return "cloned " + options.id + " as " + IdOf(*copy) + " (\"" + options.name + "\")";
}

// As gofmt -l: the name of a file that a format would change, and nothing
// changed; a file whose load skipped elements is not in the layout either.
int CheckFormat(const PresetFile& file) {
    file.RequireLoaded();
    const bool formatted = file.Report().skipped.empty() && file.Text() == file.Bytes();
    if (!formatted)
        std::cout << file.Path() << '\n';
    return formatted ? 0 : 1;
}

int RunFormat(const FormatOptions& options) {
    const PresetFile file = PresetFile::Read(options.file);
    if (options.check)
        return CheckFormat(file);
    file.RequireComplete(options.force);
    const std::string& target = options.output.empty() ? options.file : options.output;
    if (file.Save(target))
        std::cout << target << ": written in the library's layout (" << Counted(file.GetPresets().size(), "preset") << ")\n";
    else
        std::cout << target << ": already in the library's layout, not changed\n";
    return 0;
}

// Adds the presets of `other` that `file` has no id of, or replaces those it
// has with `replace`; returns the ids left out.
std::vector<std::string> Merge(PresetFile& file, const PresetFile& other, bool replace) {
    auto index = file.IdIndex();
    Presets& presets = file.GetPresets();
    std::vector<std::string> leftOut;
    for (const auto& preset : other.GetPresets()) {
        const auto [existing, added] = index.emplace(IdOf(*preset), presets.size());
        if (added)
            presets.push_back(preset);
        else if (replace)
            presets[existing->second] = preset;
        else
            leftOut.push_back(IdOf(*preset));
    }
    return leftOut;
}

void PrintLeftOut(const ImportOptions& options, const std::vector<std::string>& leftOut) {
    if (leftOut.empty())
        return;
    std::cerr << "left out " << Counted(leftOut.size(), "preset") << (leftOut.size() == 1 ? " whose id " : " whose ids ")
              << options.file << " already holds: " << Join({leftOut.begin(), leftOut.end()}, ", ")
              << " (--replace replaces them)\n";
}

int RunImport(const ImportOptions& options) {
    PresetFile file = PresetFile::Read(options.file);
    file.RequireComplete(options.force);
    const PresetFile other = PresetFile::Read(options.other);
    other.RequireLoaded();
    for (const Conf::SkippedPreset& skipped : other.Report().skipped)
        std::cerr << options.other << ": " << SkippedText(skipped) << '\n';
    const std::vector<std::string> leftOut = Merge(file, other, options.replace);
    const std::size_t taken = other.GetPresets().size() - leftOut.size();
    file.Save();
    std::cout << options.file << ": imported " << taken << " of the " << other.GetPresets().size()
              << " presets of " << options.other << '\n';
    PrintLeftOut(options, leftOut);
    return 0;
}

CLI::App* AddEdit(CLI::App& app, Action& action, const std::string& name, const std::string& description,
                  const std::shared_ptr<EditOptions>& options,
                  std::string (*change)(const EditOptions&, PresetFile&, std::size_t),
                  void (*check)(const EditOptions&) = nullptr) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("FILE", options->file, "Preset list file, changed in place")->required();
    command->add_option("ID", options->id, "Id of the preset")->required();
    command->add_flag("--force", options->force, kForceHelp);
    command->callback([options, change, check, &action] {
        if (check != nullptr)
            check(*options);
        action = [options, change] {
            return Edit(*options, [&](PresetFile& file, std::size_t index) { return change(*options, file, index); });
        };
    });
    return command;
}

void AddRename(CLI::App& app, Action& action) {
    auto rename = std::make_shared<EditOptions>();
    AddEdit(app, action, "rename", "Give a preset a new name, and with it the id derived from the name", rename,
            Rename)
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
    CLI::Option* output = format->add_option("-o,--output", options->output, "Write to this file instead of FILE");
    format->add_flag("--check", options->check,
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
    CLI::App* import = app.add_subcommand("import", "Add the presets of another file; ids FILE holds are left out");
    import->add_option("FILE", options->file, "Preset list file, changed in place")->required();
    import->add_option("OTHER", options->other, "File whose presets are added")->required();
    import->add_flag("--replace", options->replace, "Replace the presets of FILE whose ids OTHER holds");
    import->add_flag("--force", options->force, kForceHelp);
    import->footer("What is left out, ids FILE holds and elements of OTHER that could not be loaded, is\n"
                   "named on stderr; the exit status is 0 once FILE is written.\n"
                   "Example:\n  quorin-presets import my-presets.json examples/presets.json");
    import->callback([options, &action] { action = [options] { return RunImport(*options); }; });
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
