#include "tools/commands/HelpCommand.h"

#include <algorithm>
#include <memory>

#include "tools/cli/CommandNames.h"
#include "tools/cli/ToolError.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

struct HelpOptions {
    std::string command;
    bool all = false;
};

// The formatter itself: App::help of the tool would give the help of the
// subcommand chosen, "help" here.
std::string ToolHelp(const CLI::App& app) {
    return app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
}

// A command's help, its usage line naming the tool as --help after it does.
std::string CommandHelp(const CLI::App& app, const std::string& name) {
    const CLI::App* command = app.get_subcommand(name);
    return command->get_formatter()->make_help(command, app.get_name() + " " + name, CLI::AppFormatMode::Normal);
}

// Each line two spaces in, under a heading of its own: one section per
// command in the manual page.
std::string Indented(const std::string& text) {
    std::string indented;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
        indented += (end == start ? "" : "  ") + text.substr(start, end - start + 1);
    return indented + (start < text.size() ? "  " + text.substr(start) : "");
}

bool IsExamplesHeading(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start != std::string::npos &&
           (line.compare(start, 9, "Examples:") == 0 || line.compare(start, 8, "Example:") == 0);
}

// Examples as a shell shows them, "$ quorin-presets ...", "$ cat ... |", each
// indented line under an "Examples:" heading, which the manual page sets one
// a line in a fixed font; the heading starts a paragraph of its own.
std::string WithPrompts(const std::string& text) {
    std::string result;
    bool examples = false;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
        const std::string line = text.substr(start, end - start + 1);
        const std::size_t indent = line.find_first_not_of(' ');
        if (IsExamplesHeading(line)) {
            examples = true;
            const bool afterText = result.size() > 1 && result.compare(result.size() - 2, 2, "\n\n") != 0;
            result += (afterText ? "\n" : "") + line;
            continue;
        }
        examples = examples && indent != 0 && indent != std::string::npos && line[indent] != '\n';
        result +=
            examples && line.compare(indent, 2, "$ ") != 0 ? line.substr(0, indent) + "$ " + line.substr(indent) : line;
    }
    return result + text.substr(start);
}

// A command's one-line description, then a blank line, so that the manual
// page does not run its usage line into it.
std::string ParagraphAfterFirstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end + 1) + "\n" + text.substr(end + 1);
}

std::string AllHelp(const CLI::App& app) {
    std::string text = ToolHelp(app);
    for (const std::string& name : CommandNames(app))
        text += "\nCommand " + name + ":\n" + Indented(ParagraphAfterFirstLine(CommandHelp(app, name)));
    return WithPrompts(text);
}

int RunHelp(const CLI::App& app, const HelpOptions& options) {
    if (options.command.empty()) {
        PrintOwnText(options.all ? AllHelp(app) : ToolHelp(app));
        return 0;
    }
    const std::vector<std::string> names = CommandNames(app);
    if (std::find(names.begin(), names.end(), options.command) == names.end())
        throw ToolError(UnknownCommandText(app, options.command) + " (see 'quorin-presets --help')", ToolError::USAGE);
    PrintOwnText(CommandHelp(app, options.command));
    return 0;
}

} // namespace

void AddHelpOptions(CLI::App& command, Registration& registration) {
    auto options = std::make_shared<HelpOptions>();
    registration.kinds.Declare(command.add_option("COMMAND", options->command, "The subcommand to explain"),
                               {ValueKind::Command});
    command.add_flag("--all", options->all,
                     "Follow the help of quorin-presets with that of every subcommand, as the manual page has it");
    command.footer("Examples:\n  quorin-presets help diff\n  quorin-presets help --all");
    const CLI::App& app = *command.get_parent();
    BindRun(command, registration, options, [&app](const HelpOptions& parsed) { return RunHelp(app, parsed); });
}

} // namespace Tool
} // namespace Quorin
