// lossless with a SOURCE file: members the check would not read are refused,
// and what is wrong is said in people's words, whatever the nesting.
#include "tests/tool/support/ToolFixture.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using QuorinTest::ToolResult;
using QuorinTest::WriteFile;

namespace {

// Runs the lossless subcommand on source descriptions written by the tests and compares exit
// status, stdout and stderr with exact text. A test writes its JSON with Write, hands the returned
// path to Run along with a preset file, a preset id and a stream index, and reads the ToolResult.
// Status 2 goes with one line on stderr for input that cannot be checked, status 1 with a "not
// lossless" reason on stdout, and status 0 with "lossless".
const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";

// Counts with getline, so a last line without a newline still counts and empty text gives 0:
// "a\nb" and "a\nb\n" both give 2.
std::size_t LineCount(const std::string& text) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);)
        ++count;
    return count;
}

class LosslessSourceTest : public QuorinTest::ToolFixture {};

// A preset whose resize target is written as text, as a hand edit may leave it.
const char* const kTextWidth = R"({"schemaVersion": 0, "presets": [{"id": "p", "name": "P",
    "container": {"container": "mp4", "streams": {"video": {"type": "video",
        "videoCodec": {"codecId": "h264"},
        "filterResize": {"resize": {"mode": "upTo", "frameSizeMode": "custom", "width": "1280", "height": 720}}}}}}]})";

TEST_F(LosslessSourceTest, ASourceWithMembersTheCheckDoesNotReadIsRefusedInOneLine) {
    // 200000 levels of nesting, closed properly, so the text is valid JSON and the refusal has to
    // be about its shape. A reader that recursed once per level could exhaust the stack here.
    const std::string deepArray = std::string(200000, '[') + std::string(200000, ']');
    std::string deepObject;
    for (int i = 0; i < 200000; ++i)
        deepObject += "{\"a\":";
    deepObject += "1" + std::string(200000, '}');
    struct Case {
        std::string source;
        std::string message; // the one line after "quorin-presets: PATH: "
    };
    // The wording depends on the value found: 720.5 is "the number", 264 "the integer", and text
    // is quoted back. A name that differs from a known one only in case gets a suggestion, while
    // an unrelated one gets the list of members.
    const Case cases[] = {
        {R"({"codecid": "h264"})", R"("codecid" is not read by the lossless check; did you mean "codecId"?)"},
        {R"({"codecIds": ["h264", "avc1"]})",
         R"("codecIds" must be an object whose members are further codec ids ({"alias": "avc1"}), found an array)"},
        {R"({"codecId": "h264", "bitrate": 5000})",
         R"("bitrate" is not read by the lossless check (a source has codecId, codecIds, width, height))"},
        {R"({"width": "1280", "height": 720})", R"("width" must be an integer, found text "1280")"},
        {R"({"height": 720.5})", R"("height" must be an integer, found the number 720.5)"},
        {R"({"codecId": 264})", R"("codecId" must be text, found the integer 264)"},
        {R"({"codecIds": {"alias": null}})", R"("codecIds" member "alias" must be text, found null)"},
        {R"({"codecId": "h264", "codecId": "hevc"})", R"("codecId" is given twice)"},
        {R"(["h264"])", "a source description is a JSON object (codecId, codecIds, width, height), found an array"},
        {deepArray, "a source description is a JSON object (codecId, codecIds, width, height), found an array"},
        {"{\"codecIds\": " + deepArray + "}",
         R"("codecIds" must be an object whose members are further codec ids ({"alias": "avc1"}), found an array)"},
        {deepObject, R"("a" is not read by the lossless check (a source has codecId, codecIds, width, height))"},
    };
    // The preset and stream are valid in each case, so status 2 can come only from the source. The
    // file is overwritten each time round.
    for (const Case& c : cases) {
        const std::string source = Write("source.json", c.source);
        const ToolResult result = Run({"lossless", kSample, "web_h264_720p", "0", source});
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_EQ(result.err, "quorin-presets: " + source + ": " + c.message + "\n");
    }
}

TEST_F(LosslessSourceTest, ReasonsSayWhatASettingHoldsAndWhatTheCheckWants) {
    // This source is well formed, so both results below are caused by the preset.
    const std::string h264 = Write("h264.json", R"({"codecId": "h264", "width": 1920, "height": 1080})");
    const ToolResult rate = Run({"lossless", kSample, "broadcast_ts_h264", "0", h264});
    EXPECT_EQ(rate.status, 1) << rate.err;
    EXPECT_EQ(rate.out, "not lossless: frame rate 25/1 is not \"keep the source's rate\" (0/1)\n");

    // A wrong type inside the preset is no verdict: the status is 2, stdout stays empty, and the
    // message names the preset file, preset and stream instead of the source.
    const std::string presets = Write("text_width.json", kTextWidth);
    const ToolResult width = Run({"lossless", presets, "p", "0", h264});
    EXPECT_EQ(width.status, 2);
    EXPECT_EQ(width.out, "");
    EXPECT_EQ(width.err, "quorin-presets: " + presets +
                             ": preset p, stream 0: \"width\" must be an integer, found text \"1280\"\n");
}

TEST_F(LosslessSourceTest, AWellFormedSourceIsComparedAsBefore) {
    // codecIds members are read by their values; two of one name both count.
    const std::string source =
        Write("ids.json", R"({"codecIds": {"x": "hevc", "x": "ffv1"}, "width": 1920, "height": 1080})");
    // The source has no codecId, and ffv1 stands only under the second "x", so "lossless" depends
    // on that second member being read.
    const ToolResult result = Run({"lossless", kSample, "archive_ffv1_flac", "0", source});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "lossless\n");
    EXPECT_EQ(LineCount(result.err), 0u);
}

} // namespace
