// What a file holds never reaches the terminal raw, and output that could not
// be written is a failure, not a success.
#include "tests/tool/support/ToolFixture.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>

#include "tools/output/TerminalText.h"

namespace fs = std::filesystem;
using QuorinTest::ReadFile;
using QuorinTest::ToolResult;
using QuorinTest::WriteFile;

namespace {

// The macro must expand to a string literal, since it is joined to the file name at compile time.
// Tests that only read presets pass this path as it is; the import cases below work on a copy.
const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";

// Ids, names, tags and setting names that would clear the screen, set the
// clipboard, ring the bell and forge rows; a byte that is not UTF-8; C1.
const std::string kHostile =
    "{\"schemaVersion\": 0, \"presets\": [\n"
    "{\"id\": \"evil\\u001b[2J\", \"name\": \"Two\\r\\nrows\\u0007\",\n"
    " \"container\": {\"container\": \"mp4\\u001b]52;c;aGk=\\u0007\", \"streams\": {\n"
    "   \"v\\u001b[31m\": {\"type\": \"video\", \"codec\\u009b\": \"x\\u007f\"}}},\n"
    " \"tags\": {\"t\\nag\": {}, \"bad\xff\": {}}},\n"
    "{\"id\": \"plain\", \"name\": \"Plain\", \"container\": {\"container\": \"mp4\", \"streams\": {}}}\n"
    "]}";

// A raw control byte other than the line feeds that end lines, DEL, a C1
// control or a byte that is not valid UTF-8: what Escaped would change in a line.
bool HasRawControl(const std::string& text) {
    // std::getline takes the line feeds away first, as Escaped would turn them into \n and so
    // report any text of more than one line.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (Quorin::Tool::Escaped(line) != line)
            return true;
    return false;
}

// Counts line feeds, not lines: a last line without one adds nothing.
std::size_t LineCount(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// RapidJSON copies the bytes of strings unchecked by default, so without this flag a lone 0xFF
// inside a string would still parse.
bool IsValidUtf8Json(const std::string& text) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str());
    return !document.HasParseError();
}

class OutputSafetyTest : public QuorinTest::ToolFixture {
protected:
    // The base class makes the temporary folder that Write puts the file in, so it has to run
    // first.
    void SetUp() override {
        ToolFixture::SetUp();
        m_file = Write("hostile.json", kHostile);
    }

    std::string m_file;
};

} // namespace

// The cases share one m_file and run in the order of the table, edits included: "clone" names the
// preset "plain" and so stands before "remove", which takes it out.
TEST_F(OutputSafetyTest, FileTextIsEscapedWhereverItIsPrinted) {
    struct Case {
        std::vector<std::string> arguments;
        std::string escape; // a piece of file (or argument) text as it must be printed
    };
    // In the arguments \x1b is one raw ESC byte; in the expected pieces \\x1b is four printable
    // characters. The last case asks for an id that the file lacks, so there the text to escape
    // comes from the command line.
    const Case cases[] = {
        {{"list", m_file}, "evil\\x1b[2J"},
        {{"show", m_file, "evil\x1b[2J"}, "v\\x1b[31m (stream 0):"},
        {{"diff", m_file, "evil\x1b[2J", "plain"}, "name: \"Two\\r\\nrows\\x07\" -> Plain"},
        {{"validate", m_file}, "hostile.json: 2 presets loaded"},
        {{"tag", m_file, "evil\x1b[2J", "--add", "new\x1b[1m"}, "new\\x1b[1m"},
        {{"rename", m_file, "evil\x1b[2J", "Re\rnamed"}, "renamed evil\\x1b[2J to "},
        {{"clone", m_file, "plain", "Copy\x07"}, "(\"Copy\\x07\")"},
        {{"remove", m_file, "plain"}, "removed plain"},
        {{"show", m_file, "no\x1b[2Jsuch"}, "no\\x1b[2Jsuch"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(c.arguments);
        // No fixed status is asked for, as the case of the unknown id may rightly fail. That an
        // edit or a listing worked is shown by the piece of text searched for below.
        EXPECT_NE(result.status, -1) << c.arguments[0];
        EXPECT_FALSE(HasRawControl(result.out)) << c.arguments[0] << ": " << result.out;
        EXPECT_FALSE(HasRawControl(result.err)) << c.arguments[0] << ": " << result.err;
        // The streams are searched together because a result and an error message need not go to
        // the same one; the piece only has to appear somewhere.
        EXPECT_NE((result.out + result.err).find(c.escape), std::string::npos)
            << c.arguments[0] << ": " << result.out << result.err;
    }
}

TEST_F(OutputSafetyTest, ANameWithALineBreakForgesNoRowOfTheList) {
    const ToolResult result = Run({"list", m_file});
    EXPECT_EQ(result.status, 0) << result.err;
    // Printed raw, the line feed in the name "Two\r\nrows" alone would raise the count from 3 to
    // 4.
    EXPECT_EQ(LineCount(result.out), 3u) << result.out; // heading, two presets
    // Escaped, the id takes 11 columns (4 for evil, 4 for \x1b, 3 for [2J) against 5 for plain.
    // Only two spaces follow it, so the column is as wide as the escaped id.
    EXPECT_NE(result.out.find("evil\\x1b[2J  Two\\r\\nrows\\x07"), std::string::npos) << result.out;
    // The tag with the stray byte is shown as \xff in the table.
    EXPECT_NE(result.out.find("bad\\xff"), std::string::npos) << result.out;
}

TEST_F(OutputSafetyTest, JsonOutputIsValidUtf8WhateverTheFileHolds) {
    const ToolResult list = Run({"list", m_file, "--json"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(IsValidUtf8Json(list.out)) << list.out;
    // JSON allows a raw DEL or C1 control within a string, so the parse above would let both
    // through; this check does not.
    EXPECT_FALSE(HasRawControl(list.out)) << list.out;
    rapidjson::Document presets;
    presets.Parse(list.out.c_str());
    // Indexing a value that is not an array would trip an assertion in RapidJSON and end the whole
    // test program, so the test stops here instead.
    ASSERT_TRUE(presets.IsArray());
    EXPECT_STREQ(presets[0]["id"].GetString(), "evil\x1b[2J") << "JSON keeps the text, escaped as JSON";

    // This preset has an ESC in a stream name, a C1 control in a setting name and a DEL in that
    // setting's value.
    const ToolResult show = Run({"show", m_file, "evil\x1b[2J", "--json"});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_TRUE(IsValidUtf8Json(show.out)) << show.out;
    EXPECT_FALSE(HasRawControl(show.out)) << show.out;
}

// The tool's texts carry file text as the file holds it, and the printing
// escapes each line once: a NUL byte among it neither cuts a line short nor
// reaches the terminal, and the other controls are escaped as everywhere.
TEST_F(OutputSafetyTest, FileTextInAMessageIsPrintedWholeAndEscapedOnce) {
    const std::string other = Write(
        "other.json",
        "{\"schemaVersion\": 0, \"presets\": [\n"
        "{\"id\": \"a\\u0000b\\u001b\", \"name\": \"A\", \"container\": {\"container\": \"mp4\", \"streams\": {}}, "
        "\"x\\u001b\": null},\n"
        "{\"id\": \"bad\\u0000\\u001b\", \"name\": 5, \"container\": {}}\n"
        "]}");
    const std::string source = Write("source.json", "{\"codecIds\": {\"a\\u0000\\u001bb\": 5}}");
    // The length is given because a plain C string would end at the leading NUL and leave the file
    // empty.
    const std::string start = Write("start.json", std::string("\0\x1b{}", 4));
    struct Case {
        std::vector<std::string> arguments;
        // Words put before the tool's own command line. With /bin/sh -c, the tool becomes "$0" and
        // its arguments "$@".
        std::vector<std::string> prefix;
        std::string line; // a line of standard error, whole
    };
    // One import prints three of these lines, so the same command stands here once for each. The
    // last case feeds the file through standard input; its path goes unquoted into the script and
    // must hold no blank.
    const Case cases[] = {
        {{"import", Copy(kSample), other},
         {},
         other + ": presets[1] (id \"bad\\x00\\x1b\", line 3, column 1): Not all required nodes are found in current "
                 "preset"},
        {{"import", Copy(kSample), other},
         {},
         "quorin-presets: " + other +
             ": presets[0] (id \"a\\x00b\\x1b\"), line 2, column 89: x\\x1b: a rewrite drops it "
             "(null)"},
        {{"import", Copy(kSample), other},
         {},
         "quorin-presets: " + other +
             ": preset \"a\\x00b\\x1b\" holds content that the library does not keep (above); "
             "nothing was changed (--force edits it all the same, without that content)"},
        {{"lossless", kSample, "archive_ffv1_flac", "0", source},
         {},
         "quorin-presets: " + source + ": \"codecIds\" member \"a\\x00\\x1bb\" must be text, found the integer 5"},
        {{"list", "-"},
         {"/bin/sh", "-c", "exec \"$0\" \"$@\" <" + start},
         "quorin-presets: -: not a JSON object: byte 1 is \"\\x00\" where the \"{\" that begins one must stand; "
         "stopped reading there"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(c.arguments, c.prefix);
        EXPECT_EQ(result.status, 2) << c.arguments[0] << ": " << result.err;
        EXPECT_FALSE(HasRawControl(result.err)) << c.arguments[0] << ": " << result.err;
        // A line feed is put before both texts, so that the first line of the output can match too
        // and a match covers a whole line, from its start to its end.
        EXPECT_NE(("\n" + result.err).find("\n" + c.line + "\n"), std::string::npos) << c.line << "\n" << result.err;
    }
}

TEST_F(OutputSafetyTest, ListAlignsColumnsByDisplayWidth) {
    // Replaces the hostile file from SetUp. The longest name, "Plain ASCII name", takes 16 columns
    // and two spaces follow it; three CJK characters take 6, so 12 spaces must come after them to
    // reach the same 18.
    WriteFile(
        m_file,
        "{\"schemaVersion\": 0, \"presets\": [\n"
        "{\"id\": \"cjk\", \"name\": \"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\", \"container\": {\"container\": \"mp4\", "
        "\"streams\": {}}},\n"
        "{\"id\": \"emoji\", \"name\": \"\xf0\x9f\x8e\xac film\", \"container\": {\"container\": \"mp4\", \"streams\": "
        "{}}},\n"
        "{\"id\": \"mark\", \"name\": \"Cafe\xcc\x81\", \"container\": {\"container\": \"mp4\", \"streams\": {}}},\n"
        "{\"id\": \"ascii\", \"name\": \"Plain ASCII name\", \"container\": {\"container\": \"mp4\", \"streams\": "
        "{}}}\n"
        "]}");
    const ToolResult result = Run({"list", m_file});
    EXPECT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    std::string heading;
    std::getline(lines, heading);
    // The heading is plain ASCII, so this byte offset is also a column number.
    const std::size_t column = heading.find("CONTAINER");
    ASSERT_NE(column, std::string::npos);
    // Offsets in the rows cannot be compared as bytes: the CJK name has 9 bytes but 6 columns. The
    // text before "mp4" is measured instead, which needs ids and names without "mp4" in them.
    for (std::string line; std::getline(lines, line) && line.find("mp4") != std::string::npos;)
        EXPECT_EQ(Quorin::Tool::DisplayWidth(line.substr(0, line.find("mp4"))), column) << line;
    // The widths by hand: 6 columns for three CJK characters, 2 for the emoji, 4 for the accented word.
    EXPECT_NE(result.out.find("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" + std::string(12, ' ') + "mp4"), std::string::npos)
        << result.out;
}

TEST_F(OutputSafetyTest, AFailedWriteToStandardOutputIsAnError) {
    // On Linux a write to /dev/full fails with "no space left". The exec puts the tool in the
    // shell's place, so the status seen is the tool's own.
    const std::vector<std::string> toDevFull = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
    // Both table and JSON output are tried. None of these commands edits its file, so the sample
    // is used without a copy.
    const std::vector<std::vector<std::string>> commands = {
        {"list", kSample},
        {"list", kSample, "--json"},
        {"show", kSample, "audio_flac"},
        {"validate", kSample},
        {"diff", kSample, "audio_flac", "audio_mp3_320"},
        {"diff", kSample, kSample, "--json"},
    };
    for (const auto& command : commands) {
        const ToolResult result = Run(command, toDevFull);
        EXPECT_NE(result.status, 0) << command[0];
        EXPECT_NE(result.status, -1) << command[0];
        // The whole of standard error is compared, so a second message, or the same one printed
        // twice, fails the test.
        EXPECT_EQ(result.err, "quorin-presets: cannot write to standard output: No space left on device\n")
            << command[0];
    }
}
