#include "tools/cli/ToolFormatter.h"

namespace Quorin {
namespace Tool {

namespace {

bool IsShown(const CLI::Option* option) { return !option->get_group().empty(); }

// An operand with an option text is its alternatives, said in full.
std::string OperandUsage(const CLI::Formatter& formatter, const CLI::Option* option) {
    return option->get_option_text().empty() ? formatter.make_option_usage(option) : option->get_option_text();
}

} // namespace

std::string ToolFormatter::make_usage(const CLI::App* app, std::string name) const {
    std::string usage = get_label("Usage") + ":" + (name.empty() ? "" : " ") + name;
    if (!app->get_options([](const CLI::Option* option) { return option->nonpositional(); }).empty())
        usage += " [" + get_label("OPTIONS") + "]";
    for (const CLI::Option* option :
         app->get_options([](const CLI::Option* option) { return option->get_positional() && IsShown(option); }))
        usage += " " + OperandUsage(*this, option);
    const auto commands = app->get_subcommands([](const CLI::App* command) { return !command->get_name().empty(); });
    if (!commands.empty())
        usage += " " + get_label("SUBCOMMAND");
    return usage + "\n";
}

// The list of operands gives each by its name and description only.
std::string ToolFormatter::make_option_opts(const CLI::Option* option) const {
    return option->get_positional() && !option->get_option_text().empty() ? ""
                                                                          : CLI::Formatter::make_option_opts(option);
}

} // namespace Tool
} // namespace Quorin
