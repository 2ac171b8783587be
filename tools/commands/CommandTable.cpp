/*
 * Turns a constant table of commands into subcommands of the parser. AddCommands walks the table
 * from top to bottom, creates a subcommand from a row's name and description, and passes it at
 * once to that row's function, which declares the operands and options. One Registration goes
 * through all of these calls, so the commands share what they record in it.
 */
#include "tools/commands/CommandTable.h"

#include "tools/commands/CloneCommand.h"
#include "tools/commands/DiffCommand.h"
#include "tools/commands/FitCommand.h"
#include "tools/commands/FormatCommand.h"
#include "tools/commands/HelpCommand.h"
#include "tools/commands/ImportCommand.h"
#include "tools/commands/ListCommand.h"
#include "tools/commands/LosslessCommand.h"
#include "tools/commands/RemoveCommand.h"
#include "tools/commands/RenameCommand.h"
#include "tools/commands/ShowCommand.h"
#include "tools/commands/TagCommand.h"
#include "tools/commands/ValidateCommand.h"

namespace Quorin {
namespace Tool {

namespace {

/// One command: its name, the line --help gives it, and the function that
/// declares its operands and options (with the kind of each value) and binds
/// them to the function that runs it.
struct CommandEntry {
    const char* name;
    const char* description;
    // A plain function pointer, so every command's Add...Options function must keep exactly this
    // signature to fit in the table.
    void (*addOptions)(CLI::App& command, Registration& registration);
};

// A new command needs its header included above and a row here. Names must differ: the parser
// throws on a second subcommand of the same name, which would stop the tool before it parses
// anything.
const CommandEntry kCommands[] = {
    {"list", "List the presets of a file: id, name, container, streams, tags", AddListOptions},
    {"show", "Print one preset's whole tree", AddShowOptions},
    {"validate", "Check a file as a lint: what a load skips, and what loads but is a mistake", AddValidateOptions},
    {"format", "Rewrite a file in the library's layout (in place by default)", AddFormatOptions},
    {"rename", "Give a preset a new name, and with it the id derived from the name", AddRenameOptions},
    {"tag", "Add tags to presets or remove them", AddTagOptions},
    {"remove", "Remove presets", AddRemoveOptions},
    {"clone", "Copy a preset under a new name (and id), right after the original", AddCloneOptions},
    {"import", "Add the presets of another file; ids FILE holds are left out", AddImportOptions},
    {"diff", "Compare two files (A B), or two presets of one file (FILE ID1 ID2)", AddDiffOptions},
    {"lossless", "Would a preset's stream leave a source stream, or a media file, unchanged?", AddLosslessOptions},
    {"fit", "Which presets keep every stream of a media file?", AddFitOptions},
    {"help", "Show the help of quorin-presets or of one subcommand", AddHelpOptions},
};

} // namespace

void AddCommands(CLI::App& app, Registration& registration) {
    // The app owns the subcommand that add_subcommand returns, so the reference given to
    // addOptions stays valid as long as the app does.
    for (const CommandEntry& entry : kCommands)
        entry.addOptions(*app.add_subcommand(entry.name, entry.description), registration);
}

} // namespace Tool
} // namespace Quorin
