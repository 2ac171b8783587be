#include "tools/commands/EditCommand.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "tools/cli/SharedOptions.h"
#include "tools/cli/ToolError.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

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

// Two of one id would change one preset twice.
void RequireDistinctIds(const EditOptions& options) {
    std::unordered_set<std::string> seen;
    for (const std::string& id : options.ids)
        if (!seen.insert(id).second)
            throw CLI::ValidationError("the id " + id + " is given twice");
}

} // namespace

// With `severalIds`, ID takes one id or more, all changed in one edit.
void AddEdit(CLI::App& command, Registration& registration, const std::shared_ptr<EditOptions>& options, Change change,
             bool severalIds, void (*check)(const EditOptions&)) {
    ValueKinds& kinds = registration.kinds;
    AddEditedFileArgument(command, kinds, options->file);
    if (severalIds)
        kinds.Declare(
            command.add_option("ID", options->ids, "Ids of the presets, changed in one edit of the file")->required(),
            {ValueKind::Id});
    else
        kinds.Declare(command.add_option("ID", options->id, "Id of the preset")->required(), {ValueKind::Id});
    AddForceFlag(command, options->force);
    const auto prepare = [check, severalIds](EditOptions& parsed) {
        if (!severalIds)
            parsed.ids = {parsed.id};
        RequireDistinctIds(parsed);
        if (check != nullptr)
            check(parsed);
    };
    BindRun(command, registration, options, prepare,
            [change](const EditOptions& parsed) { return Edit(parsed, change); });
}

void RequireName(const EditOptions& options) {
    if (std::all_of(options.name.begin(), options.name.end(), [](unsigned char c) { return std::isspace(c) != 0; }))
        throw CLI::ValidationError("NAME is " + std::string(options.name.empty() ? "empty" : "blank") +
                                   ": a preset needs a name");
}

void RequireFreeId(const LoadedPresetList& file, const Conf::IPreset& preset, std::size_t except) {
    if (file.HasId(IdOf(preset), except))
        throw ToolError(file.Path() + ": the name \"" + NameOf(preset) + "\" gives the id " + IdOf(preset) +
                        ", which another preset of the file has; nothing was changed");
}

} // namespace Tool
} // namespace Quorin
