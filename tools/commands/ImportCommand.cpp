#include "tools/commands/ImportCommand.h"

#include <memory>
#include <unordered_set>

#include "tools/cli/SharedOptions.h"
#include "tools/files/FileEdit.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/output/LoadReportText.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

struct ImportOptions {
    std::string file;
    std::string other;
    bool replace = false;
    bool force = false;
};

// What an import took and left out of OTHER.
struct ImportCount {
    std::size_t taken = 0;
    std::vector<std::string> held;     // ids that FILE holds, without --replace
    std::vector<std::string> repeated; // ids that stand earlier in OTHER
};

// Adds the presets of `other` that the file has no id of, or replaces those
// it has with `replace`. Of several presets of one id in `other`, the first
// is the one taken, as a lookup by id finds it.
ImportCount Merge(FileEdit& edit, const LoadedPresetList& other, const ImportOptions& options) {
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
            edit.InsertAfter(LoadedPresetList::NONE, preset);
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
    const LoadedPresetList other = LoadedPresetList::Read(options.other);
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

} // namespace

void AddImportOptions(CLI::App& command, Registration& registration) {
    auto options = std::make_shared<ImportOptions>();
    AddEditedFileArgument(command, registration.kinds, options->file);
    registration.kinds.Declare(
        command.add_option("OTHER", options->other, "File whose presets are added; - reads standard input")->required(),
        {ValueKind::File});
    command.add_flag("--replace", options->replace, "Replace the presets of FILE whose ids OTHER holds");
    AddForceFlag(command, options->force);
    command.footer("What is left out, ids FILE holds and elements of OTHER that could not be loaded, is\n"
                   "named on stderr; the exit status is 0 once FILE is written.\n"
                   "Example:\n  quorin-presets import my-presets.json examples/presets.json");
    BindRun(command, registration, options, RunImport);
}

} // namespace Tool
} // namespace Quorin
