// quorin-presets as a packaged command: its version, help and suggestions,
// the completion it answers for the shell, and the manual page made from its
// help.
#include "tests/tool/support/ToolFixture.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace fs = std::filesystem;
using QuorinTest::Document;
using QuorinTest::Element;
using QuorinTest::Lines;
using QuorinTest::ToolResult;

namespace {

const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";
// The tests of help, completion and the manual page loop over this list, so a new command is
// covered once it is added here. The order is free: the completion test sorts a copy. __complete
// is left out because it is hidden from the help.
const std::vector<std::string> kCommands = {"list",  "show",   "validate", "format",   "rename", "tag", "remove",
                                            "clone", "import", "diff",     "lossless", "fit",    "help"};

// A check in here has to be EXPECT, since ASSERT returns without a value and does not compile in a
// function that returns one. After a parse error the document is null, which is why callers assert
// IsObject before they look up members.
rapidjson::Document ParsedJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Completions turns the tool's answers back into whole words, so the tests can state what the user
// would see on the line instead of the bare endings that the tool prints.
class UnixToolTest : public QuorinTest::ToolFixture {
protected:
    // What the tool answers the completion for `line`, the words after its
    // name: each answer as the word would read, the last word of `line` as
    // typed and what the tool says follows it.
    std::vector<std::string> Completions(const std::string& line) const {
        // The whole line goes over as one argument, with the quoting and spaces as typed. Status 0
        // is expected even when there is nothing to offer, so an unknown command or a missing file
        // gives an empty list and no failure.
        const ToolResult result = Run({"__complete", "quorin-presets " + line});
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> words;
        // The typed part is what stands after the last space: for "show FILE web" it is "web", and
        // the answer "_av1_2160p" becomes "web_av1_2160p". With no space, rfind gives npos, and
        // adding 1 wraps to 0, which takes the whole line. A last word that itself holds a space
        // would be cut wrongly.
        for (const std::string& rest : Lines(result.out))
            words.push_back(line.substr(line.rfind(' ') + 1) + rest);
        return words;
    }
};

} // namespace

TEST_F(UnixToolTest, VersionNamesTheToolAndItsVersion) {
    const ToolResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorin-presets " QUORIN_VERSION "\n");
}

TEST_F(UnixToolTest, HelpOfACommandIsItsOwnHelpAndHelpAloneIsTheTools) {
    // help is in the list too, so "help help" is held to the same rule. Comparing with the output
    // of --help keeps the two ways in step, and the usage line shows that the text belongs to the
    // command asked for.
    for (const std::string& command : kCommands) {
        const ToolResult help = Run({"help", command});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out, Run({command, "--help"}).out) << command;
        EXPECT_NE(help.out.find("Usage: quorin-presets " + command), std::string::npos) << help.out;
    }
    const ToolResult tool = Run({"help"});
    EXPECT_EQ(tool.status, 0);
    EXPECT_EQ(tool.out, Run({"--help"}).out);
    EXPECT_NE(tool.out.find("Usage: quorin-presets [OPTIONS] SUBCOMMAND"), std::string::npos) << tool.out;
}

TEST_F(UnixToolTest, HelpAllFollowsTheToolsHelpWithEveryCommands) {
    const ToolResult all = Run({"help", "--all"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(
        all.out.rfind("Lists, checks and edits preset list files.\nUsage: quorin-presets [OPTIONS] SUBCOMMAND", 0), 0u)
        << all.out;
    for (const std::string& command : kCommands) {
        EXPECT_NE(all.out.find("\nCommand " + command + ":\n  "), std::string::npos) << command;
        for (const std::string& line : Lines(Run({command, "--help"}).out)) {
            // The full help shows each command's text two spaces further in, so the line is
            // searched for with that indent. Lines that name the tool are left out of the
            // comparison, and so are lines without an option.
            if (line.find("--") != std::string::npos && line.find("quorin-presets") == std::string::npos) {
                EXPECT_NE(all.out.find("  " + line), std::string::npos) << command << ": " << line;
            }
        }
    }
}

TEST_F(UnixToolTest, AMistypedCommandIsRefusedWithTheNearestOne) {
    struct Case {
        std::string typed;
        std::string suggestion; // "" when nothing is near enough
    };
    // The near misses cover swapped letters, as in "lsit", and a dropped letter, as in "dif". The
    // last two rows have nothing near enough, and the single letter shows that a short word is not
    // matched to just anything.
    const Case cases[] = {
        {"lsit", "list"},     {"valdiate", "validate"}, {"shwo", "show"},   {"dif", "diff"},
        {"improt", "import"}, {"losless", "lossless"},  {"frobnicate", ""}, {"x", ""},
    };
    for (const Case& c : cases) {
        // The search further down puts " (see" directly after this text. For "frobnicate" that
        // means a suggestion would break the match, so the row also proves that none is made.
        const std::string expected = "unknown subcommand \"" + c.typed + "\"" +
                                     (c.suggestion.empty() ? "" : "; did you mean '" + c.suggestion + "'?");
        // A command can be mistyped as the command itself or as the argument of help, and both
        // have to answer alike.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{c.typed, kSample}, std::vector<std::string>{"help", c.typed}}) {
            const ToolResult result = Run(arguments);
            EXPECT_EQ(result.status, 2) << c.typed;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
            EXPECT_NE(result.err.find(expected + " (see 'quorin-presets --help')"), std::string::npos) << result.err;
        }
    }
}

TEST_F(UnixToolTest, CompletionOffersCommandsOptionsFilesAndTheIdsAndTagsOfTheFile) {
    // The directory must exist before files are written below it. sub shows that a directory is
    // offered with a slash at its end, and the dot file that hidden names appear once the dot is
    // typed.
    fs::create_directories(Path("files/sub"));
    const std::string dir = Path("files");
    Write("files/mine.json", "");
    Write("files/.hidden.json", "");
    // A file name that the shell would run as a command if it were put on the line unquoted. Its
    // completion has to carry backslashes before the dollar sign, the parentheses and the space.
    Write("files/f$(touch PWNED).json", "");
    // A copy of the sample under a name with a colon, at which the line editor may split words.
    // Ids must still be found through it.
    const std::string colon = Copy(kSample, "files/a:b.json");
    std::vector<std::string> commands = kCommands;
    std::sort(commands.begin(), commands.end());
    const std::vector<std::string> webIds = {"web_av1_2160p", "web_h264_1080p", "web_h264_720p", "web_vp9_1080p"};
    // Each line is typed up to the cursor, and a space at its end means that a new word begins.
    // Options do not count as positions, so "show FILE --json audio_f" still completes an id. An
    // id already given to tag or diff is followed by another, while the new name after rename is
    // free text and gets no answer. With --tag=a the answer keeps "--tag=", because that is part
    // of the typed word.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", commands},
        {"li", {"list"}},
        {"--verbose l", {"list", "lossless"}},
        {"--ver", {"--verbose", "--version"}},
        {"list " + dir + "/",
         {dir + "/a:b.json", dir + "/f\\$\\(touch\\ PWNED\\).json", dir + "/mine.json", dir + "/sub/"}},
        {"list " + dir + "/.h", {dir + "/.hidden.json"}},
        {"list " + kSample + " " + dir + "/mi", {dir + "/mine.json"}},
        {"list " + kSample + " --w", {"--without-tag"}},
        {"list " + kSample + " --tag a", {"archive", "audio"}},
        {"list " + kSample + " --tag=a", {"--tag=archive", "--tag=audio"}},
        {"show " + kSample + " web", webIds},
        {"show " + kSample + " --json audio_f", {"audio_flac"}},
        {"show " + kSample + " -- audio_f", {"audio_flac"}},
        {"show -- " + kSample + " audio_f", {"audio_flac"}},
        {"show " + colon + " audio_f", {"audio_flac"}},
        {"tag " + kSample + " audio_flac --add w", {"web"}},
        {"tag " + kSample + " audio_flac --remove a", {"archive", "audio"}},
        {"tag " + kSample + " audio_flac web_h264_720p web_v", {"web_vp9_1080p"}},
        {"remove " + kSample + " audio_flac audio_m", {"audio_mp3_320"}},
        {"format " + kSample + " -o " + dir + "/mi", {dir + "/mine.json"}},
        {"format " + kSample + " --output=" + dir + "/mi", {"--output=" + dir + "/mine.json"}},
        {"diff " + kSample + " web_h264_7", {"web_h264_720p"}},
        {"diff " + kSample + " audio_flac audio_m", {"audio_mp3_320"}},
        {"rename " + kSample + " audio_flac ", {}},
        {"help va", {"validate"}},
        {"show " + dir + "/missing.json ", {}},
        {"nosuch ", {}},
    };
    for (const auto& [line, answer] : cases)
        EXPECT_EQ(Completions(line), answer) << line;
    EXPECT_EQ(Run({"--help"}).out.find("__complete"), std::string::npos) << "hidden from --help";
}

// What completes a word goes on in the quoting the word was begun with, so
// that the shell passes the id on as it is: nothing in it expands or runs,
// and controls and bidirectional characters are \x escapes on the line.
TEST_F(UnixToolTest, CompletionQuotesIdsForTheQuotingOfTheWord) {
    const std::string file = Write("hostile.json", Document({Element("d$(touch PWNED)"), Element("r\\u202eRLO"),
                                                             Element("n\\nl"), Element("q'x\\\"!y"), Element("-opt")}));
    // Inside single quotes nothing can be escaped, so the quote is closed, the character is given
    // in another form and the quote is opened again: 'q becomes 'q'\''x"!y. In double quotes "!"
    // is moved into single quotes, where history expansion leaves it alone. The typed $'\x71 is
    // decoded to q before ids are matched. After "--" a word that begins with a dash is an id. The
    // opening quote is left unclosed at the end.
    const std::pair<std::string, std::string> cases[] = {
        {"d", "d\\$\\(touch\\ PWNED\\)"},
        {"'d", "'d$(touch PWNED)"},
        {"\"d", "\"d\\$(touch PWNED)"},
        {"'r", "'r'$'\\xe2\\x80\\xae''RLO"},
        {"\"r", "\"r\"$'\\xe2\\x80\\xae'\"RLO"},
        {"$'r", "$'r\\xe2\\x80\\xaeRLO"},
        {"n", "n$'\\x0a'l"},
        {"q", "q\\'x\\\"\\!y"},
        {"'q", "'q'\\''x\"!y"},
        {"\"q", "\"q'x\\\"\"'!'\"y"},
        {"$'q", "$'q\\x27x\"!y"},
        {"$'\\x71", "$'\\x71\\x27x\"!y"},
        {"-- -", "-opt"},
    };
    for (const auto& [typed, answer] : cases)
        EXPECT_EQ(Completions("show " + file + " " + typed), std::vector<std::string>{answer}) << typed;
    // A word that ends in its own quote character is closed, which the line
    // editor would otherwise do.
    const std::string ends = Write("ends.json", Document({Element("a'"), Element("b!")}));
    // The answer reads as three pieces: 'a' is the typed part closed, \' is the quote in the id,
    // and '' is the reopened quote closed at once. In the next line '!' takes the middle place,
    // with "" after it.
    EXPECT_EQ(Completions("show " + ends + " 'a"), std::vector<std::string>{"'a'\\'''"});
    EXPECT_EQ(Completions("show " + ends + " \"b"), std::vector<std::string>{"\"b\"'!'\"\""});
}

// The FILE word is read as the shell will pass it, in every quoting.
TEST_F(UnixToolTest, CompletionReadsTheWordsOfTheLineAsTheShellPassesThem) {
    Copy(kSample, "a:b c.json");
    const std::string flac = " audio_f";
    const std::string lines[] = {
        "show '" + m_dir + "/a:b c.json'" + flac,          "show \"" + m_dir + "/a:b c.json\"" + flac,
        "show " + m_dir + "/a\\:b\\ c.json" + flac,        "show " + m_dir + "/a:b\" \"c.json" + flac,
        "show $'" + m_dir + "/\\x61:b\\040c.json'" + flac, "show $'" + m_dir + "/\\u0061:b\\x20c\\x2ejson'" + flac,
        "show \"" + m_dir + "/a:b\\\n c.json\"" + flac,    "show ~/a:b\\ c.json" + flac,
        "--verbose show --json -- ~/a:b\\ c.json" + flac,
    };
    for (const std::string& line : lines) {
        // HOME is set to the test's directory so that "~/" leads to the copy. The raw output is
        // checked here because the typed lines hold spaces within a word; "lac" is the rest of
        // audio_flac after the typed "audio_f".
        const ToolResult result = Run({"__complete", "quorin-presets " + line}, {"/usr/bin/env", "HOME=" + m_dir});
        EXPECT_EQ(result.out, "lac\n") << line;
    }
}

// The script as bash-completion loads it: it registers itself and fills
// COMPREPLY from the tool's answer, each after what the line editor
// replaces ($2).
TEST_F(UnixToolTest, TheBashCompletionRegistersAndCompletesThroughTheTool) {
    // The tool's directory goes to the front of PATH so that the script finds this build under its
    // plain name. Exit codes 3 and 4 tell a script that fails to load from one that registers
    // nothing. reply plays the line editor: COMP_POINT is the length of the line, so the cursor
    // stands at its end, and the second argument is the word to be replaced.
    const std::string script = "PATH=\"$(dirname \"$1\"):$PATH\"; cd '" + m_dir + "'; : > mine.json; source '" +
                               std::string(QUORIN_COMPLETION_SCRIPT) +
                               "' || exit 3; complete -p quorin-presets || exit 4\n"
                               "reply() { COMP_LINE=$1 COMP_POINT=${#1}; _quorin_presets quorin-presets \"$2\" x;"
                               " echo \"${COMPREPLY[*]}\"; }\n"
                               "reply 'quorin-presets va' va\n"
                               "reply \"quorin-presets show '" +
                               kSample +
                               "' audio_\" audio_\n"
                               "reply 'quorin-presets validate mi' mi\n"
                               "cp '" +
                               kSample +
                               "' 'my presets.json'\n"
                               "cp '" +
                               kSample +
                               "' 'my:presets.json'\n"
                               "reply \"quorin-presets show 'my presets.json' audio_m\" audio_m\n"
                               "reply 'quorin-presets show my\\ presets.json audio_o' audio_o\n"
                               "reply 'quorin-presets show my:pre' pre\n";
    const ToolResult result = Bash(script);
    EXPECT_EQ(result.status, 0) << result.err;
    // The first line is what "complete -p" prints and the others are one reply each. In the last
    // call the line editor has split "my:pre" at the colon and replaces just "pre", so the answer
    // must be "presets.json" without "my:", or the prefix would be doubled.
    EXPECT_EQ(result.out, "complete -F _quorin_presets quorin-presets\n"
                          "validate\n"
                          "audio_flac audio_mp3_320 audio_opus_voice\n"
                          "mine.json\n"
                          "audio_mp3_320\n"
                          "audio_opus_voice\n"
                          "presets.json\n")
        << result.err;
}

TEST_F(UnixToolTest, TheManualPageIsMadeFromTheHelpAndReadsWithMan) {
    if (std::string(QUORIN_MAN_PAGE).empty())
        GTEST_SKIP() << "help2man was not found when the build was set up: no manual page";
    // A machine without man skips the test instead of failing it, since the page is built even
    // where nothing can show it.
    if (access("/usr/bin/man", X_OK) != 0)
        GTEST_SKIP() << "man is not installed";
    // The wide page keeps phrases from being broken over two lines, which would defeat the
    // searches below. With cat as the pager the text goes to standard output, and -l reads the
    // given file instead of looking a page up by name.
    const ToolResult man = Bash("MANWIDTH=250 MANPAGER=cat man -l '" + std::string(QUORIN_MAN_PAGE) + "'");
    ASSERT_EQ(man.status, 0) << man.err;
    EXPECT_EQ(man.out.find("QUORIN-PRESETS(1)"), 0u) << man.out;
    EXPECT_NE(man.out.find("quorin-presets - lists, checks and edits preset list files"), std::string::npos);
    EXPECT_NE(man.out.find("quorin-presets " QUORIN_VERSION), std::string::npos);
    EXPECT_NE(man.out.find("Exit status:"), std::string::npos);
    for (const std::string& command : kCommands) {
        EXPECT_NE(man.out.find("Command " + command + ":"), std::string::npos) << command;
        // Every option that --help describes, with its words.
        for (const std::string& line : Lines(Run({command, "--help"}).out)) {
            // Two spaces before the dashes mark an option at the start of its help entry; dashes
            // within a description have one space before them and are passed over.
            const std::size_t dash = line.find("  --");
            if (dash == std::string::npos || line.find("quorin-presets") != std::string::npos)
                continue;
            // dash + 2 skips the two spaces, and the name runs to the next space. For "  --json
            // Print" this gives "--json". When no space follows, the length comes out huge and
            // substr stops at the end of the line.
            const std::string option = line.substr(dash + 2, line.find(' ', dash + 2) - dash - 2);
            EXPECT_NE(man.out.find(option), std::string::npos) << command << ": " << option;
        }
    }
}

// As diff, cmp and grep: 0 nothing found, 1 a difference or a failed check,
// 2 trouble, so that "differ" and "could not compare" never look alike.
TEST_F(UnixToolTest, ExitStatusesTellADifferenceOrFailedCheckFromTrouble) {
    const std::string missing = m_dir + "/missing.json";
    const std::string bad = QUORIN_TOOL_DATA_DIR "/two_bad_elements.json";
    const std::string refused = m_dir + "/refused.json";
    // A document with this schema version is refused as a whole. validate reports that as a
    // finding with status 1, while diff, list and rename cannot work with the file and return 2.
    QuorinTest::WriteFile(refused, "{\"schemaVersion\": 1, \"presets\": []}");
    const std::string sources = QUORIN_EXAMPLES_DIR "/sources";
    const std::string mine = m_dir + "/mine.json";
    // import writes into its first file, so it gets a copy and the shared example stays as it is.
    fs::copy_file(kSample, mine);
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // two_bad_elements.json serves three purposes. validate finds faults in it and returns 1,
    // remove refuses to rewrite a file with skipped elements and returns 2, and import can still
    // take its good presets and returns 0.
    const Case cases[] = {
        {{"diff", kSample, kSample}, 0},
        {{"diff", kSample, "web_h264_720p", "web_h264_1080p"}, 1},
        {{"diff", kSample, missing}, 2},
        {{"diff", missing, kSample}, 2},
        {{"diff", kSample, refused}, 2},
        {{"diff", kSample, "web_h264_720p", "no_such_id"}, 2},
        {{"validate", kSample}, 0},
        {{"validate", bad}, 1},
        {{"validate", refused}, 1},
        {{"validate", missing}, 2},
        {{"lossless", kSample, "archive_ffv1_flac", "0", sources + "/ffv1_1080p.json"}, 0},
        {{"lossless", kSample, "web_h264_720p", "0", sources + "/h264_1080p.json"}, 1},
        {{"lossless", kSample, "web_h264_720p", "0", missing}, 2},
        {{"list", missing}, 2},
        {{"list", refused}, 2},
        {{"show", kSample, "no_such_id"}, 2},
        {{"diff"}, 2},
        {{"rename", refused, "a", "B"}, 2},
        {{"remove", bad, "good_mp4"}, 2},
        {{"import", mine, bad}, 0},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(c.arguments);
        std::string line;
        // Joins the arguments into one line so that a failure names the call that caused it; the
        // rows are otherwise hard to tell apart.
        for (const std::string& argument : c.arguments)
            line += " " + argument;
        EXPECT_EQ(result.status, c.status) << line << "\n" << result.err;
    }
    const std::string help = Run({"--help"}).out;
    EXPECT_NE(help.find("Exit status:\n  0  success"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  1  a difference"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  2  trouble"), std::string::npos) << help;
}

// Six significant digits, as the file has them, hide a change in the
// seventh; a double and an integer of one value differ only in kind.
TEST_F(UnixToolTest, DiffShowsTheDigitsThatTellValuesApartAndWhenOnlyTheKindChanged) {
    struct Case {
        std::string before; // JSON of the member "v"
        std::string after;
        std::string line; // "" when there is no difference
    };
    // To six digits 1234567.0 and 1234568.0 are both 1.23457e+06, so both are printed longer. With
    // 29.97002997 against 29.97 the second stays at 29.9700, since that already gives its exact
    // value back. 9007199254740993 is 2^53 + 1, which no double can hold: turning it into a double
    // for the comparison would make the two sides equal. From 2.5 to 2 the value changes as well
    // as the kind, so the note about the kind is left out.
    const Case cases[] = {
        {"1234567.0", "1234568.0", "v: 1234567.0 -> 1234568.0"},
        {"29.97002997", "29.97", "v: 29.97002997 -> 29.9700"},
        {"0.1", "0.10000000000000002", "v: 0.100000 -> 0.10000000000000002"},
        {"2.0", "2", "v: 2.00000 (double) -> 2 (integer), only the kind changed"},
        {"-0.5e1", "-5", "v: -5.00000 (double) -> -5 (integer), only the kind changed"},
        {"2.5", "2", "v: 2.50000 -> 2"},
        {"9007199254740993", "9007199254740992.0", "v: 9007199254740993 -> 9007199254740992.0"},
        {"\"1\"", "1", "v: 1 (string) -> 1 (integer), only the kind changed"},
        {"true", "\"true\"", "v: true (boolean) -> true (string), only the kind changed"},
        {"1e300", "1.0e300", ""},
    };
    for (const Case& c : cases) {
        const std::string file =
            Write("doubles.json", Document({Element("a", "\"v\": " + c.before), Element("b", "\"v\": " + c.after)}));
        const ToolResult result = Run({"diff", file, "a", "b"});
        EXPECT_EQ(result.status, 1) << c.before;
        // The two presets stand in one file under different ids, so the lines for id and name are
        // always there and the status is 1 even in the last row, where "v" is the same.
        const std::string expected = "id: a -> b\nname: a -> b\n" + (c.line.empty() ? "" : c.line + "\n");
        EXPECT_EQ(result.out, expected) << c.before << " -> " << c.after;
    }
}

// show prints a double as the library writes it into a file, diff too
// where six digits tell the values apart.
TEST_F(UnixToolTest, ShowAndDiffPrintADoubleAsTheLibraryWritesIt) {
    // The values cover the forms a number can take with six significant digits: zeros kept at the
    // end, an exponent for large and small numbers, and a negative fraction. Each is already in
    // the library's form, so format must give it back unchanged.
    for (const std::string written : {"100000.0", "1.50000", "1.23457e+06", "1.23450e-05", "-0.00100000"}) {
        const std::string file = Write("double.json", Document({Element("a", "\"v\": " + written), Element("b")}));
        const std::string formatted = Path("formatted.json");
        ASSERT_EQ(Run({"format", file, "-o", formatted}).status, 0) << written;
        const std::string text = QuorinTest::ReadFile(formatted);
        const std::size_t at = text.find("\"v\": " + written);
        ASSERT_NE(at, std::string::npos) << text;
        // The key with its colon and space is 5 characters long, so this index is the first
        // character after the number. A comma or a newline there proves that the number ends where
        // expected; a digit would mean that find had matched just the beginning of a longer one.
        EXPECT_NE(std::string(",\n").find(text[at + 5 + written.size()]), std::string::npos) << text;
        EXPECT_TRUE(QuorinTest::HasLine(Run({"show", file, "a"}).out, "v: " + written)) << written;
        // Preset b has no "v", so diff prints the value alone against "(none)". Six digits suffice
        // in that case.
        EXPECT_TRUE(QuorinTest::HasLine(Run({"diff", file, "a", "b"}).out, "v: " + written + " -> (none)")) << written;
    }
}

// A new name gives a new id and keeps the old id as base id: one preset
// renamed, not one removed and one added. A copy keeps its original beside
// it, so it stays added.
TEST_F(UnixToolTest, DiffReportsAPresetWhoseBaseIdIsAnIdItLostAsRenamed) {
    const std::string before =
        Write("before.json", Document({Element("a", "\"crf\": 23"), Element("b"), Element("c")}));
    // The second list starts as a copy and is then changed by the tool's own edits, so the base
    // ids in it are those that rename and clone really write.
    const std::string after = Write("after.json", QuorinTest::ReadFile(before));
    ASSERT_EQ(Run({"rename", after, "a", "Web small"}).status, 0);
    ASSERT_EQ(Run({"clone", after, "b", "B copy"}).status, 0);
    ASSERT_EQ(Run({"remove", after, "c"}).status, 0);
    // "user_" and the MD5 of "web small", of "b copy".
    const std::string renamed = "user_30B9C7B0FE7F3053F3062C60DA5553B7";
    const std::string copy = "user_D1BCB277E21458BD0DCED4186A04A1BB";
    std::string text = QuorinTest::ReadFile(after);
    const std::string crf = "\"crf\": 23";
    // Preset a was the only one given a crf, and rename carried it over, so the first match is the
    // renamed preset. Changing it by hand shows that a rename can be reported together with a
    // change of content.
    text.replace(text.find(crf), crf.size(), "\"crf\": 26");
    QuorinTest::WriteFile(after, text);

    const ToolResult result = Run({"diff", before, after});
    EXPECT_EQ(result.status, 1) << result.err;
    // Id, name and base id also differ between a and its successor, but they make up the rename
    // and are not listed as changes. The copy of b is added because b is still there to be matched
    // with itself.
    EXPECT_EQ(result.out, "added: " + copy +
                              " (\"B copy\")\n"
                              "removed: c (\"c\")\n"
                              "renamed: a (\"a\") -> " +
                              renamed +
                              " (\"Web small\")\n"
                              "    crf: 23 -> 26\n");
}

TEST_F(UnixToolTest, DiffJsonGivesWhatTheTextSaysWithTypedValues) {
    // One pair of files brings out each kind of report: a changes, "gone" is removed, "new" is
    // added, and "old" turns into r through its base id. r is written out in full because its id
    // and name differ.
    const std::string before =
        Write("before.json",
              Document({Element("a", "\"v\": 2.0, \"tags\": {\"web\": {}}"), Element("gone"), Element("old")}));
    const std::string after =
        Write("after.json", Document({Element("a", "\"v\": 2, \"w\": \"x\""), Element("new"),
                                      "{\"id\": \"r\", \"name\": \"R\", \"baseId\": \"old\", "
                                      "\"container\": {\"container\": \"mp4\", \"streams\": {}}}"}));
    const ToolResult result = Run({"diff", before, after, "--json"});
    EXPECT_EQ(result.status, 1) << result.err;
    const rapidjson::Document diff = ParsedJson(result.out);
    ASSERT_TRUE(diff.IsObject()) << result.out;
    EXPECT_FALSE(diff["same"].GetBool());
    ASSERT_EQ(diff["added"].Size(), 1u);
    EXPECT_STREQ(diff["added"][0]["id"].GetString(), "new");
    ASSERT_EQ(diff["removed"].Size(), 1u);
    EXPECT_STREQ(diff["removed"][0]["name"].GetString(), "gone");
    ASSERT_EQ(diff["renamed"].Size(), 1u);
    EXPECT_STREQ(diff["renamed"][0]["from"]["id"].GetString(), "old");
    EXPECT_STREQ(diff["renamed"][0]["to"]["id"].GetString(), "r");
    EXPECT_EQ(diff["renamed"][0]["changes"].Size(), 0u) << "id, base id and name are the rename itself";
    EXPECT_FALSE(diff["reordered"].GetBool());
    ASSERT_EQ(diff["changed"].Size(), 1u);
    const auto& changes = diff["changed"][0]["changes"];
    // The three changes are "v" with another kind, "w" added, and the tag removed. They are read
    // by index, so their order is part of what is tested.
    ASSERT_EQ(changes.Size(), 3u) << result.out;
    EXPECT_STREQ(changes[0]["path"].GetString(), "v");
    EXPECT_TRUE(changes[0]["before"].IsDouble());
    EXPECT_TRUE(changes[0]["after"].IsInt());
    EXPECT_STREQ(changes[0]["beforeKind"].GetString(), "double");
    EXPECT_STREQ(changes[0]["afterKind"].GetString(), "integer");
    EXPECT_TRUE(changes[0]["onlyKindChanged"].GetBool());
    EXPECT_STREQ(changes[1]["path"].GetString(), "w");
    // A member that is absent has null for its value and null for its kind. The kind is what tells
    // it from a member that holds null.
    EXPECT_TRUE(changes[1]["before"].IsNull());
    EXPECT_TRUE(changes[1]["beforeKind"].IsNull());
    EXPECT_STREQ(changes[1]["after"].GetString(), "x");
    EXPECT_FALSE(changes[1]["onlyKindChanged"].GetBool());
    EXPECT_STREQ(changes[2]["path"].GetString(), "tags");
    // Tags are given as an array of names, not as the object the file has. A preset without tags
    // gives an empty array and not null.
    ASSERT_EQ(changes[2]["before"].Size(), 1u);
    EXPECT_STREQ(changes[2]["before"][0].GetString(), "web");
    EXPECT_EQ(changes[2]["after"].Size(), 0u);

    const ToolResult same = Run({"diff", before, before, "--json"});
    EXPECT_EQ(same.status, 0);
    EXPECT_TRUE(ParsedJson(same.out)["same"].GetBool()) << same.out;
    // With two ids in place of a second file the report describes one pair, so "changes" stands at
    // the top level and begins with the id itself.
    const ToolResult presets = Run({"diff", before, "a", "gone", "--json"});
    EXPECT_EQ(presets.status, 1);
    const rapidjson::Document two = ParsedJson(presets.out);
    ASSERT_TRUE(two.IsObject()) << presets.out;
    EXPECT_FALSE(two["same"].GetBool());
    EXPECT_STREQ(two["changes"][0]["path"].GetString(), "id");
    EXPECT_STREQ(two["changes"][0]["after"].GetString(), "gone");
}

// Presets of one id are matched in their order, so that a preset one file
// has and the other lacks is named even where its id repeats; the presets
// that both files hold in another order are a difference.
TEST_F(UnixToolTest, DiffMatchesRepeatedIdsInTheirOrderAndCallsAnotherOrderADifference) {
    // Element uses its first argument as both id and name, so a second preset with the id "a" and
    // a name of its own has to be written out.
    const std::string a2 = R"({"id": "a", "name": "A2", "container": {"container": "mp4", "streams": {}}})";
    const std::string second = ", the 2nd preset with this id";
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> after;
        int status;
        std::string out;
    };
    // The first "a" is matched with the first and the second with the second. In the first two
    // rows that leaves A2 over, reported as the 2nd of its id. When the two are swapped, each
    // place still finds a partner, so two changed names are reported and no new order. The last
    // row moves c to the front with nothing changed, which is a difference in order alone.
    const Case cases[] = {
        {{Element("a"), a2, Element("b")}, {Element("a"), Element("b")}, 1, "removed: a (\"A2\")" + second + "\n"},
        {{Element("a"), Element("b")}, {Element("a"), Element("b"), a2}, 1, "added: a (\"A2\")" + second + "\n"},
        {{Element("a"), a2}, {Element("a"), a2}, 0, ""},
        {{Element("a"), a2},
         {a2, Element("a")},
         1,
         "changed: a (\"a\")\n    name: a -> A2\nchanged: a (\"A2\")" + second + "\n    name: A2 -> a\n"},
        {{Element("a"), Element("b"), Element("c")},
         {Element("c"), Element("a"), Element("b")},
         1,
         "the presets that both files hold stand in another order\n"},
    };
    for (const Case& c : cases) {
        const std::string before = Write("before.json", Document(c.before));
        const std::string after = Write("after.json", Document(c.after));
        const ToolResult result = Run({"diff", before, after});
        EXPECT_EQ(result.status, c.status) << Document(c.before) << result.err;
        EXPECT_EQ(result.out, c.out) << Document(c.before);
    }

    // Here one preset is missing and the order differs too. The first a and b have partners, A2
    // has none, and the remaining a, b stand as b, a in the second file. Both findings must
    // appear, and the missing preset must not hide the new order.
    const std::string before = Write("before.json", Document({Element("a"), a2, Element("b")}));
    const std::string after = Write("after.json", Document({Element("b"), Element("a")}));
    const rapidjson::Document diff = ParsedJson(Run({"diff", before, after, "--json"}).out);
    ASSERT_TRUE(diff.IsObject());
    ASSERT_EQ(diff["removed"].Size(), 1u);
    EXPECT_STREQ(diff["removed"][0]["name"].GetString(), "A2");
    EXPECT_EQ(diff["removed"][0]["occurrence"].GetUint(), 2u);
    EXPECT_EQ(diff["added"].Size(), 0u);
    EXPECT_TRUE(diff["reordered"].GetBool());
    EXPECT_FALSE(diff["same"].GetBool());
}

// Each removed preset, in its order, takes the first added one whose base id
// is its id, wherever that one stands.
TEST_F(UnixToolTest, DiffPairsEachRenameWithTheFirstPresetThatNamesItsIdAsBaseId) {
    const std::string before = Write("before.json", Document({Element("a"), Element("b"), Element("c"), Element("d")}));
    const auto renamed = [](const std::string& id, const std::string& base) {
        return Element(id, "\"baseId\": \"" + base + "\"");
    };
    // The new presets stand in another order than their originals, and two of them name b. a finds
    // a2 in the last place, b takes b2 because it comes before b3, and c takes c2. b3 is then left
    // as added, and d, which nobody names, as removed.
    const std::string after =
        Write("after.json", Document({renamed("c2", "c"), renamed("b2", "b"), renamed("b3", "b"), renamed("a2", "a")}));
    const ToolResult result = Run({"diff", before, after});
    EXPECT_EQ(result.status, 1) << result.err;
    // The renames are listed in the order of the first file, a, b, c, although the second file
    // begins with c2.
    EXPECT_EQ(result.out, "added: b3 (\"b3\")\n"
                          "removed: d (\"d\")\n"
                          "renamed: a (\"a\") -> a2 (\"a2\")\n"
                          "renamed: b (\"b\") -> b2 (\"b2\")\n"
                          "renamed: c (\"c\") -> c2 (\"c2\")\n");
}

TEST_F(UnixToolTest, ValidateSaysWhatIsWrongWithEachSkippedElementAtItsPlace) {
    const std::string file = Write("skipped.json", "{\n"
                                                   "    \"schemaVersion\": 0,\n"
                                                   "    \"presets\": [\n"
                                                   "        {\"id\": \"a\", \"name\": 5, \"container\": {}},\n"
                                                   "        {\"name\": \"b\", \"container\": {}},\n"
                                                   "        [\"not\", \"a\", \"preset\"],\n"
                                                   "        {\"id\": \"d\", \"name\": null, \"container\": {}},\n"
                                                   "      {\"id\": {\"x\": 1}, \"name\": \"e\", \"container\": {}},\n"
                                                   "        {\"id\": \"f\", \"name\": \"f\"}\n"
                                                   "    ]\n"
                                                   "}\n");
    const ToolResult result = Run({"validate", file});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, file + ": presets[0] (line 4, column 9): \"name\" must be text, found a number\n" + file +
                              ": presets[1] (line 5, column 9): \"id\" is missing\n" + file +
                              ": presets[2] (line 6, column 9): a preset must be an object, found an array\n" + file +
                              ": presets[3] (line 7, column 9): \"name\" must be text, found null\n" + file +
                              ": presets[4] (line 8, column 7): \"id\" must be text, found an object\n" + file +
                              ": presets[5] (line 9, column 9): \"container\" is missing\n" + file +
                              ": 0 presets loaded, 6 skipped\n");

    // With --verbose the library's own words are added in parentheses. They are the same general
    // sentence that says little about the cause, and for that reason the tool's reason comes
    // first.
    const ToolResult verbose = Run({"validate", file, "--verbose"});
    EXPECT_EQ(verbose.status, 1);
    EXPECT_EQ(Lines(verbose.out).front(), file + ": presets[0] (line 4, column 9): \"name\" must be text, found a "
                                                 "number (the library: Not all required nodes are found in current "
                                                 "preset)");
}

TEST_F(UnixToolTest, ValidateWarnsOfWhatLoadsButIsAlmostAlwaysAMistake) {
    const std::string file = QUORIN_TOOL_DATA_DIR "/lint_warnings.json";
    const ToolResult result = Run({"validate", file});
    EXPECT_EQ(result.status, 1) << "warnings count as findings";
    const std::string warning = file + ": presets[";
    // The findings follow the order of the text and number seven, four in the first preset and
    // three in the second. Both presets still load, so nothing is counted as skipped.
    EXPECT_EQ(result.out,
              warning +
                  "0] (line 11, column 33): warning: the stream \"video\" has the type \"Video\", which is none "
                  "of \"video\", \"audio\", \"subtitlesVideo\", \"subtitlesText\"\n" +
                  warning +
                  "0] (line 12, column 25): warning: the key \"videocodec\" is not one the library reads; "
                  "did you mean \"videoCodec\"?\n" +
                  warning + "0] (line 16, column 21): warning: the stream \"audio\" has no \"type\"\n" + warning +
                  "0] (line 18, column 29): warning: the key \"codecID\" is not one the library reads; did you mean "
                  "\"codecId\"?\n" +
                  warning +
                  "1] (line 24, column 9): warning: the id \"web\" is also the id of presets[0] (line 4, "
                  "column 9); edits and lookups take the first of them\n" +
                  warning +
                  "1] (line 28, column 30): warning: the container \"mp5\" is not one that the "
                  "configuration library knows\n" +
                  warning +
                  "1] (line 31, column 13): warning: the key \"Tags\" is not one the library reads; did "
                  "you mean \"tags\"?\n" +
                  file + ": 2 presets loaded, none skipped, 7 warnings\n");
}

// What the library takes without a word, or refuses with words that do not
// say why, as a file on disk.
TEST_F(UnixToolTest, ValidateNamesAnEmptyFileAByteOrderMarkAndBytesThatAreNotUtf8) {
    const std::string valid = Document({Element("a")});
    struct Case {
        std::string text;
        std::string lines; // after "<file>: " on each line
    };
    // The first and third rows load with a warning, while the byte-order mark has the file
    // refused. In the third row the bad bytes stand in two places of "comment" but give one
    // warning at the first of them, and the valid two-byte letters in "note" give none.
    const Case cases[] = {
        {"", "warning: the file is empty: the library loads it as a list of no presets, but an empty file is nearly "
             "always a truncated one\n|0 presets loaded, none skipped, 1 warning\n"},
        {"\xEF\xBB\xBF" + valid,
         "line 1, column 1: the file starts with a byte-order mark (EF BB BF), which the library does not read: save "
         "it as UTF-8 without one\n|refused as a whole, no preset loaded\n"},
        {Document({Element("a", "\"comment\": \"caf\xE9 \xFF\xFE\", \"note\": \"\xC3\xA9t\xC3\xA9\""), Element("b")}),
         "line 2, column 95: warning: bytes that are not valid UTF-8, which the library keeps as they are\n"
         "|2 presets loaded, none skipped, 1 warning\n"},
    };
    for (const Case& c : cases) {
        const std::string file = Write("file.json", c.text);
        const ToolResult result = Run({"validate", file});
        EXPECT_EQ(result.status, 1) << c.lines;
        std::string expected = file + ": " + c.lines;
        // The "|" marks where the second output line begins, and the file's name is put in there,
        // since the table cannot know the path.
        expected.replace(expected.find('|'), 1, file + ": ");
        EXPECT_EQ(result.out, expected);
    }
}

// The findings of the document (members a rewrite drops, bytes that are not
// UTF-8) stand among those of its elements in the order of the text, each
// with its own line and column, in a file whose lines end in CR LF.
TEST_F(UnixToolTest, ValidateGivesEachFindingItsOwnPlaceInTheOrderOfTheText) {
    // ED A0 80 has the shape of a three-byte sequence but encodes a surrogate, which UTF-8 does
    // not allow. The CR at each line end must count neither as a line of its own nor towards a
    // column.
    const std::string file = Write("crlf.json", "{\r\n"
                                                "    \"schemaVersion\": 0,\r\n"
                                                "    \"schemaVersion\": 1,\r\n"
                                                "    \"presets\": [\r\n"
                                                "        {\"id\": \"a\", \"name\": \"A\", \"container\": "
                                                "{\"container\": \"mp5\"}, \"note\": \"\xED\xA0\x80\"},\r\n"
                                                "        {},\r\n"
                                                "        {\"id\": \"a\", \"name\": \"B\", \"container\": "
                                                "{\"container\": \"mp4\", \"Streams\": {}}}\r\n"
                                                "    ],\r\n"
                                                "    \"presets\": []\r\n"
                                                "}\r\n");
    const ToolResult result = Run({"validate", file});
    EXPECT_EQ(result.status, 1);
    const std::string at = file + ": ";
    EXPECT_EQ(result.out,
              at + "line 3, column 5: warning: the document's \"schemaVersion\": a rewrite drops it\n" + at +
                  "presets[0] (line 5, column 61): warning: the container \"mp5\" is not one that the configuration "
                  "library knows\n" +
                  at +
                  "line 5, column 78: warning: bytes that are not valid UTF-8, which the library keeps as they are\n" +
                  at + "presets[1] (line 6, column 9): \"id\" is missing\n" + at +
                  "presets[2] (line 7, column 9): warning: the id \"a\" is also the id of presets[0] (line 5, column "
                  "9); edits and lookups take the first of them\n" +
                  at +
                  "presets[2] (line 7, column 68): warning: the key \"Streams\" is not one the library reads; did you "
                  "mean \"streams\"?\n" +
                  at + "line 9, column 5: warning: the document's \"presets\": a rewrite drops it\n" + at +
                  "2 presets loaded, 1 skipped, 6 warnings\n");

    const rapidjson::Document report = ParsedJson(Run({"validate", file, "--json"}).out);
    ASSERT_TRUE(report.IsObject());
    // Six warnings and the one error make seven. Index 2 is the finding about bytes, which belongs
    // to the document and not to a preset, so its element is null even though the bytes stand
    // inside presets[0].
    ASSERT_EQ(report["problems"].Size(), 7u);
    EXPECT_EQ(report["problems"][2]["line"].GetUint(), 5u);
    EXPECT_EQ(report["problems"][2]["column"].GetUint(), 78u);
    EXPECT_TRUE(report["problems"][2]["element"].IsNull());
    EXPECT_EQ(report["warnings"].GetUint(), 6u);
}

// The writer puts one "schemaVersion" and one "presets" in a file; a format
// that would lose a second of either does not write.
TEST_F(UnixToolTest, FormatRefusesToDropASecondPresetsOrSchemaVersion) {
    const std::string preset = "[" + Element("a") + "]";
    const std::string cases[][2] = {
        {"{\"schemaVersion\": 0, \"presets\": " + preset + ",\n \"presets\": []}", "presets"},
        {"{\"schemaVersion\": 0, \"presets\": " + preset + ",\n \"schemaVersion\": 1}", "schemaVersion"},
    };
    for (const auto& c : cases) {
        const std::string file = Write("file.json", c[0]);
        const ToolResult format = Run({"format", file});
        EXPECT_EQ(format.status, 2) << c[0];
        EXPECT_NE(format.err.find(file + ": line 2, column 2: the document's \"" + c[1] + "\": a rewrite drops it\n"),
                  std::string::npos)
            << format.err;
        EXPECT_EQ(Run({"validate", file}).out, file + ": line 2, column 2: warning: the document's \"" + c[1] +
                                                   "\": a rewrite drops it\n" + file +
                                                   ": 1 preset loaded, none skipped, 1 warning\n");
        // Checked after both calls: neither the refused format nor validate may have touched the
        // file.
        EXPECT_EQ(QuorinTest::ReadFile(file), c[0]);
    }
}

TEST_F(UnixToolTest, ValidateJsonGivesEachFindingWithItsPlace) {
    const ToolResult result = Run({"validate", QUORIN_TOOL_DATA_DIR "/two_bad_elements.json", "--json"});
    EXPECT_EQ(result.status, 1);
    const rapidjson::Document report = ParsedJson(result.out);
    ASSERT_TRUE(report.IsObject()) << result.out;
    EXPECT_FALSE(report["refused"].GetBool());
    EXPECT_EQ(report["loaded"].GetUint(), 2u);
    EXPECT_EQ(report["skipped"].GetUint(), 2u);
    EXPECT_EQ(report["warnings"].GetUint(), 0u);
    ASSERT_EQ(report["problems"].Size(), 2u);
    const auto& first = report["problems"][0];
    EXPECT_STREQ(first["severity"].GetString(), "error");
    EXPECT_EQ(first["line"].GetUint(), 5u);
    EXPECT_EQ(first["column"].GetUint(), 9u);
    // Elements count from 0 while lines and columns count from 1, so this is the second preset.
    EXPECT_EQ(first["element"].GetUint(), 1u);
    EXPECT_STREQ(first["message"].GetString(), "\"name\" is missing");
    EXPECT_STREQ(first["libraryMessage"].GetString(), "Not all required nodes are found in current preset");

    const ToolResult warnings = Run({"validate", QUORIN_TOOL_DATA_DIR "/lint_warnings.json", "--json"});
    const rapidjson::Document linted = ParsedJson(warnings.out);
    ASSERT_TRUE(linted.IsObject()) << warnings.out;
    EXPECT_EQ(linted["warnings"].GetUint(), 7u);
    // Four findings belong to presets[0], so index 4 is the first one of presets[1], the repeated
    // id. The library accepted that preset and has nothing to say about it, so the member for its
    // message is absent and not null.
    EXPECT_STREQ(linted["problems"][4]["severity"].GetString(), "warning");
    EXPECT_EQ(linted["problems"][4]["element"].GetUint(), 1u);
    EXPECT_FALSE(linted["problems"][4].HasMember("libraryMessage"));

    const std::string broken = Write("broken.json", "{\"schemaVersion\": 0,\n \"presets\": [}");
    const ToolResult refused = Run({"validate", broken, "--json"});
    EXPECT_EQ(refused.status, 1);
    const rapidjson::Document whole = ParsedJson(refused.out);
    ASSERT_TRUE(whole.IsObject()) << refused.out;
    EXPECT_TRUE(whole["refused"].GetBool());
    ASSERT_EQ(whole["problems"].Size(), 1u);
    EXPECT_EQ(whole["problems"][0]["line"].GetUint(), 2u);
    EXPECT_TRUE(whole["problems"][0]["element"].IsNull());
    EXPECT_EQ(std::string(whole["problems"][0]["message"].GetString()).rfind("Parse error at line 2, column ", 0), 0u);

    EXPECT_EQ(Run({"validate", kSample, "--json"}).status, 0);
}

// As gofmt -l: the name of a file a format would change, and nothing changed.
TEST_F(UnixToolTest, FormatCheckNamesAFileNotInTheLibrarysLayoutAndChangesNothing) {
    struct Case {
        std::string source;
        int status;
        bool named;
    };
    // hand_edited.json differs in layout. two_bad_elements.json is named too, with status 1 and
    // not 2, although it holds elements that cannot be loaded.
    const Case cases[] = {
        {kSample, 0, false},
        {QUORIN_TOOL_DATA_DIR "/hand_edited.json", 1, true},
        {QUORIN_TOOL_DATA_DIR "/two_bad_elements.json", 1, true},
    };
    for (const Case& c : cases) {
        // The check runs on a copy, so a mistaken write would not damage the source. Each pass
        // uses the same name and therefore has to overwrite the file of the last one.
        const std::string file = m_dir + "/check.json";
        fs::copy_file(c.source, file, fs::copy_options::overwrite_existing);
        // Comparing the text alone would miss a file that was written again with the same bytes;
        // the time shows that as well.
        const auto written = fs::last_write_time(file);
        const ToolResult result = Run({"format", "--check", file});
        EXPECT_EQ(result.status, c.status) << c.source << "\n" << result.err;
        EXPECT_EQ(result.out, c.named ? file + "\n" : "") << c.source;
        EXPECT_EQ(QuorinTest::ReadFile(file), QuorinTest::ReadFile(c.source)) << c.source;
        EXPECT_EQ(fs::last_write_time(file), written) << c.source;
    }
    const std::string broken = Write("broken.json", "{\"schemaVersion\": 0, \"presets\": [");
    EXPECT_EQ(Run({"format", "--check", broken}).status, 2);
    // --check promises not to write and -o asks for a file, so the two together are refused before
    // out.json comes into being.
    EXPECT_EQ(Run({"format", "--check", kSample, "-o", m_dir + "/out.json"}).status, 2);
    EXPECT_FALSE(fs::exists(m_dir + "/out.json"));
}

// Ids, names and values of a file reach the terminal escaped, and JSON stays
// valid UTF-8, whatever the file holds.
TEST_F(UnixToolTest, ValidateAndDiffPrintFileTextEscaped) {
    // The JSON escapes load as an escape character and a carriage return, while \xFF is a raw byte
    // in the file and no valid UTF-8. Printed as they are, the first two could clear the screen or
    // overwrite the line.
    const std::string hostile = "x\\u001b[2J\\r\xFF";
    // Both presets share the id, so validate has a finding that quotes it, and diff against the
    // sample lists them as well. That gives status 1 in all four calls and brings the text into
    // each output.
    const std::string file =
        Write("hostile.json", Document({Element(hostile), Element(hostile, "\"v\": \"" + hostile + "\"")}));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"validate", file}, std::vector<std::string>{"diff", file, kSample},
          std::vector<std::string>{"validate", file, "--json"},
          std::vector<std::string>{"diff", file, kSample, "--json"}}) {
        const ToolResult result = Run(arguments);
        EXPECT_EQ(result.status, 1) << arguments[0] << result.err;
        EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find('\r'), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find('\xFF'), std::string::npos) << result.out;
        // JSON has its own escapes, so there it is enough that the output parses and holds none of
        // the raw bytes. The text output must show the same characters in the tool's \x and \r
        // form, which proves that they were escaped and not dropped.
        if (arguments.back() == "--json")
            EXPECT_TRUE(ParsedJson(result.out).IsObject()) << result.out;
        else
            EXPECT_NE(result.out.find("x\\x1b[2J\\r\\xff"), std::string::npos) << result.out;
    }
}
