#include "tools/commands/CloneCommand.h"

#include <memory>

#include "tools/commands/EditCommand.h"
#include "tools/output/PresetFacts.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

// The library's clone starts without tags; a copy made here keeps them. What
// the original holds that the library does not keep, the copy would lack.
std::string Clone(const EditOptions& options, FileEdit& edit, std::size_t index, const std::string& id) {
    edit.RequireKept(index);
    const IPreset& original = *edit.File().GetPresets()[index];
    const auto copy = original.Clone();
    copy->SetName(options.name);
    RequireFreeId(edit.File(), *copy, LoadedPresetList::NONE);
    for (const std::string& tag : TagsOf(original))
        copy->AddTag(tag);
    edit.InsertAfter(index, *copy);
    return "cloned " + id + " as " + IdOf(*copy) + " (\"" + options.name + "\")";
}

} // namespace

void AddCloneOptions(CLI::App& command, Registration& registration) {
    auto clone = std::make_shared<EditOptions>();
    AddEdit(command, registration, clone, Clone, false, RequireName);
    command.footer("Example:\n  quorin-presets clone my-presets.json web_h264_720p \"Web 720p for the intranet\"");
    registration.kinds.Declare(command.add_option("NAME", clone->name, "Name of the copy")->required(),
                               {ValueKind::Text});
}

} // namespace Tool
} // namespace Quorin
