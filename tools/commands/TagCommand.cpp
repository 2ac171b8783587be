/*
 * Adds and removes tags on presets as an edit of the file. AddEdit runs RequireTagChange on the
 * parsed options and Retag on a preset by index; the edit is told of a replacement only when the
 * tags really differ.
 */
#include "tools/commands/TagCommand.h"

#include <algorithm>
#include <memory>

#include "tools/commands/EditCommand.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

// Tags that the preset has already, or lacks already, leave its element as it is.
std::string Retag(const EditOptions& options, FileEdit& edit, std::size_t index, const std::string& id) {
    edit.RequireKept(index);
    IPreset& preset = *edit.File().GetPresets()[index];
    // A copy from before the changes, since the preset is modified in place below.
    const auto before = TagsOf(preset);
    for (const std::string& tag : options.add)
        preset.AddTag(tag);
    // Removal comes second, so a tag given to both --add and --remove ends up absent.
    for (const std::string& tag : options.remove)
        preset.RemoveTag(tag);
    // Compares the outcome, not the requests: adding a new tag and removing it again in one call
    // replaces nothing.
    if (TagsOf(preset) != before)
        edit.Replace(index, preset);
    const std::string tags = Join(TagsOf(preset), ", ");
    return id + ": tags " + (tags.empty() ? "(none)" : tags);
}

void RequireTagChange(const EditOptions& options) {
    if (options.add.empty() && options.remove.empty())
        throw CLI::ValidationError("give at least one --add or --remove");
    if (std::find(options.add.begin(), options.add.end(), "") != options.add.end())
        throw CLI::ValidationError("--add '' is no tag: a tag needs at least one character");
}

} // namespace

void AddTagOptions(CLI::App& command, Registration& registration) {
    auto tag = std::make_shared<EditOptions>();
    AddEdit(command, registration, tag, Retag, true, RequireTagChange);
    ValueKinds& kinds = registration.kinds;
    // One value per --add: otherwise the vector option would also swallow the words after it, such
    // as an id in "--add web web_h264_720p".
    kinds.Declare(command.add_option("--add", tag->add, "Tag to add; repeatable")->allow_extra_args(false),
                  {ValueKind::Tag});
    kinds.Declare(command.add_option("--remove", tag->remove, "Tag to remove; repeatable, applied after --add")
                      ->allow_extra_args(false),
                  {ValueKind::Tag});
    command.footer("Examples:\n  quorin-presets tag my-presets.json web_h264_720p --add mobile --remove 4k\n"
                   "  quorin-presets tag my-presets.json web_h264_720p web_h264_1080p --add web");
}

} // namespace Tool
} // namespace Quorin
