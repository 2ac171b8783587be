/*
 * Registers the arguments and flags that several commands have in common, each bound to a variable
 * of the caller, which must still exist when the parser writes into it. Those that take a file
 * name pass through kinds.Declare, which returns the same option, so a caller can go on
 * configuring it. A FILE that may be left out is settled after parsing by TakeStandardInput, which
 * turns an empty value into "-" or a usage error.
 */
#include "tools/cli/SharedOptions.h"

#include <unistd.h>

namespace Quorin {
namespace Tool {

CLI::Option* AddFileArgument(CLI::App& command, ValueKinds& kinds, std::string& file) {
    return kinds.Declare(command.add_option("FILE", file, "Preset list file; - reads standard input")->required(),
                         {ValueKind::File});
}

CLI::Option* AddReadFileArgument(CLI::App& command, ValueKinds& kinds, std::string& file) {
    return kinds.Declare(
        command.add_option("FILE", file,
                           "Preset list file; - reads standard input, as does no FILE when it is no terminal"),
        {ValueKind::File});
}

CLI::Option* AddFileArguments(CLI::App& command, ValueKinds& kinds, std::vector<std::string>& files) {
    return kinds.Declare(command.add_option("FILE", files,
                                            "Preset list files, each line naming its file when there are several; - "
                                            "reads standard input, as does no FILE when it is no terminal"),
                         {ValueKind::File});
}

CLI::Option* AddQuietFlag(CLI::App& command, bool& quiet, const std::string& description) {
    return command.add_flag("-q,--quiet", quiet, description);
}

// isatty gives 1 for a terminal and 0 for anything else, errors included, so a closed standard
// input also counts as piped.
bool IsStandardInputPiped() { return isatty(STDIN_FILENO) != 1; }

void TakeStandardInput(std::string& file) {
    if (!file.empty())
        return;
    if (!IsStandardInputPiped())
        throw CLI::RequiredError("FILE");
    file = "-";
}

void TakeStandardInput(std::vector<std::string>& files) {
    if (!files.empty())
        return;
    // The single-file overload fills this empty element in place; when it throws, the element
    // stays behind in the list.
    files.emplace_back();
    TakeStandardInput(files.back());
}

CLI::Option* AddEditedFileArgument(CLI::App& command, ValueKinds& kinds, std::string& file) {
    return kinds.Declare(command.add_option("FILE", file, "Preset list file, changed in place")->required(),
                         {ValueKind::File});
}

CLI::Option* AddForceFlag(CLI::App& command, bool& force) {
    return command.add_flag("--force", force,
                            "Rewrite the file even though some of its presets could not be loaded (they are dropped) "
                            "or hold content that the library does not keep");
}

CLI::Option* AddOutputOption(CLI::App& command, ValueKinds& kinds, std::string& output) {
    return kinds.Declare(
        command.add_option("-o,--output", output, "Write to this file instead of FILE; - writes standard output"),
        {ValueKind::File});
}

CLI::Option* AddJsonFlag(CLI::App& command, bool& json, const std::string& description) {
    return command.add_flag("--json", json, description);
}

// Must run after the commands and their operands are registered. The filter that accepts
// everything yields the registered subcommands; without a filter the parser would yield only those
// it has parsed.
void EndOptionsAtDoubleDash(CLI::App& app) {
    for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        // Diff's ARGUMENTS, with a maximum of 3, qualifies; a FILE bound to one string, with a
        // maximum of 1, does not.
        const auto many = command->get_options(
            [](const CLI::Option* option) { return option->get_positional() && option->get_expected_max() > 1; });
        // The empty group hides the operand from the help, and ToolFormatter leaves it out of the
        // usage line.
        if (!many.empty())
            command->add_option("OPERANDS_AFTER_DOUBLE_DASH")->group("");
    }
}

} // namespace Tool
} // namespace Quorin
