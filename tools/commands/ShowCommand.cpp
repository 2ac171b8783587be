/*
 * Prints one preset looked up by id, either as its JSON element or as a tree with the tags on a
 * last line. PrepareShow settles which operand is the file and which the id before RunShow loads
 * anything.
 */
#include "tools/commands/ShowCommand.h"

#include <memory>

#include "tools/cli/SharedOptions.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/PresetTreeLines.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

struct ShowOptions {
    std::string file;
    std::string id;
    bool json = false;
};

// The tree is printed without its tags, so this line is where they appear in the text form.
void PrintTags(const IPreset& preset) { PrintLine("tags: " + Join(TagsOf(preset), ", ")); }

int RunShow(const ShowOptions& options) {
    const LoadedPresetList file = LoadedPresetList::Load(options.file);
    const auto& preset = file.GetPresets()[file.Find(options.id)];
    if (options.json) {
        PrintJson(LoadedPresetList::ElementText(*preset));
        return 0;
    }
    for (const std::string& line : PresetTreeLines(TreeWithoutTags(*preset)))
        PrintLine(line);
    PrintTags(*preset);
    return 0;
}

void PrepareShow(ShowOptions& options) {
    // One operand from a pipe is the ID.
    if (options.id.empty() && IsStandardInputPiped())
        std::swap(options.id, options.file);
    // Must follow the swap: for a lone web_h264_720p from a pipe, the id has moved out of file by
    // now and file is empty.
    TakeStandardInput(options.file);
    // With no operands at all the swap exchanges two empty strings, so this still refuses the
    // command.
    if (options.id.empty())
        throw CLI::RequiredError("ID");
}

} // namespace

void AddShowOptions(CLI::App& command, Registration& registration) {
    auto options = std::make_shared<ShowOptions>();
    AddReadFileArgument(command, registration.kinds, options->file);
    // Required in effect: a missing ID is refused when the command runs.
    registration.kinds.Declare(command.add_option("ID", options->id, "Id of the preset")->option_text("ID"),
                               {ValueKind::Id});
    AddJsonFlag(command, options->json, "Print the preset as the file stores it");
    command.footer("Example:\n  quorin-presets show examples/presets.json web_h264_720p");
    BindRun(command, registration, options, PrepareShow, RunShow);
}

} // namespace Tool
} // namespace Quorin
