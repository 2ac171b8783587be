// fit: the presets of a list ranked against the streams of real media files.
#include "ToolFixture.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "MediaMaker.h"

namespace fs = std::filesystem;
using QuorinTest::Lines;
using QuorinTest::Media;
using QuorinTest::ToolResult;

namespace {

// Runs the fit command as a user would and checks its exit status, its JSON rows and its printed
// table. A FitTest test gets its media from File, hands the arguments to Json or Run, and reduces
// the rows to id and reason with Ranking. Exit status 0 means that some preset keeps the whole
// file, 1 that none does, and 2 that the command could not do its work. FitForms stands apart from
// the FitTest fixture, so its argument check runs even where the probe or the ffmpeg command is
// missing.
const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";

// Presets that copy a wav file's pcm_s16le audio, in three containers:
// FFmpeg says mov holds it, mp4 does not, and cannot tell for mpegts.
const char* const kPcm = R"({"schemaVersion": 0, "presets": [
    {"id": "mp4_pcm", "name": "MP4 PCM", "container": {"container": "mp4", "streams": {
        "a": {"type": "audio", "audioCodec": {"codecId": "pcm_s16le"}}}}},
    {"id": "mov_pcm", "name": "MOV PCM", "container": {"container": "mov", "streams": {
        "a": {"type": "audio", "audioCodec": {"codecId": "pcm_s16le"}}}}},
    {"id": "ts_pcm", "name": "TS PCM", "container": {"container": "mpegts", "streams": {
        "a": {"type": "audio", "audioCodec": {"codecId": "pcm_s16le"}}}}}]})";

class FitTest : public QuorinTest::ToolFixture {
protected:
    // GTEST_SKIP returns from SetUp at once, and googletest then leaves out the test body, so a
    // skipped test never reaches the base class's SetUp.
    void SetUp() override {
        if (!QUORIN_HAS_MEDIA_PROBE)
            GTEST_SKIP() << "this build of quorin-presets has no media probe";
        // The ffmpeg command is a separate need from the probe built into the tool: one makes the
        // files, the other reads them.
        if (!QuorinTest::CanMakeMedia())
            GTEST_SKIP() << "no ffmpeg command to make media files (scripts/setup.sh installs it)";
        ToolFixture::SetUp();
    }

    // Makes the file on the first request and returns the same path afterwards. An existing file
    // is reused whatever its kind, so within one directory a name must stand for one kind only.
    std::string File(Media kind, const std::string& name) {
        const std::string path = Path(name);
        if (!fs::exists(path)) {
            // EXPECT and not ASSERT, since a fatal assertion returns without a value and this
            // function returns a string.
            EXPECT_TRUE(QuorinTest::MakeMedia(kind, path)) << name;
        }
        return path;
    }

    // Hides the base class's Run, which is why the call below is qualified. The timeout command
    // stops what it runs after 60 seconds and exits with 124, a status that no test here expects.
    ToolResult Run(const std::vector<std::string>& arguments) const {
        return ToolFixture::Run(arguments, {"/usr/bin/timeout", "60"});
    }

    // The rows of `fit --json`, checked to be an array.
    rapidjson::Document Json(const std::vector<std::string>& arguments, int status) const {
        std::vector<std::string> all = arguments;
        all.push_back("--json");
        const ToolResult result = Run(all);
        // The check goes on after a wrong status, so the failure shows the tool's error text and
        // the parse below still gets its turn.
        EXPECT_EQ(result.status, status) << result.err;
        rapidjson::Document rows;
        // Parse copies the strings into the document's own memory, so the rows stay valid once
        // result is gone.
        rows.Parse(result.out.c_str());
        EXPECT_TRUE(rows.IsArray()) << result.out;
        return rows;
    }
};

// The id and the first reason of each row, in rank order.
std::vector<std::pair<std::string, std::string>> Ranking(const rapidjson::Document& rows) {
    std::vector<std::pair<std::string, std::string>> ranking;
    // A null firstReason, the mark of a preset that keeps the whole file, becomes an empty string
    // here, because RapidJSON's GetString requires a string value.
    for (const auto& row : rows.GetArray())
        ranking.emplace_back(row["id"].GetString(), row["firstReason"].IsNull() ? "" : row["firstReason"].GetString());
    return ranking;
}

TEST_F(FitTest, ThePresetsThatKeepTheWholeFileComeFirstThenByStreamsKept) {
    const std::string mkv = File(Media::FfvFlacMkv, "archive.mkv");
    const rapidjson::Document rows = Json({"fit", kSample, "--media", mkv}, 0);
    // Fatal on purpose: the indexes below go up to 13 and need all 14 rows.
    ASSERT_EQ(rows.Size(), 14u);
    const auto ranking = Ranking(rows);
    // Keeps both; then the two that keep one stream, in the list's order; then the rest in it.
    EXPECT_EQ(ranking[0], std::make_pair(std::string("archive_ffv1_flac"), std::string()));
    EXPECT_EQ(ranking[1].first, "master_hevc_2160p");
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // list of accepted ids after it open.
    EXPECT_EQ(ranking[1].second.rfind("stream 0 (video ffv1 320x240): codec hevc is not among the accepted ids ", 0),
              0u)
        << ranking[1].second;
    // This preset keeps the flac stream 1, yet its first reason is about stream 0, since reasons
    // follow the order of the file's streams.
    EXPECT_EQ(ranking[2], std::make_pair(std::string("audio_flac"),
                                         std::string("stream 0 (video ffv1 320x240): the preset has 0 video streams")));
    EXPECT_EQ(ranking[3].first, "web_h264_720p");
    EXPECT_EQ(ranking[13].first, "frames_png");
    const rapidjson::Value& first = rows[0];
    // Ranks count from 1 while the rows are indexed from 0.
    EXPECT_EQ(first["rank"].GetInt(), 1);
    EXPECT_TRUE(first["keepsEveryStream"].GetBool());
    EXPECT_EQ(first["kept"].GetInt(), 2);
    EXPECT_STREQ(first["muxer"].GetString(), "matroska");
    EXPECT_TRUE(first["streams"][1]["containerHolds"].GetBool());
    // With no video stream in the preset there is nothing to pair stream 0 with, so presetStream
    // is null.
    EXPECT_STREQ(rows[2]["streams"][0]["check"].GetString(), "not taken");
    EXPECT_TRUE(rows[2]["streams"][0]["presetStream"].IsNull());

    const ToolResult table = Run({"fit", kSample, "--media", mkv});
    EXPECT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> lines = Lines(table.out);
    // One line for the file's streams, one for the headings, 14 rows and the closing count make
    // 17.
    ASSERT_EQ(lines.size(), 17u) << table.out;
    EXPECT_EQ(lines[0], "streams of " + mkv + ": 0 video ffv1 320x240, 1 audio flac");
    EXPECT_EQ(lines[1].rfind("RANK  ID ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("1     archive_ffv1_flac ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" matroska   2 of 2"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[16], "1 of 14 presets keeps every stream of " + mkv);
}

TEST_F(FitTest, ACodecTheContainerCannotHoldIsNotKept) {
    const std::string wav = File(Media::PcmWav, "tone.wav");
    // The list names the mp4 preset first, so its last place in the ranking comes from the
    // container check and not from the list's order.
    const rapidjson::Document rows = Json({"fit", Write("pcm.json", kPcm), "--media", wav}, 0);
    ASSERT_EQ(rows.Size(), 3u);
    const auto ranking = Ranking(rows);
    EXPECT_EQ(ranking[0], std::make_pair(std::string("mov_pcm"), std::string()));
    // FFmpeg cannot tell for mpegts: the stream counts as held, and says so.
    EXPECT_EQ(ranking[1], std::make_pair(std::string("ts_pcm"), std::string()));
    // containerHolds has three states: true, false, and null for a container FFmpeg cannot answer
    // for. Only false costs the preset the stream.
    EXPECT_TRUE(rows[1]["streams"][0]["containerHolds"].IsNull());
    EXPECT_EQ(ranking[2], std::make_pair(std::string("mp4_pcm"),
                                         std::string("stream 0 (audio pcm_s16le): container \"mp4\" cannot hold "
                                                     "pcm_s16le")));
    // Two verdicts meet here. The preset's codec accepts the stream, so check says "kept", but the
    // container refuses it, and the stream's own kept is therefore false.
    const rapidjson::Value& mp4 = rows[2]["streams"][0];
    EXPECT_STREQ(mp4["check"].GetString(), "kept");
    EXPECT_FALSE(mp4["containerHolds"].GetBool());
    EXPECT_FALSE(mp4["kept"].GetBool());
    EXPECT_FALSE(rows[2]["keepsEveryStream"].GetBool());

    // Alone, the mp4 preset keeps nothing of the file: exit status 1.
    const char* const mp4Only = R"({"schemaVersion": 0, "presets": [{"id": "mp4_pcm", "name": "MP4 PCM",
        "container": {"container": "mp4", "streams": {
            "a": {"type": "audio", "audioCodec": {"codecId": "pcm_s16le"}}}}}]})";
    const ToolResult none = Run({"fit", Write("mp4.json", mp4Only), "--media", wav});
    EXPECT_EQ(none.status, 1) << none.err;
    // The noun follows the total and the verb follows the count: "0 of 1 preset keep", against "1
    // of 14 presets keeps".
    EXPECT_EQ(Lines(none.out).back(), "0 of 1 preset keep every stream of " + wav);
}

// The run tools/README.md shows: mov holds the copied pcm audio, mp4 does not;
// the presets that keep nothing follow in the list's order.
TEST_F(FitTest, TheReadmesPcmRun) {
    const std::string wav = File(Media::PcmWav, "tone.wav");
    const ToolResult result = Run({"fit", QUORIN_TOOL_DATA_DIR "/unusable_here.json", "--media", wav});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // The streams, the headings, three rows and the closing count.
    ASSERT_EQ(lines.size(), 6u) << result.out;
    EXPECT_EQ(lines[0], "streams of " + wav + ": 0 audio pcm_s16le");
    // Whole lines are compared, so the column widths count too. The ID column is as wide as
    // web_fdk_aac, 11 characters, plus two spaces.
    EXPECT_EQ(lines[1], "RANK  ID           NAME                 CONTAINER  KEPT    FIRST STREAM NOT KEPT");
    // A row without a reason ends right after its KEPT value, with no padding behind it.
    EXPECT_EQ(lines[2], "1     mov_pcm      MOV with PCM audio   mov        1 of 1");
    EXPECT_EQ(lines[3], "2     web_fdk_aac  Web H.264 + FDK AAC  mp4        0 of 1  stream 0 (audio pcm_s16le): codec "
                        "libfdk_aac is not among the accepted ids pcm_s16le");
    EXPECT_EQ(lines[4], "3     mp4_pcm      MP4 with PCM audio   mp4        0 of 1  stream 0 (audio pcm_s16le): "
                        "container \"mp4\" cannot hold pcm_s16le");
    EXPECT_EQ(lines[5], "1 of 3 presets keeps every stream of " + wav);
}

TEST_F(FitTest, AFileWithMoreStreamsThanEveryPresetIsKeptByNone) {
    const std::string twoAudio = File(Media::TwoAudioMkv, "two_audio.mkv");
    // Status 1 although the best preset keeps two of the three streams: the status asks for a
    // preset that keeps the whole file, not for one that keeps something.
    const rapidjson::Document rows = Json({"fit", kSample, "--media", twoAudio}, 1);
    ASSERT_EQ(rows.Size(), 14u);
    EXPECT_EQ(Ranking(rows)[0], std::make_pair(std::string("archive_ffv1_flac"),
                                               std::string("stream 2 (audio flac): the preset has 1 audio stream")));
    EXPECT_EQ(rows[0]["kept"].GetInt(), 2);
}

TEST_F(FitTest, BadMediaIsOneLineAndStatusTwo) {
    Write("notes.mkv", "not a movie\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is only a part of the expected line, because FFmpeg's or the system's own words
    // may surround it. In the last case both files are bad, and the single line must be about the
    // preset list.
    const Case cases[] = {
        {{"fit", kSample, "--media", Path("notes.mkv")},
         "notes.mkv: not a media file that FFmpeg's libraries can read: "},
        {{"fit", kSample, "--media", Path("missing.mkv")},
         "cannot open " + Path("missing.mkv") + ": No such file or directory"},
        {{"fit", Path("missing.json"), "--media", Path("notes.mkv")}, "missing.json"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message << ": " << result.err;
        EXPECT_EQ(result.out, "");
        // Exactly one line, so a second complaint about the same call would fail the test.
        ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// Refused before any file is read, with or without the probe.
class FitForms : public QuorinTest::ToolFixture {};

TEST_F(FitForms, MediaIsRequired) {
    const ToolResult result = Run({"fit", kSample});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("quorin-presets fit: --media is required", 0), 0u) << result.err;
}

} // namespace
