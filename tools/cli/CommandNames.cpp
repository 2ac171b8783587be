/*
 * Reads command and option names out of a CLI11 app and words the reply to a mistyped one. Both
 * replies search the same lists that completion offers, and ask "did you mean" only when
 * NearestName returns a name.
 */
#include "tools/cli/CommandNames.h"

#include "tools/check/NearestName.h"

namespace Quorin {
namespace Tool {

std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    // CLI11 leaves a subcommand with an empty group out of the help, so it is neither offered nor
    // suggested here.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); }))
        names.push_back(command->get_name());
    return names;
}

std::string UnknownCommandText(const CLI::App& app, const std::string& typed) {
    const std::string nearest = NearestName(typed, CommandNames(app));
    return "unknown subcommand \"" + typed + "\"" + (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
}

std::vector<std::string> OptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        // CLI11 stores names without dashes; they go back on to match what is typed. A purely
        // positional operand has no such names and adds nothing.
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
        for (const std::string& name : option->get_snames())
            names.push_back("-" + name);
    }
    return names;
}

std::string UnknownOptionText(const CLI::App& command, const std::string& typed) {
    const std::vector<std::string> names = OptionNames(command);
    // A two-character word such as "-x" gets no suggestion, since a single edit turns it into any
    // other short option.
    const std::string nearest = typed.size() > 2 ? NearestName(typed, names) : "";
    return "unknown option \"" + typed + "\"" + (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
}

} // namespace Tool
} // namespace Quorin
