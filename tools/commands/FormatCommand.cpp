#include "tools/commands/FormatCommand.h"

#include <algorithm>
#include <memory>

#include "tools/cli/SharedOptions.h"
#include "tools/cli/ToolError.h"
#include "tools/files/FileBytes.h"
#include "tools/files/FileEdit.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

struct FormatOptions {
    std::vector<std::string> files; ///< several only with --check
    std::string file;
    std::string output;
    bool force = false;
    bool check = false;
};

void PrintFormatted(const std::string& target, bool wrote, std::size_t presets) {
    if (wrote)
        PrintLine(target + ": written in the library's layout (" + Counted(presets, "preset") + ")");
    else
        PrintLine(target + ": already in the library's layout, not changed");
}

// As gofmt -l: the name of a file that a format would change, and nothing
// changed; a file whose load skipped elements is not in the layout either.
int CheckFormat(const LoadedPresetList& file) {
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
            status = std::max(status, CheckFormat(LoadedPresetList::Read(path)));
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
    const LoadedPresetList file = LoadedPresetList::Read(options.file);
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

void PrepareFormat(FormatOptions& options) {
    TakeStandardInput(options.files);
    if (options.files.size() > 1 && !options.check)
        throw CLI::ValidationError("FILE", "format rewrites one FILE; --check checks several");
    options.file = options.files.front();
    // As a filter: standard input in, the formatted list out.
    if (IsStandardStream(options.file) && options.output.empty() && !options.check)
        options.output = "-";
}

} // namespace

void AddFormatOptions(CLI::App& command, Registration& registration) {
    auto options = std::make_shared<FormatOptions>();
    AddFileArguments(command, registration.kinds, options->files);
    CLI::Option* output = AddOutputOption(command, registration.kinds, options->output);
    command
        .add_flag("--check", options->check,
                  "Change nothing; print each FILE that is not in the library's layout, and exit 1 if any is")
        ->excludes(output);
    AddForceFlag(command, options->force);
    command.footer("Examples:\n  quorin-presets format my-presets.json\n"
                   "  quorin-presets format --check *.json\n"
                   "  quorin-presets format hand-edited.json -o clean.json\n"
                   "  curl -s https://example.com/presets.json | quorin-presets format - -o -");
    BindRun(command, registration, options, PrepareFormat, RunFormat);
}

} // namespace Tool
} // namespace Quorin
