// Edits that change only what they name: the other presets stay byte for
// byte, content the library does not keep is never dropped unasked, two
// edits at once both arrive, and a file's other names are not left behind.
#include "tests/tool/support/ToolFixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace fs = std::filesystem;
using QuorinTest::Document;
using QuorinTest::Element;
using QuorinTest::ReadFile;
using QuorinTest::RunTool;
using QuorinTest::ToolResult;
using QuorinTest::WriteFile;

namespace {

// Laid out by hand: no two elements alike, no final line feed after the
// closing brace but one after the last line.
const std::string kElementA = R"({"id": "a",  "name": "A", "container": {"container": "mp4", "streams": {}}})";
const std::string kElementB = "{\"id\": \"b\", \"name\": \"B\",\n"
                              "     \"container\": {\"container\": \"mkv\", \"streams\": {}}, \"tags\": {\"x\": {}}}";
const std::string kElementC = R"({"id": "c", "name": "C", "container": {"container": "ogg", "streams": {}}})";
// The head ends with six spaces, the indent of the first element, and the tail starts with the
// line feed after the last one. An expected text made of head, elements, separators and tail
// therefore accounts for every byte of the file.
const std::string kHead = "{\"schemaVersion\": 0,\n  \"presets\": [\n      ";
const std::string kTail = "\n  ]\n}\n";
// The two separators differ on purpose: four spaces stand before b and eight before c, so a
// comparison shows which of them an edit took, kept or copied. The constant must stay below its
// parts, since the strings of one source file are initialised from top to bottom.
const std::string kHandLaidOut = kHead + kElementA + ",\n    " + kElementB + ",\n        " + kElementC + kTail;

// Gives each test its own copy of the hand-laid-out list with the presets a, b and c. Only b has a
// tag, "x". Tests that run several cases write the file again before each one, so no case sees the
// result of the one before.
class EditSafetyTest : public QuorinTest::ToolFixture {
protected:
    // The base class sets itself up first, because Write belongs to it.
    void SetUp() override {
        ToolFixture::SetUp();
        m_file = Write("presets.json", kHandLaidOut);
    }

    std::string m_file;
};

// `text` begins with `head` and ends with `tail`, which do not overlap.
void ExpectAround(const std::string& text, const std::string& head, const std::string& tail, const std::string& what) {
    // This check has to come first and has to be fatal: with a shorter text the subtraction below
    // would wrap around and substr would throw. ASSERT only leaves this helper, so the calling
    // test goes on after a failure here.
    ASSERT_GE(text.size(), head.size() + tail.size()) << what << "\n" << text;
    EXPECT_EQ(text.substr(0, head.size()), head) << what << "\n" << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << what << "\n" << text;
}

} // namespace

// The head and tail of each case are bytes of the original file, so the test fails as soon as an
// edit reformats a neighbour, a separator or the text around the list. What stands between them is
// checked only by the full comparison at the end.
TEST_F(EditSafetyTest, AnEditRewritesOnlyThePresetItNames) {
    const std::string beforeB = kHead + kElementA + ",\n    ";
    const std::string afterB = ",\n        " + kElementC + kTail;
    struct Case {
        std::vector<std::string> arguments;
        std::string head; // the file's bytes before the new text
        std::string tail; // and after it
    };
    // A clone goes right behind its source. The copy of b follows b after a separator of four
    // spaces, and the old separator of eight spaces still stands before c. The copy of c becomes
    // the last element, so it must end right before the tail; the separator in front of it is not
    // pinned here.
    const Case cases[] = {
        {{"tag", m_file, "b", "--add", "y"}, beforeB, afterB},
        {{"rename", m_file, "b", "Bee"}, beforeB, afterB},
        {{"clone", m_file, "b", "Bee copy"}, beforeB + kElementB + ",\n    ", afterB},
        {{"clone", m_file, "c", "Sea copy"},
         kHead + kElementA + ",\n    " + kElementB + ",\n        " + kElementC,
         kTail},
    };
    for (const Case& c : cases) {
        WriteFile(m_file, kHandLaidOut);
        const ToolResult result = Run(c.arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        ExpectAround(ReadFile(m_file), c.head, c.tail, c.arguments[0]);
        // A clone adds one preset to the three, while tag and rename keep the count. This catches
        // an edit that leaves both ends intact but loses or doubles an element in the middle.
        EXPECT_EQ(Ids(m_file).size(), c.arguments[0] == "clone" ? 4u : 3u);
    }
    // The new text is the library's layout, indented to the element's level.
    WriteFile(m_file, kHandLaidOut);
    ASSERT_EQ(Run({"tag", m_file, "b", "--add", "y"}).status, 0);
    // The opening brace stays where b's stood, behind the four spaces that belong to the
    // separator. Each level below adds four more, so members stand at eight spaces and the closing
    // brace is back at four. The old tag x stays in front of the new y.
    EXPECT_EQ(ReadFile(m_file), beforeB +
                                    "{\n"
                                    "        \"id\": \"b\",\n"
                                    "        \"name\": \"B\",\n"
                                    "        \"container\": {\n"
                                    "            \"container\": \"mkv\",\n"
                                    "            \"streams\": {}\n"
                                    "        },\n"
                                    "        \"tags\": {\n"
                                    "            \"x\": {},\n"
                                    "            \"y\": {}\n"
                                    "        }\n"
                                    "    }" +
                                    afterB);
}

// The first element goes with the separator behind it, any other with the one before it. Removing
// a leaves b behind the head's six spaces, removing b drops the four-space separator and keeps the
// eight-space one before c, and removing c drops the eight-space one.
TEST_F(EditSafetyTest, RemoveTakesTheElementAndOneSeparatorAndNothingElse) {
    struct Case {
        std::string id;
        std::string expected;
    };
    const Case cases[] = {
        {"a", kHead + kElementB + ",\n        " + kElementC + kTail},
        {"b", kHead + kElementA + ",\n        " + kElementC + kTail},
        {"c", kHead + kElementA + ",\n    " + kElementB + kTail},
    };
    for (const Case& c : cases) {
        WriteFile(m_file, kHandLaidOut);
        const ToolResult result = Run({"remove", m_file, c.id});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadFile(m_file), c.expected) << c.id;
    }
    // With the only element gone there is no separator to take. The white space inside the
    // brackets goes too, so the list becomes [] and not brackets around an empty line.
    WriteFile(m_file, kHead + kElementA + kTail);
    ASSERT_EQ(Run({"remove", m_file, "a"}).status, 0);
    EXPECT_EQ(ReadFile(m_file), "{\"schemaVersion\": 0,\n  \"presets\": []\n}\n");
}

// The other file holds b, which the edited file has already, and d, which is new. Without
// --replace only d is taken, so a, b and c must all keep their bytes.
TEST_F(EditSafetyTest, ImportAppendsAndReplacesOnlyThePresetsItTakes) {
    const std::string other = Path("other.json");
    WriteFile(other, "{\"schemaVersion\": 0, \"presets\": [\n"
                     "{\"id\": \"b\", \"name\": \"B two\", \"container\": {\"container\": \"mp4\", \"streams\": {}}},\n"
                     "{\"id\": \"d\", \"name\": \"D\", \"container\": {\"container\": \"mp4\", \"streams\": {}}}]}");
    ASSERT_EQ(Run({"import", m_file, other}).status, 0);
    // The new element is put behind c with the four-space separator, the one between a and b, and
    // not with the eight-space one that stands nearest to it.
    ExpectAround(ReadFile(m_file), kHead + kElementA + ",\n    " + kElementB + ",\n        " + kElementC + ",\n    ",
                 kTail, "import");
    EXPECT_EQ(Ids(m_file), (std::vector<std::string>{"a", "b", "c", "d"}));

    WriteFile(m_file, kHandLaidOut);
    ASSERT_EQ(Run({"import", m_file, other, "--replace"}).status, 0);
    // Now b is taken as well, and the replacement stands in b's old place instead of at the end.
    // The kept bytes thus end with the separator before b; c is looked for further down, since it
    // lies between two new texts.
    ExpectAround(ReadFile(m_file), kHead + kElementA + ",\n    ", kTail, "import --replace");
    const std::string text = ReadFile(m_file);
    // One search covers three things: c keeps its bytes, it keeps its own eight-space separator,
    // and d follows it after the four-space one.
    EXPECT_NE(text.find(",\n        " + kElementC + ",\n    {\n"), std::string::npos) << text;
    EXPECT_STREQ(ListJson(m_file)[1]["name"].GetString(), "B two");

    // Into an empty list, one step inside the array's line.
    WriteFile(m_file, "{\"schemaVersion\": 0,\n  \"presets\": []}");
    ASSERT_EQ(Run({"import", m_file, other}).status, 0);
    const std::string added = ReadFile(m_file);
    // The line that holds the array is indented by two spaces and one step is four, which puts the
    // elements at six and their members at ten. The closing bracket gets a line of its own at the
    // array's two spaces, and the brace behind it stays on that line.
    ExpectAround(added, "{\"schemaVersion\": 0,\n  \"presets\": [\n      {\n          \"id\": \"b\",\n",
                 "\n      }\n  ]}", "import into an empty list");
    EXPECT_NE(added.find("\n      },\n      {\n          \"id\": \"d\",\n"), std::string::npos) << added;
    EXPECT_EQ(Ids(m_file), (std::vector<std::string>{"b", "d"}));
}

// Each member holds what the library's tree does not keep; the preset is
// rewritten only with --force, and the refusal names the member and the change.
TEST_F(EditSafetyTest, AnEditThatWouldDropOrChangeContentIsRefusedAndNamesIt) {
    // The member is put into a preset that is otherwise sound, and the second string is what the
    // tool must say about it, up to the line feed.
    struct Case {
        std::string member;
        std::string said; // the end of the line that names it
    };
    // Each case loses something in its own way: a kind of value that is not kept, an integer above
    // the signed 64-bit maximum of 9223372036854775807, a fraction cut to four decimals, a number
    // of 23 digits cut to six significant ones, and a name given twice, where the later value
    // wins.
    const Case cases[] = {
        {R"("tags": ["web", "mobile"])", "tags: a rewrite drops it (an array)"},
        {R"("note": null)", "note: a rewrite drops it (null)"},
        {R"("big": 18446744073709551615)",
         "big: a rewrite drops it (18446744073709551615 is above the 64-bit integer range)"},
        {R"("container": {"container": "mp4", "streams": {"v": {"fps": 29.97002997}}})",
         "container/streams/v/fps: a rewrite changes 29.97002997 to 29.9700"},
        {R"("huge": 12345678901234567890123)", "huge: a rewrite changes 12345678901234567890123 to 1.23457e+22"},
        {R"("level": 1, "level": 2)", "level: a rewrite drops the earlier member of this name (this one replaces it)"},
    };
    for (const Case& c : cases) {
        const std::string text =
            "{\"schemaVersion\": 0, \"presets\": [\n"
            "{\"id\": \"a\", \"name\": \"A\", \"container\": {\"container\": \"mp4\", \"streams\": {}},\n " +
            c.member + "}]}";
        WriteFile(m_file, text);
        const ToolResult refused = Run({"tag", m_file, "a", "--add", "y"});
        EXPECT_EQ(refused.status, 2) << c.member;
        EXPECT_NE(refused.err.find(m_file + ": presets[0] (id \"a\"), line 3, column "), std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find(c.said + "\n"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(m_file +
                                   ": preset \"a\" holds content that the library does not keep (above); "
                                   "nothing was changed (--force edits it all the same, without that content)\n"),
                  std::string::npos)
            << refused.err;
        // A refusal must leave the file byte for byte as it was, so the check compares the whole
        // text and does not rely on the exit status alone.
        EXPECT_EQ(ReadFile(m_file), text) << c.member;

        // The same edit with --force reports the same place and the same loss, but as a note and
        // with status 0. The refusal above left the file alone, so this run starts from the same
        // text.
        const ToolResult forced = Run({"tag", m_file, "a", "--add", "y", "--force"});
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_NE(forced.err.find("quorin-presets: note: " + m_file + ": presets[0] (id \"a\"), line 3, column "),
                  std::string::npos)
            << forced.err;
        EXPECT_NE(forced.err.find(c.said + "\n"), std::string::npos) << forced.err;
        EXPECT_NE(ReadFile(m_file), text);
    }
}

// The counterpart to the refusals: a number with a zero fraction, a negative one, 4294967296,
// which no longer fits 32 bits, an exponent, a ratio held as a string, and an escaped null
// character in both a value and a member name. None of them may lead to a refusal or even a note.
TEST_F(EditSafetyTest, WhatTheLibraryKeepsAsItIsIsNoLoss) {
    const std::string text =
        "{\"schemaVersion\": 0, \"presets\": [\n"
        "{\"comment\": \"kept\", \"id\": \"a\", \"name\": \"A\", \"q\": 1.0, \"n\": -1, \"big\": 4294967296,\n"
        " \"r\": \"30000/1001\", \"e\": 1e3, \"s\": \"a\\u0000b\", \"k\\u0000x\": 1, \"t\": true,\n"
        " \"container\": {\"container\": \"mp4\", \"streams\": {}}, \"tags\": {\"x\": {}}}]}";
    WriteFile(m_file, text);
    const ToolResult result = Run({"tag", m_file, "a", "--add", "y"});
    EXPECT_EQ(result.status, 0) << result.err;
    // An empty stderr is the real check here, since a loss that was only reported would still
    // leave the status at 0.
    EXPECT_EQ(result.err, "");
    const ToolResult validate = Run({"validate", m_file});
    EXPECT_EQ(validate.out, m_file + ": 1 preset loaded, none skipped\n");
}

TEST_F(EditSafetyTest, FormatRefusesToDropContentAndValidateWarnsOfEachPlace) {
    const std::string text =
        "{\"schemaVersion\": 0,\n"
        " \"comment\": \"about this file\",\n"
        " \"presets\": [\n"
        "  {\"id\": \"a\", \"name\": \"A\", \"container\": {\"container\": \"mp4\", \"streams\": {}},\n"
        "   \"fps\": 29.97002997}]}";
    WriteFile(m_file, text);
    const ToolResult validate = Run({"validate", m_file});
    EXPECT_EQ(validate.out, m_file + ": line 2, column 2: warning: the document's \"comment\": a rewrite drops it\n" +
                                m_file +
                                ": presets[0] (line 5, column 4): warning: fps: a rewrite changes "
                                "29.97002997 to 29.9700\n" +
                                m_file + ": 1 preset loaded, none skipped, 2 warnings\n");
    // The preset loads and none is skipped, yet the two warnings alone make the status 1. A
    // refused edit or format gives 2.
    EXPECT_EQ(validate.status, 1);

    const ToolResult refused = Run({"format", m_file});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("nothing was changed (--force rewrites it all the same, without that content)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFile(m_file), text);
    // Writing to another file is refused as well, although the source would survive, and the
    // refusal must come before the output file is created.
    EXPECT_EQ(Run({"format", m_file, "-o", Path("out.json")}).status, 2);
    EXPECT_FALSE(fs::exists(Path("out.json")));

    EXPECT_EQ(Run({"format", m_file, "--force"}).status, 0);
    EXPECT_EQ(ReadFile(m_file).find("comment"), std::string::npos);
}

// Each round, two edits of one file at once: both arrive, whichever goes first.
TEST_F(EditSafetyTest, TwoEditsAtOnceAreBothKept) {
    fs::create_directory(Path("one"));
    fs::create_directory(Path("two"));
    for (int round = 0; round < 30; ++round) {
        WriteFile(m_file, kHandLaidOut);
        ToolResult tagged;
        ToolResult removed;
        // Each run gets a folder of its own and writes its own result variable, so the preset file
        // is what the two compete for. The results are read only after both joins, which keeps the
        // test itself free of a data race.
        std::thread tag([&] { tagged = RunTool(Path("one"), {"tag", m_file, "a", "--add", "X"}); });
        std::thread remove([&] { removed = RunTool(Path("two"), {"remove", m_file, "c"}); });
        tag.join();
        remove.join();
        ASSERT_EQ(tagged.status, 0) << "round " << round << ": " << tagged.err;
        ASSERT_EQ(removed.status, 0) << "round " << round << ": " << removed.err;
        const rapidjson::Document presets = ListJson(m_file);
        // If one run saved over the other's work, either c would be back, giving three presets, or
        // the tag on a would be missing. Two presets with exactly one tag on the first therefore
        // prove that both edits arrived.
        ASSERT_EQ(presets.Size(), 2u) << "round " << round;
        ASSERT_EQ(presets[0]["tags"].Size(), 1u) << "round " << round;
        EXPECT_STREQ(presets[0]["tags"][0].GetString(), "X");
        EXPECT_STREQ(presets[1]["id"].GetString(), "b");
    }
}

TEST_F(EditSafetyTest, AnEditOfAFileWithSeveralNamesIsRefusedWithoutForce) {
    const std::string other = Path("other-name.json");
    // A hard link gives the same file a second name. An edit that renames a new file over one name
    // separates the two, which is why the tool refuses here unless it is forced.
    ASSERT_EQ(link(m_file.c_str(), other.c_str()), 0);
    const ToolResult refused = Run({"tag", m_file, "a", "--add", "y"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quorin-presets: " + m_file +
                               ": the file has 2 names (hard links); an edit replaces this name with a new file, "
                               "leaving the old content under the others (writing it in place instead would give up "
                               "atomicity); nothing was changed (--force replaces this name only)\n");
    EXPECT_EQ(ReadFile(m_file), kHandLaidOut);

    const ToolResult forced = Run({"tag", m_file, "a", "--add", "y", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.err, "quorin-presets: note: " + m_file +
                              ": the file has 2 names (hard links); this name gets the new file, the other 1 keep the "
                              "old content\n");
    EXPECT_NE(ReadFile(m_file), kHandLaidOut);
    // The forced edit has split the names: the one that was edited shows the new text, while the
    // other still leads to the old file with the old bytes.
    EXPECT_EQ(ReadFile(other), kHandLaidOut);
}

// The four presets of the other file are a, a, d, d, and the edited file already holds a. Without
// --replace one is taken (the first d), one is left out as held (the first a) and two as repeats,
// which adds up to four. Neither message may count the second a as held too.
TEST_F(EditSafetyTest, ImportCountsAnIdThatOtherRepeatsOnce) {
    const std::string other = Path("other.json");
    WriteFile(other,
              "{\"schemaVersion\": 0, \"presets\": [\n"
              "{\"id\": \"a\", \"name\": \"A two\", \"container\": {\"container\": \"mp4\", \"streams\": {}}},\n"
              "{\"id\": \"a\", \"name\": \"A three\", \"container\": {\"container\": \"mp4\", \"streams\": {}}},\n"
              "{\"id\": \"d\", \"name\": \"D\", \"container\": {\"container\": \"mp4\", \"streams\": {}}},\n"
              "{\"id\": \"d\", \"name\": \"D two\", \"container\": {\"container\": \"mp4\", \"streams\": {}}}]}");
    const ToolResult kept = Run({"import", m_file, other});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, m_file + ": imported 1 of the 4 presets of " + other + "\n");
    EXPECT_EQ(kept.err, "left out 1 preset whose id " + m_file +
                            " already holds: a (--replace replaces them)\nleft out 2 presets whose ids "
                            "stand earlier in " +
                            other + ": a, d\n");
    EXPECT_EQ(Ids(m_file), (std::vector<std::string>{"a", "b", "c", "d"}));

    WriteFile(m_file, kHandLaidOut);
    const ToolResult replaced = Run({"import", m_file, other, "--replace"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    // With --replace the first a and the first d are taken, so two of four, and the two repeats
    // are left out as before. Nothing is reported as already held.
    EXPECT_EQ(replaced.out, m_file + ": imported 2 of the 4 presets of " + other + "\n");
    EXPECT_EQ(replaced.err, "left out 2 presets whose ids stand earlier in " + other + ": a, d\n");
    const rapidjson::Document presets = ListJson(m_file);
    ASSERT_EQ(presets.Size(), 4u);
    // The first of two equal ids wins: "A two" stands in a's old place and "D" is added at the
    // end, not "A three" and "D two".
    EXPECT_STREQ(presets[0]["name"].GetString(), "A two");
    EXPECT_STREQ(presets[3]["name"].GetString(), "D");
}

// The target never existed, so a message that it was left as it was would mislead. The error has
// to name the target and say that nothing was written.
TEST_F(EditSafetyTest, FormatIntoAMissingFolderDoesNotSpeakOfAFile) {
    const std::string target = Path("missing/x.json");
    const ToolResult result = Run({"format", m_file, "-o", target});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.find("left as it was"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(target), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("(nothing was written)\n"), std::string::npos) << result.err;
}

// As root, a file that belongs to root in a folder that "nobody" may write:
// "nobody" can replace it, but cannot give the new file to root.
TEST_F(EditSafetyTest, WhatTheSaveCouldNotKeepIsSaidOnStderr) {
    if (geteuid() != 0 || getpwnam("nobody") == nullptr || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root, the user nobody and setpriv";
    const passwd* nobody = getpwnam("nobody");
    const std::string folder = Path("shared");
    fs::create_directory(folder);
    // Replacing a file by a rename needs write permission on its folder and not on the file, so
    // the folder goes to nobody while the file in it stays with root. The folder above must be
    // open to others too, or nobody could not reach this one.
    ASSERT_EQ(chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    const std::string file = folder + "/presets.json";
    WriteFile(file, kHandLaidOut);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    const ToolResult result =
        RunTool(m_dir, {"tag", file, "a", "--add", "y"},
                {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // stderr begins with the note.
    EXPECT_EQ(result.err.rfind("quorin-presets: note: " + file + ": ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("root"), std::string::npos) << result.err;
}

namespace {

// strace running the tool, writing its trace to `output`, with `filters`
// (-e). LeakSanitizer cannot run under a tracer: a sanitized tool runs
// without it there.
std::vector<std::string> Traced(const std::string& output, const std::vector<std::string>& filters) {
    // The options follow child processes, keep strace's own messages quiet, send the trace to the
    // given file and set the variable for the traced program only. The closing "--" ends strace's
    // options, so that the tool's command can follow the prefix.
    std::vector<std::string> prefix = {
        "/usr/bin/strace", "-f", "-qq", "-o", output, "-E", "LSAN_OPTIONS=detect_leaks=0"};
    for (const std::string& filter : filters) {
        prefix.push_back("-e");
        prefix.push_back(filter);
    }
    prefix.push_back("--");
    return prefix;
}

// Holds the first fsync of the tool, that of the new file right before its
// rename, for two seconds.
const std::vector<std::string> kSlowSync =
    Traced("/dev/null", {"trace=fsync", "inject=fsync:delay_enter=2000000:when=1"});

// Runs a real trace of a trivial program instead of only looking for the binary, because a system
// may have strace installed and still forbid tracing a child.
bool StraceRuns() { return std::system("/usr/bin/strace -f -qq -o /dev/null /bin/true >/dev/null 2>&1") == 0; }

// The number of the first write in a strace of `write` calls that writes a
// preset list, or 0: a sanitizer's runtime writes too.
std::size_t ListWriteNumber(const std::string& trace) {
    std::size_t number = 0;
    for (const std::string& line : QuorinTest::Lines(trace)) {
        // The line is counted before it is examined, so the result starts at 1, as strace's
        // "when=" does. If two other writes come before the one with the list, the result is 3,
        // and 0 stays free to mean that none was found.
        number += line.find(" write(") != std::string::npos;
        // strace prints the written bytes as a quoted string with its inner quotes escaped, so the
        // search text needs the backslashes as well.
        if (line.find("\\\"schemaVersion\\\"") != std::string::npos)
            return number;
    }
    return 0;
}

// Counts the entries directly inside the folder; the iterator leaves out "." and "..". The tests
// use it to notice when the new file of a save appears and to see that it is gone again.
std::size_t EntriesOf(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// The time of the last change of `path`, in nanoseconds.
long long ModifiedNs(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

// Another program that writes `text` over the start of the file, in place.
void WriteInPlace(const std::string& path, const std::string& text) {
    // Opened without truncation, so the file keeps its identity and is never empty in between.
    // With a text of the same length the size stays the same too, which leaves the modification
    // time as the sign of the change.
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0) << path;
    EXPECT_EQ(pwrite(descriptor, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    close(descriptor);
}

// Adds a way to act in the middle of a save. The edited file stands alone in a folder of its own,
// so one more entry there means that the tool's new file has appeared. Each test must create the
// folder "slow" before it starts a held run.
class SlowSaveTest : public EditSafetyTest {
protected:
    void SetUp() override {
        EditSafetyTest::SetUp();
        if (!StraceRuns())
            GTEST_SKIP() << "needs strace (scripts/setup.sh installs it) and the right to trace a child";
        m_folder = Path("edited");
        fs::create_directory(m_folder);
        m_edited = m_folder + "/presets.json";
        WriteFile(m_edited, kHandLaidOut);
    }

    // Runs the tool with the sync of its new file held, and calls `meanwhile`
    // once that new file stands beside the edited one: after the read and
    // every check the tool makes before writing, before the rename.
    ToolResult WhileTheSaveSyncs(const std::vector<std::string>& arguments, const std::function<void()>& meanwhile) {
        // Counted before the tool starts, so that its new file cannot already be part of the
        // number.
        const std::size_t before = EntriesOf(m_folder);
        ToolResult result;
        std::atomic<bool> done{false};
        // The tool runs in a second thread while this one watches the folder. The flag is set
        // after the result is stored and ends the wait when the tool stops without ever creating a
        // file, for example because it refused early; otherwise the loop would never finish.
        std::thread tool([&] {
            result = RunTool(Path("slow"), arguments, kSlowSync);
            done = true;
        });
        while (!done && EntriesOf(m_folder) == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Read once and kept, since the tool may end while the callback runs. The callback is
        // called only if the save was still going on, and the check after the join reports the
        // case where the moment was missed.
        const bool held = !done;
        if (held)
            meanwhile();
        tool.join();
        EXPECT_TRUE(held) << "the tool ended before its new file appeared: " << result.err;
        return result;
    }

    std::string m_folder;
    std::string m_edited;
};

} // namespace

// Another program rewrites the file while the edit's new file is synced: the
// edit refuses, and the file is as that program left it.
TEST_F(SlowSaveTest, ARewriteByAnotherProgramWhileTheNewFileIsSyncedIsRefused) {
    fs::create_directory(Path("slow"));
    // Changes the id of the first preset from a to z, three characters for three, so the text
    // keeps its length.
    const std::string sameSize = std::string(kHandLaidOut).replace(kHandLaidOut.find("\"a\""), 3, "\"z\"");
    struct Case {
        const char* change;
        std::function<void()> make;
        std::string left; // the file as the other program leaves it
    };
    const Case cases[] = {
        {"written in place, same size: only the modification time tells", [&] { WriteInPlace(m_edited, sameSize); },
         sameSize},
        {"written in place, longer", [&] { std::ofstream(m_edited, std::ios::app) << "\n"; }, kHandLaidOut + "\n"},
        {"replaced by a new file",
         [&] {
             // The replacement has the very same bytes, yet the edit must still refuse: the name
             // now leads to a different file from the one that was read. The rename also removes
             // the helper name, so the folder holds one entry again apart from the tool's new
             // file.
             WriteFile(m_folder + "/other", kHandLaidOut);
             ASSERT_EQ(std::rename((m_folder + "/other").c_str(), m_edited.c_str()), 0);
         },
         kHandLaidOut},
    };
    for (const Case& c : cases) {
        WriteFile(m_edited, kHandLaidOut);
        const ToolResult result = WhileTheSaveSyncs({"tag", m_edited, "b", "--add", "y"}, c.make);
        EXPECT_EQ(result.status, 2) << c.change;
        EXPECT_EQ(result.err, "quorin-presets: " + m_edited +
                                  ": changed by another program since it was read; nothing was written (run the "
                                  "command again)\n")
            << c.change;
        EXPECT_EQ(result.out, "") << c.change;
        EXPECT_EQ(ReadFile(m_edited), c.left) << c.change;
        // One entry means that the refused save cleaned up after itself and left no half-finished
        // file beside the edited one.
        EXPECT_EQ(EntriesOf(m_folder), 1u) << c.change << ": the new file is removed";
    }
}

// OUT that names FILE by another spelling is FILE edited in place: an edit
// that waits for the lock meanwhile keeps its change, and the file's other
// names are not left behind.
TEST_F(SlowSaveTest, FormatToAnotherSpellingOfFileIsAnEditInPlace) {
    fs::create_directory(Path("slow"));
    const std::string spelling = m_folder + "/./presets.json";
    ToolResult tagged;
    // The tag run starts while format is held before its rename. It has to wait and then read the
    // formatted file; if OUT were treated as an unrelated file, format's rename could overwrite
    // the tag. It uses the plain spelling, so both spellings must lead to the same lock.
    const ToolResult formatted = WhileTheSaveSyncs({"format", m_edited, "-o", spelling}, [&] {
        tagged = Run({"tag", m_edited, "b", "--add", "T"});
    });
    EXPECT_EQ(formatted.status, 0) << formatted.err;
    EXPECT_EQ(tagged.status, 0) << tagged.err;
    const rapidjson::Document presets = ListJson(m_edited);
    ASSERT_EQ(presets.Size(), 3u);
    // Preset b had the tag x from the start, so T is the second one. The --check after it shows
    // that format's work survived as well.
    ASSERT_EQ(presets[1]["tags"].Size(), 2u) << ReadFile(m_edited);
    EXPECT_STREQ(presets[1]["tags"][1].GetString(), "T");
    EXPECT_EQ(Run({"format", "--check", m_edited}).status, 0) << ReadFile(m_edited);

    const std::string other = m_folder + "/other-name.json";
    const std::string relative = fs::relative(m_edited).string();
    const std::string symbolic = m_folder + "/link.json";
    fs::create_symlink("presets.json", symbolic);
    struct Case {
        std::string file;
        std::string output;
    };
    // The output is given with a dot in its path, as a relative path, as a symbolic link and as
    // the second hard link, and finally with the two hard links swapped. Each of these leads to
    // the same file, so each must be refused like an edit of a file with two names.
    const Case cases[] = {
        {m_edited, spelling}, {m_edited, relative}, {m_edited, symbolic}, {m_edited, other}, {other, m_edited}};
    for (const Case& c : cases) {
        WriteFile(m_edited, kHandLaidOut);
        fs::remove(other);
        ASSERT_EQ(link(m_edited.c_str(), other.c_str()), 0);
        const ToolResult refused = Run({"format", c.file, "-o", c.output});
        EXPECT_EQ(refused.status, 2) << c.output;
        EXPECT_NE(refused.err.find(c.output + ": the file has 2 names (hard links); "), std::string::npos)
            << refused.err;
        // Still two links means that neither name was replaced, which equal content alone would
        // not prove.
        EXPECT_EQ(fs::hard_link_count(m_edited), 2u) << c.output;
        EXPECT_EQ(ReadFile(m_edited), kHandLaidOut) << c.output;
    }
    // With --force the name given as OUT gets the new file, as in an edit.
    const ToolResult forced = Run({"format", m_edited, "-o", other, "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadFile(m_edited), kHandLaidOut);
    EXPECT_EQ(Run({"format", "--check", other}).status, 0) << ReadFile(other);
}

// New text takes the file's own line end: no line feed without its carriage return.
TEST_F(EditSafetyTest, NewTextInACrLfFileEndsItsLinesInCrLf) {
    // Turns each line feed into a carriage return and a line feed, so the hand-laid-out text can
    // be reused as a file with the other line end.
    const auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const std::string other = Write("other.json", Document({Element("d")}));
    const std::string emptyList = crlf("{\"schemaVersion\": 0,\n  \"presets\": []\n}\n");
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {crlf(kHandLaidOut), {"tag", m_file, "b", "--add", "y"}},
        {crlf(kHandLaidOut), {"clone", m_file, "a", "A copy"}},
        {crlf(kHandLaidOut), {"import", m_file, other}},
        {emptyList, {"import", m_file, other}},
    };
    for (const Case& c : cases) {
        WriteFile(m_file, c.text);
        const ToolResult result = Run(c.arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string text = ReadFile(m_file);
        // Without this check an edit that did nothing would pass, since the untouched text has the
        // right line ends already.
        EXPECT_NE(text, c.text) << c.arguments[0];
        // Visits each line feed and asks for a carriage return right before it. The test on the
        // position keeps a line feed at byte 0 from reading before the text.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << c.arguments[0] << " at byte " << at << ":\n" << text;
    }
}

// The file's own separator, where it has two elements to take it from.
TEST_F(EditSafetyTest, APresetAddedToAListOfTwoTakesItsSeparator) {
    // White space on both sides of the comma, a tab among it, makes this separator unlike anything
    // the tool would write by itself. If it appears beside a new element, it was copied from the
    // file.
    const std::string separator = " ,\t ";
    const std::string head = "{\"schemaVersion\": 0, \"presets\": [";
    const std::string text = head + kElementA + separator + kElementC + "]}";
    const std::string other = Write("other.json", Document({Element("d")}));
    struct Case {
        std::vector<std::string> arguments;
        std::string before; // what stands before the new element
        std::string after;  // and after it
    };
    // A clone of the last preset and an import both add at the end, after one more separator. The
    // clone of a goes between the two, so the separator must stand on both sides of it.
    const Case cases[] = {
        {{"clone", m_file, "c", "Sea copy"}, head + kElementA + separator + kElementC + separator, "]}"},
        {{"clone", m_file, "a", "A copy"}, head + kElementA + separator, separator + kElementC + "]}"},
        {{"import", m_file, other}, head + kElementA + separator + kElementC + separator, "]}"},
    };
    for (const Case& c : cases) {
        WriteFile(m_file, text);
        const ToolResult result = Run(c.arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        // The list stands on an unindented line, so the new element's closing brace is at the
        // start of its line. The added brace and line feed at either end pin that indent.
        ExpectAround(ReadFile(m_file), c.before + "{\n", "\n}" + c.after, c.arguments[0] + " " + c.arguments[2]);
    }
}

// With --force an edit drops the elements that the load skipped, and they
// are gone from the file; an edit that changes no preset writes nothing at
// all, so they stay with the file's bytes and time.
TEST_F(EditSafetyTest, ForceDropsTheSkippedElementsOnlyWhenAPresetChanges) {
    // Only the first element loads. The second is a bare string and the third has neither name nor
    // container, which makes the two presets that the note below counts.
    const std::string text =
        R"({"schemaVersion":0,"presets":[{"id":"a","name":"A","container":{}},"junk",{"id":"b"}]})";
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const Case unchanged[] = {
        {{"rename", m_file, "a", "A", "--force"}, "a: already named \"A\"; nothing was changed\n"},
        {{"tag", m_file, "a", "--remove", "absent", "--force"}, "a: tags (none)\n"},
    };
    for (const Case& c : unchanged) {
        WriteFile(m_file, text);
        // The file is dated far back, so that even a rewrite with identical bytes would show in
        // its time. The time check below expects the same moment in nanoseconds: 1000000000
        // seconds times 1000000000.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, m_file.c_str(), old, 0), 0);
        const ToolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "") << c.arguments[0];
        EXPECT_EQ(ReadFile(m_file), text) << c.arguments[0];
        EXPECT_EQ(ModifiedNs(m_file), 1000000000LL * 1000000000LL) << c.arguments[0];
    }
    WriteFile(m_file, text);
    const ToolResult tagged = Run({"tag", m_file, "a", "--add", "y", "--force"});
    EXPECT_EQ(tagged.status, 0) << tagged.err;
    EXPECT_EQ(tagged.err, "quorin-presets: note: " + m_file + ": dropping what could not be loaded (2 presets)\n");
    const std::string saved = ReadFile(m_file);
    EXPECT_EQ(saved.find("junk"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("{\"id\":\"b\"}"), std::string::npos) << saved;
    EXPECT_NE(Run({"validate", m_file}).out.find(m_file + ": 1 preset loaded, none skipped"), std::string::npos)
        << saved;
    EXPECT_EQ(Ids(m_file), std::vector<std::string>{"a"});
}

// The save's one write fails with EINTR, as when a signal comes: it is
// written again and the edit arrives.
TEST_F(EditSafetyTest, AWriteInterruptedOnceDuringTheSaveIsRetried) {
    if (!StraceRuns())
        GTEST_SKIP() << "needs strace (scripts/setup.sh installs it) and the right to trace a child";
    const std::string trace = Path("trace");
    fs::create_directory(Path("count"));
    const std::string copy = Write("count/presets.json", kHandLaidOut);
    // A first run on a copy only records the write calls, to learn which of them carries the
    // preset list. The second run repeats the same edit on the other file and makes the write with
    // that number fail once.
    ASSERT_EQ(Run({"tag", copy, "a", "--add", "y"}, Traced(trace, {"trace=write"})).status, 0);
    const std::size_t save = ListWriteNumber(ReadFile(trace));
    ASSERT_NE(save, 0u) << ReadFile(trace);

    const ToolResult result =
        Run({"tag", m_file, "a", "--add", "y"},
            Traced(trace, {"trace=write", "inject=write:error=EINTR:when=" + std::to_string(save)}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "a: tags y\n");
    const std::string lines = ReadFile(trace);
    // The number found in the first run holds only if the second makes the same writes in the same
    // order. The line marked as injected is therefore cut out and checked for the preset list;
    // otherwise the test could pass after interrupting some other write.
    const std::size_t injected = lines.find("(INJECTED)");
    ASSERT_NE(injected, std::string::npos) << lines;
    const std::size_t line = lines.rfind('\n', injected) + 1;
    EXPECT_NE(lines.substr(line, injected - line).find("\\\"schemaVersion\\\""), std::string::npos)
        << "the interrupted write is not the save's: " << lines;
    // The copy was saved without interruption, so equal bytes show that the repeated write neither
    // lost nor doubled any text.
    EXPECT_EQ(ReadFile(m_file), ReadFile(copy));
}

// As root: a user who may not give the file back to its owner, but is a
// member of its group, keeps the group, and says only the owner was lost.
TEST_F(EditSafetyTest, ASaveKeepsTheGroupThatTheUserIsAMemberOf) {
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv, to run the tool as a user who may not give a file to root";
    // The three numbers differ from each other and from root's, so the checks at the end can tell
    // the user's own group, which a new file could get by default, from the file's group that has
    // to be kept.
    const uid_t user = 61234;
    const gid_t ownGroup = 61235;
    const gid_t fileGroup = 61236;
    const std::string folder = Path("shared");
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), user, ownGroup), 0);
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);
    const std::string file = folder + "/presets.json";
    WriteFile(file, kHandLaidOut);
    ASSERT_EQ(chown(file.c_str(), 0, fileGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    const ToolResult result =
        Run({"tag", file, "a", "--add", "y"},
            {"/usr/bin/setpriv", "--reuid=" + std::to_string(user), "--regid=" + std::to_string(ownGroup),
             "--groups=" + std::to_string(fileGroup), "--"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The whole of stderr is compared, so a further note claiming that the group was lost would
    // fail the test as well.
    EXPECT_EQ(result.err,
              "quorin-presets: note: " + file + ": the owner root could not be kept (Operation not permitted)\n");
    struct stat saved {};
    ASSERT_EQ(stat(file.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, user);
    EXPECT_EQ(saved.st_gid, fileGroup);
    EXPECT_NE(ReadFile(file), kHandLaidOut);
}
