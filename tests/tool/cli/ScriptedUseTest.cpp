// quorin-presets in pipes and scripts: standard input and output in place of
// files, several files and ids in one call, and refusals a script can trust.
#include "tests/tool/support/ToolFixture.h"

#include <fstream>

#include <gtest/gtest.h>

using QuorinTest::Document;
using QuorinTest::Element;
using QuorinTest::Lines;
using QuorinTest::ReadFile;
using QuorinTest::ToolResult;

namespace {

// Both paths are joined from adjacent string literals, so QUORIN_EXAMPLES_DIR has to expand to a
// quoted literal. The two files are shared examples: the edits below that are meant to succeed
// work on files made with Write.
const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";
const std::string kSource = QUORIN_EXAMPLES_DIR "/sources/ffv1_1080p.json";

class ScriptedUseTest : public QuorinTest::ToolFixture {};

// `text` with its first `marker` replaced by `with`.
std::string Replaced(std::string text, const std::string& marker, const std::string& with) {
    // Text without the marker comes back as it was. Replaced("list FILE --json", "FILE", "-")
    // gives "list - --json". One replacement a call is enough, since each command below has one
    // FILE and each way of handing it over has one @.
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? text : text.replace(at, marker.size(), with);
}

} // namespace

// The direct call on a quoted path sets the expectation, and each of the nine commands then runs
// four more times with the same bytes arriving another way. The expected results therefore follow
// the sample when it changes.
TEST_F(ScriptedUseTest, EveryCommandThatReadsAFileReadsStandardInputAndPipes) {
    struct Case {
        std::string arguments; // with FILE where the preset list goes
        std::string file;      // the file FILE stands for, when not the sample
    };
    // The last row puts FILE where lossless takes its source, so it names kSource; an empty `file`
    // falls back to kSample.
    const Case cases[] = {
        {"list FILE", ""},
        {"list FILE --json", ""},
        {"show FILE archive_ffv1_flac", ""},
        {"validate FILE", ""},
        {"diff FILE '" + kSample + "'", ""},
        {"diff FILE web_h264_720p web_h264_1080p", ""},
        {"format --check FILE", ""},
        {"lossless FILE archive_ffv1_flac 0 '" + kSource + "'", ""},
        {"lossless '" + kSample + "' archive_ffv1_flac 0 FILE", kSource},
    };
    // How a script hands the file over: the name in place of FILE, then what
    // follows the command; @ stands for the file's quoted path.
    const std::pair<std::string, std::string> ways[] = {
        {"-", "< @"},
        {"-", "< <(cat @)"},
        {"/dev/stdin", "< <(cat @)"},
        {"<(cat @)", ""},
    };
    for (const Case& c : cases) {
        const std::string file = "'" + (c.file.empty() ? kSample : c.file) + "'";
        const ToolResult expected = Bash("\"$1\" " + Replaced(c.arguments, "FILE", file));
        // Status 1 is a fair baseline, since diff uses it for a difference. Status 2 is not: if
        // the direct call were refused, a piped call refused in the same words would pass as
        // equal.
        ASSERT_NE(expected.status, 2) << c.arguments << ": " << expected.err;
        for (const auto& [name, redirect] : ways) {
            // FILE goes first because the name put in its place may itself hold the @. "list FILE"
            // becomes "list <(cat @) " and then gets the quoted path inside the parentheses; with
            // "-" the path lands in the redirection.
            const std::string command = Replaced(Replaced(c.arguments, "FILE", name) + " " + redirect, "@", file);
            const ToolResult piped = Bash("\"$1\" " + command);
            EXPECT_EQ(piped.status, expected.status) << command << ": " << piped.err;
            EXPECT_EQ(piped.err, expected.err) << command;
            // validate and format --check name the file they read.
            const bool namesFile = c.arguments.rfind("validate", 0) == 0 || c.arguments.rfind("format", 0) == 0;
            // Their output would hold "-" or a device path instead of the sample's path, so the
            // text cannot match the direct call. The number of lines still shows that as much was
            // found.
            if (namesFile)
                EXPECT_EQ(Lines(piped.out).size(), Lines(expected.out).size()) << command << "\n" << piped.out;
            else
                EXPECT_EQ(piped.out, expected.out) << command;
        }
    }
    // Standard input holds one file, read once.
    const ToolResult twice = Bash("\"$1\" diff - - < '" + kSample + "'");
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, "quorin-presets: -: standard input is read once; give - as one FILE only\n");
    // import takes OTHER from a pipe too.
    const std::string mine = Write("mine.json", Document({Element("mine")}));
    // mine.json is a regular file and can take the edit, while the pipe supplies the list to
    // import. The 15 ids are read back from mine.json and include the preset it began with.
    const ToolResult import = Bash("cat '" + kSample + "' | \"$1\" import '" + mine + "' -");
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(Ids(mine).size(), 15u);
}

TEST_F(ScriptedUseTest, AnEditRefusesStandardInputAsItsFileInOneLine) {
    const std::string text = ReadFile(kSample);
    const std::string other = Write("other.json", Document({Element("other")}));
    // Each edit is sound apart from its FILE: the id exists in the sample and import gets a real
    // second file. The refusal can then come from "-" alone.
    const std::vector<std::string> edits = {"tag - web_h264_720p --add x", "remove - web_h264_720p",
                                            "rename - web_h264_720p Other", "clone - web_h264_720p Copy",
                                            "import - '" + other + "'"};
    for (const std::string& edit : edits) {
        const ToolResult result = Bash("\"$1\" " + edit + " < '" + kSample + "'");
        EXPECT_EQ(result.status, 2) << edit;
        EXPECT_EQ(result.out, "") << edit;
        EXPECT_EQ(result.err, "quorin-presets: -: an edit changes FILE in place, and standard input cannot be "
                              "written back (format - -o OUT writes the formatted list elsewhere)\n")
            << edit;
    }
    // Bash passes a process substitution as a path such as /dev/fd/63, whose number is not known
    // beforehand. The test therefore looks for the words after the path instead of comparing the
    // whole line.
    const ToolResult fifo = Bash("\"$1\" tag <(cat '" + kSample + "') web_h264_720p --add x");
    EXPECT_EQ(fifo.status, 2);
    EXPECT_EQ(Lines(fifo.err).size(), 1u) << fifo.err;
    EXPECT_NE(fifo.err.find(": an edit changes FILE in place, and this is no regular file"), std::string::npos)
        << fifo.err;
}

TEST_F(ScriptedUseTest, FormatWritesToStandardOutputWithDashOrDevStdout) {
    const std::string messy = Write("messy.json", Document({Element("a"), Element("b", "\"tags\": {\"x\": {}}")}));
    // This run into a regular file gives the reference text for the other targets. Without it
    // there is nothing to compare, hence ASSERT.
    ASSERT_EQ(Run({"format", messy, "-o", Path("formatted.json")}).status, 0);
    const std::string formatted = ReadFile(Path("formatted.json"));
    for (const std::string target : {"-", "/dev/stdout"}) {
        const ToolResult result = Run({"format", messy, "-o", target});
        EXPECT_EQ(result.status, 0) << target << ": " << result.err;
        EXPECT_EQ(result.out, formatted) << target;
        EXPECT_EQ(result.err, "") << target;
        // The status of a pipeline is by default that of its last command, here cat, so the output
        // alone is compared.
        const ToolResult piped = Bash("\"$1\" format '" + messy + "' -o " + target + " | cat");
        EXPECT_EQ(piped.out, formatted) << target;
    }
    EXPECT_FALSE(std::ifstream(Path("-")).good()) << "no file named -";
    // A pipe or a device is written as it is; one that takes nothing is trouble.
    const std::string fifo = Path("fifo");
    // Opening a FIFO for writing blocks until it has a reader, so cat starts in the background
    // first. The tool's status is kept in s because wait replaces $?, and without wait the test
    // could read piped.json before cat has finished it.
    const ToolResult intoPipe = Bash("mkfifo '" + fifo + "' && { cat '" + fifo + "' > '" + Path("piped.json") +
                                     "' & \"$1\" format '" + messy + "' -o '" + fifo + "'; s=$?; wait; exit $s; }");
    EXPECT_EQ(intoPipe.status, 0) << intoPipe.err;
    EXPECT_EQ(ReadFile(Path("piped.json")), formatted);
    // /dev/full can be opened, but each write to it fails as on a full disk.
    const ToolResult full = Run({"format", messy, "-o", "/dev/full"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "quorin-presets: Cannot write /dev/full: No space left on device\n");
    EXPECT_EQ(ReadFile(messy), Document({Element("a"), Element("b", "\"tags\": {\"x\": {}}")}));
    // From a pipe to a pipe, a file already in the layout comes out as it went in.
    const ToolResult through = Bash("cat '" + kSample + "' | \"$1\" format - -o -");
    EXPECT_EQ(through.status, 0) << through.err;
    EXPECT_EQ(through.out, ReadFile(kSample));
}

TEST_F(ScriptedUseTest, ValidateAndListTakeSeveralFilesAndNameTheFileOfEachLine) {
    const std::string good = Write("good.json", Document({Element("a"), Element("b", "\"tags\": {\"web\": {}}")}));
    const std::string bad = Write("bad.json", Document({Element("c"), "{\"id\": \"d\"}"}));
    const ToolResult validate = Run({"validate", good, bad});
    EXPECT_EQ(validate.status, 1) << validate.err;
    const auto lines = Lines(validate.out);
    ASSERT_EQ(lines.size(), 3u) << validate.out;
    EXPECT_EQ(lines[0], good + ": 2 presets loaded, none skipped");
    EXPECT_EQ(lines[1].rfind(bad + ": presets[1] (line 3, column 5): ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], bad + ": 1 preset loaded, 1 skipped");

    // A file that cannot be read is trouble; the others are still checked.
    const ToolResult missing = Run({"validate", Path("missing.json"), good});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, good + ": 2 presets loaded, none skipped\n");
    EXPECT_EQ(Lines(missing.err).size(), 1u) << missing.err;

    const ToolResult json = Run({"validate", good, bad, "--json"});
    EXPECT_EQ(json.status, 1);
    rapidjson::Document reports;
    reports.Parse(json.out.c_str());
    ASSERT_TRUE(reports.IsArray()) << json.out;
    ASSERT_EQ(reports.Size(), 2u);
    EXPECT_EQ(reports[0]["file"].GetString(), good);
    EXPECT_EQ(reports[1]["skipped"].GetUint(), 1u);

    // Of the three presets that load from the two files, b alone has the tag, which leaves the
    // heading and one row.
    const ToolResult list = Run({"list", good, bad, "--tag", "web"});
    EXPECT_EQ(list.status, 0) << list.err;
    const auto rows = Lines(list.out);
    ASSERT_EQ(rows.size(), 2u) << list.out;
    EXPECT_EQ(rows[0].rfind("FILE", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind(good + "  b  ", 0), 0u) << rows[1];
    const ToolResult listJson = Run({"list", good, bad, "--json"});
    rapidjson::Document listed;
    listed.Parse(listJson.out.c_str());
    ASSERT_TRUE(listed.IsArray()) << listJson.out;
    // a and b come from the first file and c from the second; d is skipped on loading, which makes
    // three.
    ASSERT_EQ(listed.Size(), 3u);
    EXPECT_EQ(listed[0]["file"].GetString(), good);
    EXPECT_EQ(listed[2]["file"].GetString(), bad);
    EXPECT_STREQ(listed[2]["id"].GetString(), "c");
    EXPECT_FALSE(ListJson(good)[0].HasMember("file")) << "one file: as before";
}

TEST_F(ScriptedUseTest, TagAndRemoveChangeSeveralPresetsInOneEditOrNone) {
    const std::string text = Document({Element("a"), Element("b"), Element("c"), Element("d")});
    const std::string file = Write("presets.json", text);
    const ToolResult tag = Run({"tag", file, "a", "c", "--add", "x", "--add", "y"});
    EXPECT_EQ(tag.status, 0) << tag.err;
    EXPECT_EQ(tag.out, "a: tags x, y\nc: tags x, y\n");
    const rapidjson::Document tagged = ListJson(file);
    EXPECT_EQ(tagged[0]["tags"].Size(), 2u);
    EXPECT_EQ(tagged[1]["tags"].Size(), 0u);
    EXPECT_EQ(tagged[2]["tags"].Size(), 2u);

    const std::string afterTag = ReadFile(file);
    // The ids are given against the order of the file. The report follows the arguments, while the
    // presets that stay keep their order in the file.
    const ToolResult remove = Run({"remove", file, "d", "b"});
    EXPECT_EQ(remove.status, 0) << remove.err;
    EXPECT_EQ(remove.out, "removed d (\"d\")\nremoved b (\"b\")\n");
    EXPECT_EQ(Ids(file), (std::vector<std::string>{"a", "c"}));

    // An id that is not there, or one given twice, changes nothing at all.
    const std::string kept = ReadFile(file);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Each row names the valid id a before the fault. An edit applied id by id would already have
    // changed a, and the comparison with `kept` would show it.
    const Case cases[] = {
        {{"remove", file, "a", "nope"}, "quorin-presets: " + file + ": no preset has the id \"nope\"\n"},
        {{"tag", file, "a", "nope", "--add", "z"}, "quorin-presets: " + file + ": no preset has the id \"nope\"\n"},
        {{"remove", file, "a", "a"},
         "quorin-presets remove: the id a is given twice (see 'quorin-presets remove --help')\n"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.error;
        EXPECT_EQ(result.out, "") << c.error;
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(ReadFile(file), kept) << c.error;
    }
    EXPECT_NE(afterTag, kept);
}

TEST_F(ScriptedUseTest, RenameToItsOwnNameChangesNothingAndBlankNamesAndTagsAreRefused) {
    const std::string text = Document({Element("a"), Element("b")});
    const std::string file = Write("presets.json", text);
    const ToolResult same = Run({"rename", file, "a", "a"});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "a: already named \"a\"; nothing was changed\n");
    EXPECT_EQ(ReadFile(file), text);

    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // The expected texts stop before the pointer to --help, which the loop builds from the command
    // name in arguments[0]. In the last row a good tag comes before the empty one, and x must not
    // be added either.
    const Case cases[] = {
        {{"rename", file, "a", ""}, "quorin-presets rename: NAME is empty: a preset needs a name"},
        {{"rename", file, "a", " \t "}, "quorin-presets rename: NAME is blank: a preset needs a name"},
        {{"clone", file, "a", "  "}, "quorin-presets clone: NAME is blank: a preset needs a name"},
        {{"tag", file, "a", "--add", ""}, "quorin-presets tag: --add '' is no tag: a tag needs at least one character"},
        {{"tag", file, "a", "--add", "x", "--add", ""},
         "quorin-presets tag: --add '' is no tag: a tag needs at least one character"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.error;
        EXPECT_EQ(result.out, "") << c.error;
        EXPECT_EQ(result.err, c.error + " (see 'quorin-presets " + c.arguments[0] + " --help')\n");
        EXPECT_EQ(ReadFile(file), text) << c.error;
    }
    // A name that differs only in case or spaces is a new name.
    EXPECT_EQ(Run({"rename", file, "a", "A "}).status, 0);
    EXPECT_NE(ReadFile(file), text);
}

TEST_F(ScriptedUseTest, OutputThatCannotBeWrittenIsTroubleForHelpAsForEveryCommand) {
    // These words go before the tool's command line, so the shell sees the tool as $0 and its
    // arguments as "$@". exec replaces the shell, which makes the status the tool's own.
    const std::vector<std::string> toDevFull = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"--version"},
        {"help"},
        {"help", "list"},
        {"list", "--help"},
        {"list", kSample},
        {"format", kSample, "-o", "-"},
        {"__complete", "quorin-presets li"},
    };
    for (const auto& command : commands) {
        const ToolResult result = Run(command, toDevFull);
        EXPECT_EQ(result.status, 2) << command[0];
        EXPECT_EQ(result.err, "quorin-presets: cannot write to standard output: No space left on device\n")
            << command[0];
    }
}

// The edit was saved before its report failed: the line says so, since the
// status of trouble alone would let a script think nothing changed.
TEST_F(ScriptedUseTest, AReportThatCannotBeWrittenAfterASaveSaysTheFileChanged) {
    const std::vector<std::string> toDevFull = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    const std::string text = Document({Element("a")});
    const std::string file = Write("f.json", text);
    const ToolResult saved = Run({"tag", file, "a", "--add", "x"}, toDevFull);
    EXPECT_EQ(saved.status, 2);
    EXPECT_EQ(saved.err, "quorin-presets: cannot write to standard output: No space left on device; " + file +
                             " was changed all the same\n");
    EXPECT_NE(ReadFile(file), text);

    const std::string unchanged = ReadFile(file);
    // The tag is already there from the first call, so nothing is saved and the error line must
    // not claim a change.
    const ToolResult noChange = Run({"tag", file, "a", "--add", "x"}, toDevFull);
    EXPECT_EQ(noChange.status, 2);
    EXPECT_EQ(noChange.err, "quorin-presets: cannot write to standard output: No space left on device\n");
    EXPECT_EQ(ReadFile(file), unchanged);
}

// A stream is read only as long as it can be a preset list: refused at the
// first byte that cannot begin one, and at 64 MiB, in one line.
TEST_F(ScriptedUseTest, AStreamThatCannotBeAPresetListIsRefusedWithoutReadingItToTheEnd) {
    struct Case {
        std::string script;
        std::string err;
    };
    // None of these sources ends by itself, so reading to the end would never finish. Bytes count
    // from 1: the third row sends a space, a newline and a tab, then "y" as byte 4. The last row
    // gets past the first check with its "{" and so meets the size limit.
    const Case cases[] = {
        {"exec \"$1\" list /dev/zero",
         "quorin-presets: /dev/zero: not a JSON object: byte 1 is \"\\x00\" where the \"{\" that begins one must "
         "stand; stopped reading there\n"},
        {"yes | \"$1\" validate -",
         "quorin-presets: -: not a JSON object: byte 1 is \"y\" where the \"{\" that begins one must stand; stopped "
         "reading there\n"},
        {"(printf ' \\n\\t'; exec yes) | \"$1\" list -",
         "quorin-presets: -: not a JSON object: byte 4 is \"y\" where the \"{\" that begins one must stand; stopped "
         "reading there\n"},
        {"(printf '{'; exec cat /dev/zero) | \"$1\" validate -",
         "quorin-presets: -: more than 64 MiB, the most that is read of a pipe or device; stopped reading there (a "
         "larger list goes in a file)\n"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Bash(c.script);
        EXPECT_EQ(result.status, 2) << c.script;
        EXPECT_EQ(result.out, "") << c.script;
        EXPECT_EQ(result.err, c.err) << c.script;
    }
    // What may stand before the "{" reaches the loader, and validate names it.
    const ToolResult marked = Bash("printf '\\357\\273\\277 {}' | \"$1\" validate -");
    EXPECT_EQ(marked.status, 1) << marked.err;
    EXPECT_NE(marked.out.find("-: line 1, column 1: the file starts with a byte-order mark"), std::string::npos)
        << marked.out;
}

// Declared once, the shared arguments read the same in every command's help.
TEST_F(ScriptedUseTest, SharedArgumentsAndOptionsAreDescribedAlikeInEveryCommand) {
    // Gives the first help line that begins with `start` after its indentation, or "" when there
    // is none. The whole line is returned, so the descriptions are compared as well as the names.
    const auto line = [&](const std::string& command, const std::string& start) {
        for (const std::string& text : Lines(Run({command, "--help"}).out))
            if (text.find_first_not_of(' ') != std::string::npos &&
                text.substr(text.find_first_not_of(' ')).rfind(start, 0) == 0)
                return text;
        return std::string();
    };
    // What follows "FILE TEXT" tells the kinds apart: nothing, "..." for several files, or
    // REQUIRED for the edits. show stands alone in its row, so there the test checks just that the
    // line exists.
    const std::vector<std::pair<std::string, std::vector<std::string>>> shared = {
        {"FILE TEXT  ", {"show"}},
        {"FILE TEXT ...", {"list", "validate", "format"}},
        {"FILE TEXT REQUIRED", {"rename", "tag", "remove", "clone", "import"}},
        {"--force", {"format", "rename", "tag", "remove", "clone", "import"}},
    };
    for (const auto& [start, commands] : shared) {
        const std::string first = line(commands.front(), start);
        // Two commands that both lacked the line would each give "" and compare equal, so the
        // first one must be found.
        EXPECT_NE(first, "") << start << " in " << commands.front();
        for (const std::string& command : commands)
            EXPECT_EQ(line(command, start), first) << start << " in " << command;
    }
    EXPECT_NE(line("show", "FILE").find("- reads standard input"), std::string::npos);
    EXPECT_NE(Run({"format", "--help"}).out.find("Write to this file instead of FILE; - writes standard output"),
              std::string::npos);
}
