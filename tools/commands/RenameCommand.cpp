#include "tools/commands/RenameCommand.h"

#include <memory>

#include "tools/commands/EditCommand.h"
#include "tools/output/PresetFacts.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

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

} // namespace

void AddRenameOptions(CLI::App& command, Registration& registration) {
    auto rename = std::make_shared<EditOptions>();
    AddEdit(command, registration, rename, Rename, false, RequireName);
    command.footer("Example:\n  quorin-presets rename my-presets.json web_h264_720p \"Web 720p (small)\"");
    registration.kinds.Declare(command.add_option("NAME", rename->name, "The new name")->required(), {ValueKind::Text});
}

} // namespace Tool
} // namespace Quorin
