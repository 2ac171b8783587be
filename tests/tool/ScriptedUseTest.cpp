// quorin-presets in pipes and scripts: standard input and output in place of
// files, several files and ids in one call, and refusals a script can trust.
#include "ToolFixture.h"

#include <fstream>

#include <gtest/gtest.h>

using QuorinTest::Document;
using QuorinTest::Element;
using QuorinTest::Lines;
using QuorinTest::ReadFile;
using QuorinTest::ToolResult;

namespace {

const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";
const std::string kSource = QUORIN_EXAMPLES_DIR "/sources/ffv1_1080p.json";

class ScriptedUseTest : public QuorinTest::ToolFixture {};

// `text` with its first `marker` replaced by `with`.
std::string Replaced(std::string text, const std::string& marker, const std::string& with) {
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? text : text.replace(at, marker.size(), with);
}

} // namespace

TEST_F(ScriptedUseTest, EveryCommandThatReadsAFileReadsStandardInputAndPipes) {
    struct Case {
        std::string arguments; // with FILE where the preset list goes
        std::string file;      // the file FILE stands for, when not the sample
    };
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
        ASSERT_NE(expected.status, 2) << c.arguments << ": " << expected.err;
        for (const auto& [name, redirect] : ways) {
            const std::string command = Replaced(Replaced(c.arguments, "FILE", name) + " " + redirect, "@", file);
            const ToolResult piped = Bash("\"$1\" " + command);
            EXPECT_EQ(piped.status, expected.status) << command << ": " << piped.err;
            EXPECT_EQ(piped.err, expected.err) << command;
            // validate and format --check name the file they read.
            const bool namesFile = c.arguments.rfind("validate", 0) == 0 || c.arguments.rfind("format", 0) == 0;
            if (namesFile)
                EXPECT_EQ(Lines(piped.out).size(), Lines(expected.out).size()) << command << "\n" << piped.out;
            else
                EXPECT_EQ(piped.out, expected.out) << command;
        }
    }
    // import takes OTHER from a pipe too.
    const std::string mine = Write("mine.json", Document({Element("mine")}));
    const ToolResult import = Bash("cat '" + kSample + "' | \"$1\" import '" + mine + "' -");
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(Ids(mine).size(), 15u);
}

TEST_F(ScriptedUseTest, AnEditRefusesStandardInputAsItsFileInOneLine) {
    const std::string text = ReadFile(kSample);
    const std::string other = Write("other.json", Document({Element("other")}));
    const std::vector<std::string> edits = {"tag - web_h264_720p --add x",  "remove - web_h264_720p",
                                            "rename - web_h264_720p Other", "clone - web_h264_720p Copy",
                                            "import - '" + other + "'",     "format -"};
    for (const std::string& edit : edits) {
        const ToolResult result = Bash("\"$1\" " + edit + " < '" + kSample + "'");
        EXPECT_EQ(result.status, 2) << edit;
        EXPECT_EQ(result.out, "") << edit;
        EXPECT_EQ(result.err, "quorin-presets: -: an edit changes FILE in place, and standard input cannot be "
                              "written back (format - -o OUT writes the formatted list elsewhere)\n")
            << edit;
    }
    const ToolResult fifo = Bash("\"$1\" tag <(cat '" + kSample + "') web_h264_720p --add x");
    EXPECT_EQ(fifo.status, 2);
    EXPECT_EQ(Lines(fifo.err).size(), 1u) << fifo.err;
    EXPECT_NE(fifo.err.find(": an edit changes FILE in place, and this is no regular file"), std::string::npos)
        << fifo.err;
}

TEST_F(ScriptedUseTest, FormatWritesToStandardOutputWithDashOrDevStdout) {
    const std::string messy = Write("messy.json", Document({Element("a"), Element("b", "\"tags\": {\"x\": {}}")}));
    ASSERT_EQ(Run({"format", messy, "-o", Path("formatted.json")}).status, 0);
    const std::string formatted = ReadFile(Path("formatted.json"));
    for (const std::string target : {"-", "/dev/stdout"}) {
        const ToolResult result = Run({"format", messy, "-o", target});
        EXPECT_EQ(result.status, 0) << target << ": " << result.err;
        EXPECT_EQ(result.out, formatted) << target;
        EXPECT_EQ(result.err, "") << target;
        const ToolResult piped = Bash("\"$1\" format '" + messy + "' -o " + target + " | cat");
        EXPECT_EQ(piped.out, formatted) << target;
    }
    EXPECT_FALSE(std::ifstream(Path("-")).good()) << "no file named -";
    EXPECT_EQ(ReadFile(messy), Document({Element("a"), Element("b", "\"tags\": {\"x\": {}}")}));
    // From a pipe to a pipe, a file already in the layout comes out as it went in.
    const ToolResult through = Bash("cat '" + kSample + "' | \"$1\" format - -o -");
    EXPECT_EQ(through.status, 0) << through.err;
    EXPECT_EQ(through.out, ReadFile(kSample));
}
