// quorin-presets as people and scripts used to other tools expect it: error
// lines in people's words, standard input without naming it, many files, --
// and output a script can take apart.
#include "tests/tool/support/ToolFixture.h"

#include <algorithm>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/output/LibraryText.h"

using QuorinTest::Document;
using QuorinTest::Element;
using QuorinTest::HasLine;
using QuorinTest::Lines;
using QuorinTest::ToolResult;

namespace {

// The tests below depend on what this file holds: 14 presets, ids such as audio_flac and
// web_h264_720p, the tag audio, and the very layout that format writes. An edit of the sample that
// changes one of these fails cases here that seem to be about something else.
const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";

// Runs the tool from inside the test's folder. The error lines and the file column repeat a name
// as it was typed, so a bare "nope.json" lets the cases compare whole lines without the path of
// the temporary folder in them.
class HabitsTest : public QuorinTest::ToolFixture {
protected:
    // The tool run in the test's folder, so that file names are as typed.
    ToolResult RunHere(const std::vector<std::string>& arguments) const {
        // "$1" is left for the shell to expand: Bash hands the tool's path to the command as its
        // first parameter. The && keeps the tool from running in some other folder when cd fails.
        std::string command = "cd '" + m_dir + "' && \"$1\"";
        // The single quotes bring each argument to the tool as one word, untouched by the shell,
        // even when it is empty or holds spaces or a $. An argument that itself holds a single
        // quote would end the quoting early, so no case may use one.
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        return Bash(command);
    }
};

} // namespace

// Each file below has one fault in its head, so each message can be traced to one cause: a version
// that is a number but not 0, a version of each other kind, no version, or no presets. The bad
// files are written first because the table only names them.
TEST_F(HabitsTest, ErrorLinesSayWhatFailedInPeoplesWords) {
    Write("v1.json", "{\"schemaVersion\": 1, \"presets\": []}");
    Write("v-text.json", "{\"schemaVersion\": \"0\", \"presets\": []}");
    Write("v-none.json", "{\"presets\": []}");
    Write("v-null.json", "{\"schemaVersion\": null, \"presets\": []}");
    Write("v-object.json", "{\"schemaVersion\": {\"v\": 0}, \"presets\": []}");
    Write("v-array.json", "{\"schemaVersion\": [0], \"presets\": []}");
    // The number is compared as it is written, not by its value: 0.0 is refused as an unknown
    // version and quoted back as "0.0", while a text "0" is refused for its kind.
    Write("v-fraction.json", "{\"schemaVersion\": 0.0, \"presets\": []}");
    Write("no-presets.json", "{\"schemaVersion\": 0}");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // The last row is the first one again with --verbose: the same line, with the library's own
    // description added in brackets, type name included. Without the option that part stays out,
    // so both forms are held in place.
    const Case cases[] = {
        {{"list", "nope.json"}, "quorin-presets: nope.json: No such file or directory\n"},
        {{"list", "."}, "quorin-presets: .: Is a directory\n"},
        {{"show", ".", "a"}, "quorin-presets: .: Is a directory\n"},
        {{"list", "v1.json"}, "quorin-presets: v1.json: schema version 1 is not one this version reads (it reads 0)\n"},
        {{"list", "v-text.json"},
         "quorin-presets: v-text.json: \"schemaVersion\" must be the number 0, found text \"0\"\n"},
        {{"list", "v-none.json"},
         "quorin-presets: v-none.json: the document has no \"schemaVersion\" (this version reads schema version 0)\n"},
        {{"list", "v-null.json"}, "quorin-presets: v-null.json: \"schemaVersion\" must be the number 0, found null\n"},
        {{"list", "v-object.json"},
         "quorin-presets: v-object.json: \"schemaVersion\" must be the number 0, found an object\n"},
        {{"list", "v-array.json"},
         "quorin-presets: v-array.json: \"schemaVersion\" must be the number 0, found an array\n"},
        {{"list", "v-fraction.json"},
         "quorin-presets: v-fraction.json: schema version 0.0 is not one this version reads (it reads 0)\n"},
        {{"list", "no-presets.json"}, "quorin-presets: no-presets.json: Not all required nodes are found\n"},
        {{"list", "nope.json", "--verbose"},
         "quorin-presets: nope.json: No such file or directory (the library: Quorin::Core::DataStreamException: "
         "Cannot open nope.json: No such file or directory)\n"},
    };
    // All of these are trouble rather than findings, so each must end with status 2, put its one
    // line on stderr and leave stdout empty for a script that reads it.
    for (const Case& c : cases) {
        const ToolResult result = RunHere(c.arguments);
        EXPECT_EQ(result.status, 2) << c.err;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
    // For validate the same refusal is the result that was asked for, so it goes to stdout,
    // without the "quorin-presets: " in front, and is followed by a closing line for the file.
    const ToolResult validate = RunHere({"validate", "v1.json"});
    EXPECT_EQ(validate.out, "v1.json: schema version 1 is not one this version reads (it reads 0)\n"
                            "v1.json: refused as a whole, no preset loaded\n");
}

// The prefix goes only when it is a qualified name directly followed by a colon and a space, or is
// the whole text, which leaves nothing. "Quorin::Tool is a word: text" stays whole because words
// stand between the name and the colon; "Parse error" has no such name.
TEST(LibraryText, DropsTheTypeThatDescribePutsFirst) {
    const std::pair<std::string, std::string> cases[] = {
        {"Quorin::Core::DataStreamException: Cannot open a: No such file", "Cannot open a: No such file"},
        {"Quorin::Conf::PresetBadStructure: One or more required tags", "One or more required tags"},
        {"Quorin::Core::MethodIsNotApplicable", ""},
        {"Parse error", "Parse error"},
        {"Quorin::Tool is a word: text", "Quorin::Tool is a word: text"},
    };
    for (const auto& [described, expected] : cases)
        EXPECT_EQ(Quorin::Tool::WithoutTypeName(described), expected) << described;
}

// As in grep and git: every word after "--" is an operand, wherever it stands.
TEST_F(HabitsTest, DoubleDashEndsTheOptionsAnywhereOnTheLine) {
    // The names begin with a dash so that, without "--", they would read as options. One file also
    // has an id "-a", to show that ids after "--" are operands just as files are.
    Copy(kSample, "my.json");
    Copy(kSample, "-dash.json");
    Write("-dash-id.json", Document({Element("-a"), Element("b")}));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out; // the start of one of its lines
    };
    // The two rows with status 2 put a real option after "--": --ids is then one more file to
    // read, and --json a third operand where show takes two. The other rows mix operands before
    // and after "--", and options before it must still count.
    const Case cases[] = {
        {{"list", "my.json", "--", "-dash.json"}, 0, "-dash.json  web_h264_720p"},
        {{"list", "my.json", "--tag", "audio", "--", "-dash.json"}, 0, "-dash.json  audio_opus_voice"},
        {{"list", "--", "-dash.json", "--ids"}, 2, ""},
        {{"validate", "my.json", "--", "-dash.json"}, 0, "-dash.json: 14 presets loaded, none skipped"},
        {{"show", "--", "-dash.json", "audio_flac", "--json"}, 2, ""},
        {{"show", "--", "-dash-id.json", "-a"}, 0, "id: -a"},
        {{"diff", "my.json", "--", "-dash.json"}, 0, ""},
        {{"tag", "--add", "x", "--", "-dash-id.json", "b", "-a"}, 0, "-a: tags x"},
    };
    for (const Case& c : cases) {
        const ToolResult result = RunHere(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments[0] << ": " << result.err;
        const std::vector<std::string> lines = Lines(result.out);
        // compare looks only at the start of a line, so a row need not spell out the columns after
        // it. An empty `out` matches the start of whatever line there is, and the second half
        // accepts no lines at all, so such a row rests on its status.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.compare(0, c.out.size(), c.out) == 0; }) ||
                    (c.out.empty() && lines.empty()))
            << result.out;
    }
}

// A usage error after "--" names what is wrong, never a word after it as an
// unknown option: that word is an operand.
TEST_F(HabitsTest, AWordAfterDoubleDashIsNeverAnUnknownOption) {
    Copy(kSample, "my.json");
    Copy(kSample, "-dash.json");
    // In the first row the only fault is the missing --add or --remove. In the second, --json is a
    // known option but stands after "--", so it is an operand too many. In the third, --jsn stands
    // before "--" and is still reported as an unknown option, with a suggestion.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"tag", "my.json", "audio_flac", "--", "audio_mp3_320"},
         "quorin-presets tag: give at least one --add or --remove (see 'quorin-presets tag --help')\n"},
        {{"show", "--", "-dash.json", "audio_flac", "--json"},
         "quorin-presets show: The following argument was not expected: --json (see 'quorin-presets show --help')\n"},
        {{"show", "my.json", "--jsn", "--", "audio_flac"},
         "quorin-presets show: unknown option \"--jsn\"; did you mean '--json'? (see 'quorin-presets show --help')\n"},
    };
    for (const auto& [arguments, err] : cases) {
        const ToolResult result = RunHere(arguments);
        EXPECT_EQ(result.status, 2) << arguments[0];
        EXPECT_EQ(result.err, err);
    }
}

// No FILE reads standard input when that is no terminal; on a terminal the
// missing FILE is a usage error, as it was.
TEST_F(HabitsTest, NoFileReadsStandardInputUnlessItIsATerminal) {
    Copy(kSample, "my.json");
    Write("other.json", Document({Element("other")}));
    struct Case {
        std::string piped; // without FILE, the sample on standard input
        std::string named; // the same with the sample named
        std::string usage; // on a terminal without FILE
    };
    // Standard input takes the place of the operand left out, which for diff is the second: "diff
    // other.json" equals "diff other.json -". A bare format equals one with "-o -", since there is
    // no file to rewrite. For show, the single word counts as the ID when input is piped, yet on a
    // terminal it is the ID that is reported missing.
    const Case cases[] = {
        {"list", "list my.json", "quorin-presets list: FILE is required"},
        {"list --json", "list - --json", "quorin-presets list: FILE is required"},
        {"show audio_flac", "show my.json audio_flac", "quorin-presets show: ID is required"},
        {"validate", "validate -", "quorin-presets validate: FILE is required"},
        {"diff other.json", "diff other.json -", "quorin-presets diff: ARGUMENTS: At least 2 required but received 1"},
        {"format", "format my.json -o -", "quorin-presets format: FILE is required"},
        {"format --check", "format --check -", "quorin-presets format: FILE is required"},
    };
    for (const Case& c : cases) {
        // Both runs get the sample on standard input, so the only difference between them is how
        // the command line names it. The expected output is that of the named run, not a text kept
        // here.
        const ToolResult piped = Bash("cd '" + m_dir + "' && \"$1\" " + c.piped + " < my.json");
        const ToolResult named = Bash("cd '" + m_dir + "' && \"$1\" " + c.named + " < my.json");
        EXPECT_EQ(piped.status, named.status) << c.piped << ": " << piped.err;
        EXPECT_EQ(piped.out, named.out) << c.piped;
        // Two empty outputs would also be equal, so this makes sure that there was something to
        // compare. Only the check may print nothing, as it names just the files that are not in
        // the layout.
        EXPECT_TRUE(piped.out != "" || c.piped == "format --check") << c.piped; // the sample is in the layout
        // script(1) gives the tool a terminal for its standard input and output.
        const ToolResult terminal = Bash("cd '" + m_dir + "' && script -qec \"'$1' " + c.piped + "\" /dev/null");
        // The option -e makes script end with the status of the tool instead of its own, and -q
        // keeps its own messages out of the output.
        EXPECT_EQ(terminal.status, 2) << c.piped;
        // The tool's stderr is the same terminal, so the usage error arrives in `out`. rfind with
        // position 0 tests only the start of the text; the rest of the line, the pointer to
        // --help, is left open.
        EXPECT_EQ(terminal.out.rfind(c.usage + " (see '", 0), 0u) << terminal.out;
    }
    const ToolResult formatted = Bash("\"$1\" format - < '" + kSample + "'");
    EXPECT_EQ(formatted.status, 0) << formatted.err;
    EXPECT_EQ(formatted.out, Run({"format", kSample, "-o", "-"}).out);
}

TEST_F(HabitsTest, OutputForAScriptHasNothingToStripAndQuietHasNone) {
    // a.json and b.json differ only in the tag of the preset "a", which is enough for diff to end
    // with 1. The second preset of bad.json has nothing but an id, so it cannot load and validate
    // ends with 1.
    Write("a.json", Document({Element("a", "\"tags\": {\"x\": {}}"), Element("b")}));
    Write("b.json", Document({Element("a"), Element("b")}));
    Write("bad.json", Document({Element("a"), "{\"id\": \"n\"}"}));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
    };
    // The statuses follow one scheme: 0 for nothing found, 1 for a difference or a preset that
    // does not load, 2 for trouble or wrong usage. Quiet drops the output but keeps the status, so
    // "diff -q a.json b.json" answers with its 1 alone, and stderr has text only with a 2.
    const Case cases[] = {
        {{"list", "a.json", "--ids"}, 0, "a\nb\n"},
        {{"list", "a.json", "--tag", "x", "--ids"}, 0, "a\n"},
        {{"list", "a.json", "--no-header"}, 0, "a  a  mp4    x\nb  b  mp4\n"},
        {{"list", "a.json", "--tag", "none", "--no-header"}, 0, ""},
        {{"list", "a.json", "--ids", "--json"}, 2, ""},
        {{"diff", "a.json", "a.json"}, 0, ""},
        {{"diff", "a.json", "a", "a"}, 0, ""},
        {{"diff", "-q", "a.json", "b.json"}, 1, ""},
        {{"diff", "--quiet", "a.json", "a.json"}, 0, ""},
        {{"diff", "-q", "a.json", "nope.json"}, 2, ""},
        {{"validate", "-q", "a.json"}, 0, ""},
        {{"validate", "--quiet", "a.json", "bad.json"}, 1, ""},
        {{"validate", "-q", "nope.json"}, 2, ""},
    };
    for (const Case& c : cases) {
        const ToolResult result = RunHere(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments[0] << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments[0];
        // Trouble is still said, as grep -q says it.
        EXPECT_EQ(result.err.empty(), c.status != 2) << result.err;
    }
    // The count line is for a person at a terminal.
    const ToolResult terminal = Bash("cd '" + m_dir + "' && script -qec \"'$1' list a.json --tag x\" /dev/null");
    // The terminal turns each "\n" into "\r\n". Lines cuts at the "\n", so the "\r" is still at
    // the end of the last line.
    EXPECT_EQ(Lines(terminal.out).back(), "1 of 2 presets\r") << terminal.out;
}

// As gofmt -l and grep: each file in turn, one that cannot be read named on
// stderr, the others still done, the worst status at the end.
TEST_F(HabitsTest, ManyFilesGoOnPastAnUnreadableOne) {
    Copy(kSample, "neat.json");
    Write("messy.json", Document({Element("m")}));
    Write("a.json", Document({Element("a")}));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    };
    const std::string nope = "quorin-presets: nope.json: No such file or directory\n";
    // The worst status wins wherever it arises: in the first row messy.json alone would give 1,
    // nope.json raises it to 2, and a.json after it is still checked and named. In the fifth row
    // the file column is there although only one file could be read, because two were named.
    const Case cases[] = {
        {{"format", "--check", "neat.json", "messy.json", "nope.json", "a.json"}, 2, "messy.json\na.json\n", nope},
        {{"format", "--check", "neat.json", "messy.json"}, 1, "messy.json\n", ""},
        {{"format", "--check", "neat.json", "neat.json"}, 0, "", ""},
        {{"list", "a.json", "nope.json", "messy.json", "--ids"}, 2, "a\nm\n", nope},
        {{"list", "nope.json", "a.json", "--no-header"}, 2, "a.json  a  a  mp4\n", nope},
        {{"list", "nope.json"}, 2, "", nope},
    };
    for (const Case& c : cases) {
        const ToolResult result = RunHere(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments[0] << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments[0];
        EXPECT_EQ(result.err, c.err) << c.arguments[0];
    }
    // The JSON must hold the presets of the file that was read even though the run ends with 2, so
    // a script has to look at the status as well to know that a file is absent from it.
    const ToolResult json = RunHere({"list", "a.json", "nope.json", "--json"});
    EXPECT_EQ(json.status, 2);
    EXPECT_NE(json.out.find("\"id\": \"a\""), std::string::npos) << json.out;
    // A rewrite in place takes one file; only the check takes several.
    const ToolResult two = RunHere({"format", "messy.json", "a.json"});
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(two.err.rfind("quorin-presets format: ", 0), 0u) << two.err;
    // The refusal must come before anything is written: messy.json is not in the layout, so a
    // rewrite of the first file would show here as a changed text.
    EXPECT_EQ(QuorinTest::ReadFile(Path("messy.json")), Document({Element("m")}));
}

// A slip of a typist loads, and then nothing finds what it misspells: a key
// near one the library reads, a compared value near the one it compares
// with. Values of the host's own ("vbr") are not slips.
TEST_F(HabitsTest, ValidateWarnsOfTyposWithTheirPlaceAndTheNearestName) {
    Copy(QUORIN_TOOL_DATA_DIR "/typos.json", "typos.json");
    const ToolResult result = RunHere({"validate", "typos.json"});
    EXPECT_EQ(result.status, 1) << result.err;
    const std::string at = "typos.json: presets[";
    // The whole output is compared, so a warning too many, such as one for "vbr", fails as surely
    // as one too few. Lines follow the order of the file. Seven warnings for the first preset and
    // two for the second make the 9 of the last line; the missing "name" is an error and not
    // counted. A skipped preset still gets its warnings, and here "Name" explains the error.
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{
                  at + "0] (line 2, column 30): warning: the key \"tag\" is not one the library reads; did you mean "
                       "\"tags\"?",
                  at + "0] (line 4, column 9): warning: the key \"audioCodc\" is not one the library reads; did you "
                       "mean \"audioCodec\"?",
                  at + "0] (line 4, column 57): warning: \"bitrateMode\" is \"Auto\", not a value the library knows; "
                       "did you mean \"auto\"?",
                  at + "0] (line 4, column 78): warning: \"multipass\" is \"onepass\", not a value the library "
                       "knows; did you mean \"onePass\"?",
                  at + "0] (line 5, column 62): warning: \"channelLayout\" is \"unknwn\", not a value the library "
                       "knows; did you mean \"unknown\"?",
                  at + "0] (line 7, column 49): warning: \"mode\" is \"upto\", not a value the library knows; did "
                       "you mean \"upTo\"?",
                  at + "0] (line 7, column 74): warning: \"frameSizeMode\" is \"orignal\", not a value the library "
                       "knows; did you mean \"original\"?",
                  at + "1] (line 8, column 5): \"name\" is missing",
                  at + "1] (line 8, column 6): warning: the key \"Name\" is not one the library reads; did you mean "
                       "\"name\"?",
                  at + "1] (line 8, column 65): warning: the key \"tgas\" is not one the library reads; did you mean "
                       "\"tags\"?",
                  "typos.json: 1 preset loaded, 1 skipped, 9 warnings",
              }));
}

TEST_F(HabitsTest, UsageLinesAndUnknownOptionsSayWhatATypistMeant) {
    // A suggestion appears only when some name is near enough: "--verison" and "lsit" are one swap
    // of neighbours away, "--jsn" one insertion, while "-v" gets none. The help pointed to is that
    // of the subcommand once one is recognised, otherwise that of the tool itself.
    const std::pair<std::vector<std::string>, std::string> typed[] = {
        {{"-v"}, "quorin-presets: unknown option \"-v\" (see 'quorin-presets --help')\n"},
        {{"--verison"},
         "quorin-presets: unknown option \"--verison\"; did you mean '--version'? (see 'quorin-presets "
         "--help')\n"},
        {{"list", kSample, "--jsn"},
         "quorin-presets list: unknown option \"--jsn\"; did you mean '--json'? (see 'quorin-presets list --help')\n"},
        {{"lsit"}, "quorin-presets: unknown subcommand \"lsit\"; did you mean 'list'? (see 'quorin-presets --help')\n"},
    };
    for (const auto& [arguments, err] : typed) {
        const ToolResult result = Run(arguments);
        EXPECT_EQ(result.status, 2) << err;
        EXPECT_EQ(result.err, err);
    }
    EXPECT_TRUE(HasLine(Run({"diff", "--help"}).out, "Usage: quorin-presets diff [OPTIONS] A B | FILE ID1 ID2"));
    EXPECT_TRUE(HasLine(Run({"show", "--help"}).out, "Usage: quorin-presets show [OPTIONS] [FILE] ID"));
    for (const char* command : {"list", "validate", "format", "tag", "remove", "diff"}) {
        const std::string help = Run({command, "--help"}).out;
        EXPECT_EQ(help.find("x)"), std::string::npos) << help;
        EXPECT_EQ(help.find("DOUBLE_DASH"), std::string::npos) << help;
    }
}

// help2man reads "help --all": each example a line of its own, each
// command's description a paragraph apart from its usage.
TEST_F(HabitsTest, TheManualPageSetsEachExampleOnALineOfItsOwn) {
    // Skipping returns from the test at once, so a build without a manual page or a machine
    // without man is reported as skipped and not as a failure.
    if (std::string(QUORIN_MAN_PAGE).empty() || access("/usr/bin/man", X_OK) != 0)
        GTEST_SKIP() << "no manual page or no man";
    // The width of 250 keeps man from breaking a long example over two lines, which would make the
    // search for whole lines fail. With cat as the pager the text comes straight through, with no
    // key to wait for.
    const ToolResult man = Bash("MANWIDTH=250 MANPAGER=cat man -l '" + std::string(QUORIN_MAN_PAGE) + "'");
    ASSERT_EQ(man.status, 0) << man.err;
    std::vector<std::string> lines;
    // Indentation is removed so that lines can be compared whole. For a blank line
    // find_first_not_of returns npos, and substr would throw on that; min brings it down to the
    // size, which gives an empty line.
    for (const std::string& line : Lines(man.out))
        lines.push_back(line.substr(std::min(line.find_first_not_of(" \t"), line.size())));
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    std::size_t examples = 0;
    // The empty name stands for the help of the tool itself, which is asked for without a
    // subcommand.
    for (const char* command : {"", "list", "format", "diff", "validate"}) {
        const std::string help = command[0] == '\0' ? Run({"--help"}).out : Run({command, "--help"}).out;
        for (const std::string& line : Lines(help.substr(help.find("Example")))) {
            if (line.rfind("  ", 0) != 0 || line.find("quorin-presets ") == std::string::npos)
                continue;
            // The help indents an example by two spaces, and the page puts "$ " in front instead:
            // "  quorin-presets list x" must be found as "$ quorin-presets list x".
            EXPECT_TRUE(has("$ " + line.substr(2))) << line;
            ++examples;
        }
    }
    // The loop checks only the examples it recognises, so if the help changed its indentation it
    // would check none and pass. The count makes that a failure.
    EXPECT_GT(examples, 15u);
    const auto command = std::find(lines.begin(), lines.end(), "Command list:");
    ASSERT_NE(command, lines.end());
    EXPECT_EQ(*(command + 1), "List the presets of a file: id, name, container, streams, tags");
}

// The generator makes lists that the tool takes as they are: every preset
// loads, the ids are unique, the layout is the library's, a seed repeats.
TEST_F(HabitsTest, TheBigListGeneratorMakesAListTheToolTakesAsItIs) {
    const std::string make = "python3 '" QUORIN_BIG_LIST_SCRIPT "' ";
    // The && chain lets one status stand for all three runs. The first two use the default seed,
    // one writing through -o and the other to standard output, so their equality below shows both
    // that a seed repeats and that the two ways out give the same bytes.
    const ToolResult made = Bash(make + "3000 -o '" + Path("big.json") + "' && " + make + "3000 > '" +
                                 Path("again.json") + "' && " + make + "3000 --seed 2 > '" + Path("other.json") + "'");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(QuorinTest::ReadFile(Path("big.json")), QuorinTest::ReadFile(Path("again.json")));
    EXPECT_NE(QuorinTest::ReadFile(Path("big.json")), QuorinTest::ReadFile(Path("other.json")));
    EXPECT_EQ(RunHere({"validate", "-q", "big.json"}).status, 0);
    EXPECT_EQ(RunHere({"format", "--check", "big.json"}).status, 0);
    std::vector<std::string> ids = Lines(RunHere({"list", "--ids", "big.json"}).out);
    // unique drops only equal neighbours, so the ids have to be sorted first. What is left is the
    // number of different ids: a single id used twice would give 2999.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()) - ids.begin(), 3000);
    EXPECT_EQ(Bash(make + "-1").status, 2);
}
