/*
 * Takes presets out of a file through the shared edit machinery: AddEdit wires up the operands and
 * hands Remove an open FileEdit, the preset's index and its id.
 */
#include "tools/commands/RemoveCommand.h"

#include <memory>

#include "tools/commands/EditCommand.h"
#include "tools/output/PresetFacts.h"

namespace Quorin {
namespace Tool {

namespace {

std::string Remove(const EditOptions&, FileEdit& edit, std::size_t index, const std::string& id) {
    // The name is copied first, because after the removal this index no longer leads to the
    // preset.
    const std::string name = NameOf(*edit.File().GetPresets()[index]);
    edit.Remove(index);
    return "removed " + id + " (\"" + name + "\")";
}

} // namespace

void AddRemoveOptions(CLI::App& command, Registration& registration) {
    AddEdit(command, registration, std::make_shared<EditOptions>(), Remove, true);
    command.footer("Examples:\n  quorin-presets remove my-presets.json web_h264_720p\n"
                   "  quorin-presets remove my-presets.json web_h264_720p web_h264_1080p");
}

} // namespace Tool
} // namespace Quorin
