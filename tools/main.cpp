// quorin-presets: lists, checks and edits preset list files.
#include <algorithm>

#include <CLI/CLI.hpp>
#include <glog/logging.h>

#include "Conf/Presets/ExceptionText.h"
#include "tools/cli/CommandNames.h"
#include "tools/cli/Completion.h"
#include "tools/cli/SharedOptions.h"
#include "tools/cli/ToolError.h"
#include "tools/cli/ToolFormatter.h"
#include "tools/commands/CommandTable.h"
#include "tools/files/FileBytes.h"
#include "tools/output/LibraryText.h"
#include "tools/output/StandardOutput.h"
#include "tools/output/ToolOutput.h"

namespace {

using Quorin::Tool::ToolError;

const char* const kFooter =
    "Examples:\n"
    "  quorin-presets list examples/presets.json --tag web\n"
    "  quorin-presets show examples/presets.json web_h264_720p\n"
    "  quorin-presets validate my-presets.json other.json\n"
    "  cat my-presets.json | quorin-presets list - --json\n"
    "  quorin-presets tag my-presets.json web_h264_720p web_h264_1080p --add mobile\n"
    "  quorin-presets rename my-presets.json web_h264_720p \"Web 720p (small)\"\n"
    "  quorin-presets lossless examples/presets.json archive_ffv1_flac 0 examples/sources/ffv1_1080p.json\n"
    "  quorin-presets fit examples/presets.json --media movie.mkv\n"
    "  quorin-presets help diff\n"
    "Run 'quorin-presets help SUBCOMMAND' or 'quorin-presets SUBCOMMAND --help' for the options of one\n"
    "subcommand.\n"
    "\n"
    "FILE may be - for standard input, or a pipe; format -o - writes to standard output. Without\n"
    "FILE, list, show, validate, diff (as B) and format read standard input when it is no\n"
    "terminal, and format then writes standard output, as format - does.\n"
    "-- ends the options wherever it stands: each word after it is a FILE, ID or NAME\n"
    "(quorin-presets list my.json -- -dash.json).\n"
    "\n"
    "Exit status:\n"
    "  0  success: no difference, the check passed\n"
    "  1  a difference (diff), a check that failed (validate found a problem, lossless said no,\n"
    "     fit found no preset that keeps the whole file, format --check would change the file)\n"
    "  2  trouble: a usage error, a file that cannot be read or written, a document refused as a whole";

// The library logs its loads through glog; a person sees those lines only
// when asking for them, and then without glog's files in /tmp.
void SetUpLogging(const char* program, bool verbose) {
    FLAGS_logtostderr = true;
    FLAGS_minloglevel = verbose ? google::GLOG_INFO : google::NUM_SEVERITIES;
    google::InitGoogleLogging(program);
}

int Fail(const ToolError& error) {
    Quorin::Tool::PrintFailure(error);
    return error.Status();
}

// Output that did not arrive is a failure, of --help as of any command; of
// an edit whose file was saved, the line says so, as the status cannot.
void FinishOutput(Quorin::Tool::StandardOutput& output) {
    try {
        output.Finish();
    } catch (const ToolError& error) {
        std::string changed;
        for (const std::string& file : Quorin::Tool::WrittenFiles())
            changed += (changed.empty() ? "" : ", ") + file;
        if (changed.empty())
            throw;
        throw ToolError(error.what() + ("; " + changed) + " was changed all the same", error.Status());
    }
}

int Run(const Quorin::Tool::Action& action) {
    try {
        Quorin::Tool::StandardOutput output;
        const int status = action();
        FinishOutput(output);
        return status;
    } catch (const ToolError& error) {
        return Fail(error);
    } catch (const Quorin::Exception& error) {
        return Fail(ToolError(Quorin::Tool::PeopleText(error), ToolError::TROUBLE, Quorin::Describe(error)));
    } catch (const std::exception& error) {
        return Fail(ToolError(error.what()));
    }
}

// One line naming the subcommand, if one was recognised, and where to read more.
// `options` are the words before "--": a word after it is an operand, never
// an unknown option.
int UsageError(CLI::App& app, const CLI::ParseError& error, const std::vector<std::string>& options) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
        return Run([&] { return app.exit(error); }); // --help and --version
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    const std::string command = chosen.empty() ? "quorin-presets" : "quorin-presets " + chosen.front()->get_name();
    std::string message = error.what();
    const std::vector<std::string> extras = app.remaining(true);
    const auto option = std::find_if(extras.begin(), extras.end(), [&](const std::string& word) {
        return word.size() > 1 && word[0] == '-' && std::find(options.begin(), options.end(), word) != options.end();
    });
    if (option != extras.end())
        message = Quorin::Tool::UnknownOptionText(chosen.empty() ? app : *chosen.front(), *option);
    else if (chosen.empty() && !extras.empty())
        message = Quorin::Tool::UnknownCommandText(app, extras.front());
    Quorin::Tool::PrintErrorLine(command + ": " + message + " (see '" + command + " --help')");
    return ToolError::USAGE;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Lists, checks and edits preset list files.", "quorin-presets");
    app.set_version_flag("--version", "quorin-presets " QUORIN_VERSION);
    app.footer(kFooter);
    app.formatter(std::make_shared<Quorin::Tool::ToolFormatter>());
    app.require_subcommand(1);
    app.fallthrough();
    bool verbose = false;
    app.add_flag("--verbose", verbose, "Show the library's log lines");
    Quorin::Tool::Registration registration;
    Quorin::Tool::AddCommands(app, registration);
    // Hidden from --help: the bash completion's question, the command line up
    // to the cursor, which the parser would take apart.
    if (argc > 1 && std::string(argv[1]) == "__complete") {
        SetUpLogging(argv[0], false);
        return Run([&] { return Quorin::Tool::PrintCompletions(app, registration.kinds, {argv + 2, argv + argc}); });
    }
    // After the completion's question: the operands it adds are no word to offer.
    Quorin::Tool::EndOptionsAtDoubleDash(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const std::vector<std::string> words(argv + 1, argv + argc);
        return UsageError(app, error, {words.begin(), std::find(words.begin(), words.end(), "--")});
    }
    SetUpLogging(argv[0], verbose);
    Quorin::Tool::SetVerbose(verbose);
    return Run(registration.action);
}
