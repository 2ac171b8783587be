/*
 * Registers a subcommand that loads a preset list file and reports what the load rejects. Parsing
 * only stores a closure in the shared action; the file is read when that action runs, and its
 * result is the exit status.
 */
#include "tools/CheckCommands.h"

#include <iostream>
#include <memory>

#include "tools/LoadReportText.h"
#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"

namespace Quorin {
namespace Tool {

namespace {

int RunValidate(const std::string& path) {
    const PresetFile file = PresetFile::Read(path);
    const Conf::PresetLoadReport& report = file.Report();
    // A refused document is answered first, since it has neither loaded presets nor a summary to
    // print. One skipped element is enough for status 1, even when the others load.
    if (report.refused) {
        std::cout << path << ": " << FrameErrorText(report) << '\n'
                  << path << ": refused as a whole, no preset loaded\n";
        return 1;
    }
    for (const Conf::SkippedPreset& skipped : report.skipped)
        std::cout << path << ": " << SkippedText(skipped) << '\n';
    std::cout << path << ": " << Counted(file.GetPresets().size(), "preset") << " loaded, "
              << (report.skipped.empty() ? std::string("none") : std::to_string(report.skipped.size()))
              << " skipped\n";
    return report.skipped.empty() ? 0 : 1;
}

} // namespace

void AddValidateCommand(CLI::App& app, Action& action) {
    auto path = std::make_shared<std::string>();
    CLI::App* validate = app.add_subcommand("validate", "Check that every preset of a file loads");
    validate->add_option("FILE", *path, "Preset list file")->required();
    validate->footer("Prints one line per element that the load skips (its index in \"presets\", its id,\n"
                     "why), or why the whole document is refused, then a summary. Exit status 0 when\n"
                     "every element loads, 1 when one does not or the document is refused, 2 when the\n"
                     "file cannot be read.\n"
                     "Example:\n  quorin-presets validate examples/presets.json");
    // The option writes into the string during parsing and the closure reads it later, after this
    // function has returned, so both share its ownership. `action` is held by reference and must
    // outlive parsing.
    validate->callback([path, &action] { action = [path] { return RunValidate(*path); }; });
}

} // namespace Tool
} // namespace Quorin
