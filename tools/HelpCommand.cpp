#include "tools/HelpCommand.h"

#include <algorithm>
#include <memory>

#include "tools/NearestName.h"
#include "tools/ToolError.h"
#include "tools/ToolOutput.h"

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

// Examples as a shell shows them, "$ quorin-presets ...", which the manual
// page sets one a line in a fixed font.
std::string WithPrompts(const std::string& text) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
        const std::string line = text.substr(start, end - start + 1);
        const std::size_t indent = line.find_first_not_of(' ');
        const bool example =
            indent != 0 && indent != std::string::npos && line.compare(indent, 15, "quorin-presets ") == 0;
        result += example ? line.substr(0, indent) + "$ " + line.substr(indent) : line;
    }
    return result + text.substr(start);
}

std::string AllHelp(const CLI::App& app) {
    std::string text = ToolHelp(app);
    for (const std::string& name : CommandNames(app))
        text += "\nCommand " + name + ":\n" + Indented(CommandHelp(app, name));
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

void AddHelpCommand(CLI::App& app, Action& action) {
    auto options = std::make_shared<HelpOptions>();
    CLI::App* help = app.add_subcommand("help", "Show the help of quorin-presets or of one subcommand");
    help->add_option("COMMAND", options->command, "The subcommand to explain");
    help->add_flag("--all", options->all,
                   "Follow the help of quorin-presets with that of every subcommand, as the manual page has it");
    help->footer("Examples:\n  quorin-presets help diff\n  quorin-presets help --all");
    help->callback([options, &app, &action] { action = [options, &app] { return RunHelp(app, *options); }; });
}

std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); }))
        names.push_back(command->get_name());
    return names;
}

std::string UnknownCommandText(const CLI::App& app, const std::string& typed) {
    const std::string nearest = NearestName(typed, CommandNames(app));
    return "unknown subcommand \"" + typed + "\"" + (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
}

} // namespace Tool
} // namespace Quorin
