// validate --ffmpeg: what the FFmpeg of this machine cannot write, at the preset's place.
#include "tests/tool/support/ToolFixture.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using QuorinTest::Lines;
using QuorinTest::ToolResult;

namespace {

// Runs validate with --ffmpeg on small preset lists and compares the warnings, their places and
// the exit status. OneStream builds a preset on a single line, the fixture writes the list to a
// file, and the tool's output is then checked line by line or as JSON. Expected results rest on
// the FFmpeg libraries the tool finds on this machine. FfmpegValidateWithoutProbe covers the build
// that has none, so depending on the build either its test or those of FfmpegValidateTest are
// skipped.
const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";

class FfmpegValidateTest : public QuorinTest::ToolFixture {
protected:
    void SetUp() override {
        // Skipping here, before the base class's SetUp, also keeps the test body from running.
        if (!QUORIN_HAS_MEDIA_PROBE)
            GTEST_SKIP() << "this build of quorin-presets has no FFmpeg libraries to ask";
        ToolFixture::SetUp();
    }
};

// A preset with one stream of `codec` in `container`, on one line.
std::string OneStream(const std::string& id, const std::string& container, const std::string& type,
                      const std::string& codec) {
    // A type other than "video" gets the audio key.
    const std::string codecKey = type == "video" ? "videoCodec" : "audioCodec";
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "container": {"container": ")" + container +
           R"(", "streams": {"s": {"type": ")" + type + R"(", ")" + codecKey + R"(": {"codecId": ")" + codec +
           R"("}}}}})";
}

TEST_F(FfmpegValidateTest, EachPresetThisFfmpegCannotWriteIsOneWarningAtItsPlace) {
    struct Case {
        std::string element;
        std::string message; // "" for a preset this FFmpeg writes
    };
    // The cases cover a missing encoder, a codec the muxer refuses, and a container whose muxer
    // has another name, as png is written by image2. An encoder's name such as libx264 is accepted
    // in place of a codec id.
    const Case cases[] = {
        {OneStream("fdk", "mp4", "audio", "libfdk_aac"),
         "unusable here: no encoder 'libfdk_aac' in this build of FFmpeg (stream 0, audio)"},
        {OneStream("mp4_pcm", "mp4", "audio", "pcm_s16le"),
         "unusable here: FFmpeg's muxer 'mp4' cannot hold 'pcm_s16le' (stream 0, audio)"},
        {OneStream("webm_h264", "webm", "video", "h264"),
         "unusable here: FFmpeg's muxer 'webm' cannot hold 'h264' (stream 0, video)"},
        {OneStream("png_h264", "png", "video", "h264"),
         "unusable here: FFmpeg's muxer 'image2' (for container 'png') cannot hold 'h264' (stream 0, video)"},
        {OneStream("ts_pcm", "mpegts", "audio", "pcm_s16le"), ""}, // FFmpeg cannot tell: nothing to say
        {OneStream("encoder_name", "matroska", "video", "libx264"), ""},
        {OneStream("mkv_flac", "matroska", "audio", "flac"), ""},
        {OneStream("mov_pcm", "mov", "audio", "pcm_s16le"), ""},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so the list holds a single preset and its place is
        // the same every time.
        const std::string file = Write("presets.json", QuorinTest::Document({c.element}));
        const ToolResult result = Run({"validate", file, "--ffmpeg"});
        EXPECT_EQ(result.err, "") << c.element;
        if (c.message.empty()) {
            EXPECT_EQ(result.status, 0) << c.element << ": " << result.out;
            // A preset that FFmpeg can write, or cannot tell about, must leave the status at 0,
            // and there is no warning line to look at.
            continue;
        }
        EXPECT_EQ(result.status, 1) << c.element << ": " << result.out;
        const std::vector<std::string> lines = Lines(result.out);
        // The warning, then the closing summary.
        ASSERT_EQ(lines.size(), 2u) << result.out;
        EXPECT_EQ(lines[0], file + ": presets[0] (line 2, column 5): warning: " + c.message);
        // Without --ffmpeg nothing is asked.
        EXPECT_EQ(Run({"validate", file}).status, 0) << c.element;
    }
}

// The first preset draws two warnings, FFmpeg's and then the lint's, and the second draws one.
// They come out by element and not grouped by their source.
TEST_F(FfmpegValidateTest, AContainerWithNoMuxerAndTheLintsFindingsInTheFilesOrder) {
    const std::string file =
        Write("presets.json", QuorinTest::Document({OneStream("box", "quorin_box", "audio", "flac"),
                                                    OneStream("fdk", "mp4", "audio", "libfdk_aac")}));
    const ToolResult result = Run({"validate", file, "--ffmpeg"});
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    // Without a muxer there is nothing to ask about the flac stream, so this preset gets one
    // "unusable here" warning and no second one for its codec.
    EXPECT_EQ(lines[0], file + ": presets[0] (line 2, column 5): warning: unusable here: no muxer 'quorin_box' in this "
                               "build of FFmpeg");
    EXPECT_NE(lines[1].find("warning: the container \"quorin_box\" is not one"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("presets[1] (line 3, column 5): warning: unusable here: no encoder 'libfdk_aac'"),
              std::string::npos)
        << lines[2];
    // Warnings do not take a preset out of the list: both are loaded, and the three warnings are
    // counted separately.
    EXPECT_EQ(lines[3], file + ": 2 presets loaded, none skipped, 3 warnings");

    const ToolResult json = Run({"validate", file, "--ffmpeg", "--json"});
    EXPECT_EQ(json.status, 1);
    rapidjson::Document report;
    report.Parse(json.out.c_str());
    // Fatal, since the lookups by name below need an object.
    ASSERT_TRUE(report.IsObject()) << json.out;
    const rapidjson::Value& first = report["problems"][0];
    EXPECT_STREQ(first["severity"].GetString(), "warning");
    EXPECT_EQ(first["line"].GetInt(), 2);
    EXPECT_EQ(first["element"].GetInt(), 0);
    EXPECT_STREQ(first["message"].GetString(), "unusable here: no muxer 'quorin_box' in this build of FFmpeg");
}

// The run tools/README.md shows.
TEST_F(FfmpegValidateTest, AListWithAMissingEncoderAndACodecMp4CannotHold) {
    const std::string file = QUORIN_TOOL_DATA_DIR "/unusable_here.json";
    const ToolResult result = Run({"validate", file, "--ffmpeg"});
    EXPECT_EQ(result.status, 1) << result.err;
    // The whole output is compared, which also shows that the third preset draws no warning: three
    // are loaded and two warnings are counted.
    EXPECT_EQ(result.out, file +
                              ": presets[0] (line 4, column 9): warning: unusable here: no encoder 'libfdk_aac' in "
                              "this build of FFmpeg (stream 1, audio)\n" +
                              file +
                              ": presets[1] (line 15, column 9): warning: unusable here: FFmpeg's muxer 'mp4' "
                              "cannot hold 'pcm_s16le' (stream 0, audio)\n" +
                              file + ": 3 presets loaded, none skipped, 2 warnings\n");
}

TEST_F(FfmpegValidateTest, TheSampleListIsUsableHere) {
    const ToolResult result = Run({"validate", kSample, "--ffmpeg"});
    EXPECT_EQ(result.status, 0) << result.out;
    // With no warnings the summary ends after "none skipped" and does not print a zero count.
    EXPECT_EQ(result.out, kSample + ": 14 presets loaded, none skipped\n");
}

// Without its media module a copy of the tool answers in one line, as a build without FFmpeg does.
TEST_F(FfmpegValidateTest, WithoutTheMediaModuleOneLineAndStatusTwo) {
    namespace fs = std::filesystem;
    fs::create_directories(Path("bin"));
    const std::string tool = Path("bin/quorin-presets");
    // Only the executable is copied, so the media module is not beside it in the new directory.
    fs::copy_file(QUORIN_TOOL_PATH, tool);
    // exec replaces the shell with the copied tool, so the status checked below is the tool's own.
    const ToolResult result = Bash("exec '" + tool + "' validate '" + kSample + "' --ffmpeg");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Only the start is compared, because the reason in the parentheses differs from the one a
    // build without FFmpeg gives.
    EXPECT_EQ(result.err.rfind("quorin-presets: this build of quorin-presets cannot read media files (", 0), 0u)
        << result.err;
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
}

class FfmpegValidateWithoutProbe : public QuorinTest::ToolFixture {};

TEST_F(FfmpegValidateWithoutProbe, OneLineAndStatusTwo) {
    // The opposite of the condition in FfmpegValidateTest, whose SetUp would skip this test in the
    // very build it is meant for.
    if (QUORIN_HAS_MEDIA_PROBE)
        GTEST_SKIP() << "this build of quorin-presets has FFmpeg's libraries";
    const ToolResult result = Run({"validate", kSample, "--ffmpeg"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // In this build the reason is fixed, so the message is compared whole, including its line end.
    EXPECT_EQ(result.err, "quorin-presets: this build of quorin-presets cannot read media files (it was built "
                          "without FFmpeg's libraries)\n");
}

} // namespace
