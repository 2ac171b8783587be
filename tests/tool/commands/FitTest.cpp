// fit: the presets of a list ranked against the streams of real media files.
#include "tests/tool/support/ToolFixture.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "tests/tool/support/MediaMaker.h"
#include "tests/tool/support/MediaToolFixture.h"

using QuorinTest::Lines;
using QuorinTest::Media;
using QuorinTest::ToolResult;

namespace {

// The tests below fix this list's size and order: 14 presets, with archive_ffv1_flac ranked first
// for the FFV1 and FLAC file and frames_png last. Adding or moving a preset in it changes the
// expected row numbers, line counts and id counts.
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

class FitTest : public QuorinTest::MediaToolFixture {
protected:
    // Hides the fixture's own Run, so that each tool call of these tests goes through timeout. A
    // run that hangs ends after 60 seconds and then fails its status check instead of blocking the
    // whole test program.
    ToolResult Run(const std::vector<std::string>& arguments) const {
        return ToolFixture::Run(arguments, {"/usr/bin/timeout", "60"});
    }

    // The rows of `fit --json`, checked to be an array.
    rapidjson::Document Json(const std::vector<std::string>& arguments, int status) const {
        // Callers pass the arguments without --json, so the same list can serve a table run too.
        std::vector<std::string> all = arguments;
        all.push_back("--json");
        const ToolResult result = Run(all);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns a Document.
        EXPECT_EQ(result.status, status) << result.err;
        rapidjson::Document rows;
        // Parse copies the strings into the document, so the rows stay valid after result is gone.
        rows.Parse(result.out.c_str());
        EXPECT_TRUE(rows.IsArray()) << result.out;
        return rows;
    }
};

// The id and the first reason of each row, in rank order.
std::vector<std::pair<std::string, std::string>> Ranking(const rapidjson::Document& rows) {
    std::vector<std::pair<std::string, std::string>> ranking;
    // A null firstReason becomes the empty string, so a preset that keeps every stream compares
    // equal to a pair with an empty second part.
    for (const auto& row : rows.GetArray())
        ranking.emplace_back(row["id"].GetString(), row["firstReason"].IsNull() ? "" : row["firstReason"].GetString());
    return ranking;
}

TEST_F(FitTest, ThePresetsThatKeepTheWholeFileComeFirstThenByStreamsKept) {
    const std::string mkv = File(Media::FfvFlacMkv, "archive.mkv");
    const rapidjson::Document rows = Json({"fit", kSample, "--media", mkv}, 0);
    // An assertion that ends the test, because the lines below index rows up to 13.
    ASSERT_EQ(rows.Size(), 14u);
    const auto ranking = Ranking(rows);
    // Keeps both; then the two that keep one stream, in the list's order; then the rest in it.
    EXPECT_EQ(ranking[0], std::make_pair(std::string("archive_ffv1_flac"), std::string()));
    EXPECT_EQ(ranking[1].first, "master_hevc_2160p");
    // rfind with position 0 is a starts-with test: it returns 0 only when the text begins with the
    // prefix. The list of accepted ids after it is left open.
    EXPECT_EQ(ranking[1].second.rfind("stream 0 (video ffv1 320x240): codec hevc is not among the accepted ids ", 0),
              0u)
        << ranking[1].second;
    EXPECT_EQ(ranking[2], std::make_pair(std::string("audio_flac"),
                                         std::string("stream 0 (video ffv1 320x240): the preset has 0 video streams")));
    // Rows 3 to 13 are the eleven presets that keep no stream. Checking the first and the last of
    // them pins both ends of that group.
    EXPECT_EQ(ranking[3].first, "web_h264_720p");
    EXPECT_EQ(ranking[13].first, "frames_png");
    const rapidjson::Value& first = rows[0];
    // Ranks count from 1, while the JSON array counts from 0.
    EXPECT_EQ(first["rank"].GetInt(), 1);
    EXPECT_TRUE(first["keepsEveryStream"].GetBool());
    EXPECT_EQ(first["kept"].GetInt(), 2);
    EXPECT_STREQ(first["muxer"].GetString(), "matroska");
    EXPECT_TRUE(first["streams"][1]["containerHolds"].GetBool());
    // A stream for which the preset has no counterpart is "not taken", and its presetStream is
    // null. Here audio_flac has no video stream to set against stream 0.
    EXPECT_STREQ(rows[2]["streams"][0]["check"].GetString(), "not taken");
    EXPECT_TRUE(rows[2]["streams"][0]["presetStream"].IsNull());

    // The same ranking without --json, to check the table form against the same file.
    const ToolResult table = Run({"fit", kSample, "--media", mkv});
    EXPECT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> lines = Lines(table.out);
    // 17 lines: the file's streams, the heading, 14 presets and the closing count, which is
    // therefore lines[16].
    ASSERT_EQ(lines.size(), 17u) << table.out;
    EXPECT_EQ(lines[0], "streams of " + mkv + ": 0 video ffv1 320x240, 1 audio flac");
    EXPECT_EQ(lines[1].rfind("RANK  ID ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("1     archive_ffv1_flac ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" matroska   2 of 2"), std::string::npos) << lines[2];
    // The noun follows the total and the verb follows the count: "1 of 14 presets keeps" here, "0
    // of 1 preset keep" when a list of one preset keeps nothing.
    EXPECT_EQ(lines[16], "1 of 14 presets keeps every stream of " + mkv);
}

// The three presets accept the same codec, so only the container can separate them. The list names
// mp4 first, yet it must come last; mov and mpegts both keep the one stream and stay in the list's
// order.
TEST_F(FitTest, ACodecTheContainerCannotHoldIsNotKept) {
    const std::string wav = File(Media::PcmWav, "tone.wav");
    const rapidjson::Document rows = Json({"fit", Write("pcm.json", kPcm), "--media", wav}, 0);
    ASSERT_EQ(rows.Size(), 3u);
    const auto ranking = Ranking(rows);
    EXPECT_EQ(ranking[0], std::make_pair(std::string("mov_pcm"), std::string()));
    // FFmpeg cannot tell for mpegts: the stream counts as held, and says so.
    EXPECT_EQ(ranking[1], std::make_pair(std::string("ts_pcm"), std::string()));
    // containerHolds has three values: true, false, and null for a container that FFmpeg cannot
    // answer for. Null does not count against the preset, so ts_pcm still has no reason listed.
    EXPECT_TRUE(rows[1]["streams"][0]["containerHolds"].IsNull());
    EXPECT_EQ(ranking[2], std::make_pair(std::string("mp4_pcm"),
                                         std::string("stream 0 (audio pcm_s16le): container \"mp4\" cannot hold "
                                                     "pcm_s16le")));
    const rapidjson::Value& mp4 = rows[2]["streams"][0];
    // "check" and "kept" answer different questions. The preset's codec matches, so check is
    // "kept"; the container then fails, so containerHolds is false and the stream's final kept is
    // false as well.
    EXPECT_STREQ(mp4["check"].GetString(), "kept");
    EXPECT_FALSE(mp4["containerHolds"].GetBool());
    EXPECT_FALSE(mp4["kept"].GetBool());
    EXPECT_FALSE(rows[2]["keepsEveryStream"].GetBool());

    // Alone, the mp4 preset keeps nothing of the file: exit status 1.
    const char* const mp4Only = R"({"schemaVersion": 0, "presets": [{"id": "mp4_pcm", "name": "MP4 PCM",
        "container": {"container": "mp4", "streams": {
            "a": {"type": "audio", "audioCodec": {"codecId": "pcm_s16le"}}}}}]})";
    // With the full list the status was 0, because other presets kept the whole file. The same mp4
    // preset on its own leaves none that does, which gives 1.
    const ToolResult none = Run({"fit", Write("mp4.json", mp4Only), "--media", wav});
    EXPECT_EQ(none.status, 1) << none.err;
    EXPECT_EQ(Lines(none.out).back(), "0 of 1 preset keep every stream of " + wav);
}

// The run tools/README.md shows: mov holds the copied pcm audio, mp4 does not;
// the presets that keep nothing follow in the list's order.
TEST_F(FitTest, TheReadmesPcmRun) {
    const std::string wav = File(Media::PcmWav, "tone.wav");
    const ToolResult result = Run({"fit", QUORIN_TOOL_DATA_DIR "/unusable_here.json", "--media", wav});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // Six lines: the streams, the heading, three presets and the closing count.
    ASSERT_EQ(lines.size(), 6u) << result.out;
    EXPECT_EQ(lines[0], "streams of " + wav + ": 0 audio pcm_s16le");
    // These lines are compared whole, so they also fix the column widths: the widest cell or
    // heading plus two spaces. The ID column is 13 wide, from the 11 characters of web_fdk_aac. A
    // row without a reason ends after its KEPT cell, with no trailing spaces.
    EXPECT_EQ(lines[1], "RANK  ID           NAME                 CONTAINER  KEPT    FIRST STREAM NOT KEPT");
    EXPECT_EQ(lines[2], "1     mov_pcm      MOV with PCM audio   mov        1 of 1");
    EXPECT_EQ(lines[3], "2     web_fdk_aac  Web H.264 + FDK AAC  mp4        0 of 1  stream 0 (audio pcm_s16le): codec "
                        "libfdk_aac is not among the accepted ids pcm_s16le");
    EXPECT_EQ(lines[4], "3     mp4_pcm      MP4 with PCM audio   mp4        0 of 1  stream 0 (audio pcm_s16le): "
                        "container \"mp4\" cannot hold pcm_s16le");
    EXPECT_EQ(lines[5], "1 of 3 presets keeps every stream of " + wav);
}

// The exit status depends on presets that keep the whole file, not on partial matches: the best
// preset keeps two streams here and the run still ends with 1. The second audio stream, stream 2,
// finds the preset's single audio stream already used.
TEST_F(FitTest, AFileWithMoreStreamsThanEveryPresetIsKeptByNone) {
    const std::string twoAudio = File(Media::TwoAudioMkv, "two_audio.mkv");
    const rapidjson::Document rows = Json({"fit", kSample, "--media", twoAudio}, 1);
    ASSERT_EQ(rows.Size(), 14u);
    EXPECT_EQ(Ranking(rows)[0], std::make_pair(std::string("archive_ffv1_flac"),
                                               std::string("stream 2 (audio flac): the preset has 1 audio stream")));
    EXPECT_EQ(rows[0]["kept"].GetInt(), 2);
}

// --derive on a copy of the sample list, for a file of each kind: a preset that
// the library's check says keeps every stream of the file, right after its
// base, or a refusal that leaves the list as it was.
TEST_F(FitTest, ADerivedPresetKeepsEveryStreamOfEachFixture) {
    // One row per run: the file to make, the preset to copy, and how a refusal must begin.
    // Refusals are matched as prefixes, since some go on with text such as the file's path.
    struct Case {
        Media kind;
        std::string media, base;
        std::string refusal; // "" when the derived preset is written
    };
    // The same wav file appears with two bases: a copy of archive_prores_pcm can take it, while a
    // copy of web_h264_720p is refused because mp4 cannot hold pcm_s16le. The other refusals come
    // from an image container and from a subtitle codec that is not accepted.
    const Case cases[] = {
        {Media::FfvFlacMkv, "archive.mkv", "master_hevc_2160p", ""},
        {Media::H264AacMp4, "web.mp4", "web_h264_720p", ""},
        {Media::LargeH264Mp4, "large.mp4", "web_h264_720p", ""},
        {Media::FaststartMp4, "faststart.mp4", "web_h264_1080p", ""},
        {Media::H264Ts, "stream.ts", "broadcast_ts_h264", ""},
        {Media::PcmWav, "tone.wav", "archive_prores_pcm", ""},
        {Media::TwoAudioMkv, "two_audio.mkv", "archive_ffv1_flac", ""},
        {Media::PngImage, "frame.png", "archive_prores_pcm", ""},
        {Media::PcmWav, "tone.wav", "web_h264_720p",
         "a copy of web_h264_720p would not keep stream 0 (audio pcm_s16le): container \"mp4\" cannot hold pcm_s16le; "
         "\"matroska\" holds every stream of "},
        {Media::FfvFlacMkv, "archive.mkv", "frames_png",
         "a copy of frames_png would not keep stream 0 (video ffv1 320x240): container \"png\" is an image container"},
        {Media::SubtitledMkv, "subtitled.mkv", "subtitled_mkv_h264",
         "a copy of subtitled_mkv_h264 would not keep stream 2 (subtitlesText subrip): codec \"\" is not among the "
         "accepted ids subrip"},
    };
    for (const Case& c : cases) {
        const std::string media = File(c.kind, c.media);
        // Each case starts from a new copy of the list, since --derive writes in place. A preset
        // left from an earlier case would break the count of 15 below.
        const std::string list = Copy(kSample);
        const std::string before = QuorinTest::ReadFile(list);
        const ToolResult derived = Run({"fit", list, "--media", media, "--derive", c.base});
        const std::string row = c.base + " " + c.media;
        // A refusal reports on standard error only and leaves the list byte for byte as it was
        // read before the run.
        if (!c.refusal.empty()) {
            EXPECT_EQ(derived.status, 1) << row << ": " << derived.err;
            EXPECT_EQ(derived.out, "") << row;
            EXPECT_EQ(derived.err.rfind("quorin-presets: " + c.refusal, 0), 0u) << row << ": " << derived.err;
            EXPECT_EQ(QuorinTest::ReadFile(list), before) << row;
            continue;
        }
        EXPECT_EQ(derived.status, 0) << row << ": " << derived.err;
        const std::vector<std::string> ids = Ids(list);
        // The 14 presets of the sample and the derived one.
        ASSERT_EQ(ids.size(), 15u) << row;
        const auto base = std::find(ids.begin(), ids.end(), c.base);
        ASSERT_NE(base, ids.end()) << row;
        // The new id is taken from its place in the list, right after the base, and then looked
        // for in the tool's output. This checks both the position and the reported id.
        const std::string id = *(base + 1);
        EXPECT_EQ(id.rfind("user_", 0), 0u) << row;
        EXPECT_NE(derived.out.find("derived " + id + " (\""), std::string::npos) << row << ": " << derived.out;
        // A second command judges the written preset, read back from the list, so the result does
        // not rest on what --derive says of itself.
        const ToolResult check = Run({"lossless", list, id, "--media", media});
        EXPECT_EQ(check.status, 0) << row << ": " << check.out;
    }
}

// Every byte of the list but the new element stays; the copy has its base's tags.
TEST_F(FitTest, DeriveWritesOneElementAfterItsBase) {
    const std::string mp4 = File(Media::H264AacMp4, "web.mp4");
    const std::string first = R"(  {"id": "web", "name": "Web", "container": {"container": "mp4", "streams": {
      "v": {"type": "video", "videoCodec": {"codecId": "h264", "bitrateMode": "vbr"}},
      "a": {"type": "audio", "audioCodec": {"codecId": "aac"}}}}, "tags": {"web": {}}})";
    // head ends with the base's closing brace and tail begins with the comma after it, so the new
    // element must land exactly between the two.
    const std::string head = "{\"schemaVersion\": 0,\n \"presets\": [\n" + first;
    // The uneven spacing is deliberate input: a writer that parsed and printed the whole list
    // again would change these bytes and fail the comparison below.
    const std::string tail = ",\n  {\"id\": \"other\",   \"name\": \"Other\", \"container\": {\"container\": \"mp4\", "
                             "\"streams\": {}}}\n ]}\n";
    const std::string list = Write("hand.json", head + tail);
    const ToolResult derived = Run({"fit", list, "--media", mp4, "--derive", "web", "--name", "Web as it is"});
    EXPECT_EQ(derived.status, 0) << derived.err;
    const std::string after = QuorinTest::ReadFile(list);
    EXPECT_EQ(after.substr(0, head.size()), head);
    // Besides showing that something was added, this keeps the subtraction below from wrapping
    // around and the head and tail from overlapping.
    ASSERT_GT(after.size(), head.size() + tail.size());
    EXPECT_EQ(after.substr(after.size() - tail.size()), tail);
    const rapidjson::Document presets = ListJson(list);
    // The order is web, the derived preset, other, so the derived one is at index 1.
    ASSERT_EQ(presets.Size(), 3u);
    EXPECT_STREQ(presets[1]["name"].GetString(), "Web as it is");
    EXPECT_STREQ(presets[1]["baseId"].GetString(), "web");
    EXPECT_STREQ(presets[1]["tags"][0].GetString(), "web");

    // The same name again gives the same id: refused, nothing changed.
    const ToolResult again = Run({"fit", list, "--media", mp4, "--derive", "web", "--name", "Web as it is"});
    // Status 2 here, against 1 for a base whose copy could not keep a stream: the request itself
    // cannot be carried out, whatever the media holds.
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("which another preset of the file has; nothing was changed"), std::string::npos)
        << again.err;
    EXPECT_EQ(QuorinTest::ReadFile(list), after);
    const ToolResult missing = Run({"fit", list, "--media", mp4, "--derive", "nope"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "quorin-presets: " + list + ": no preset has the id nope\n");
}

TEST_F(FitTest, BadMediaIsOneLineAndStatusTwo) {
    // Plain text under a media file's name: the refusal has to come from the content, not from the
    // extension.
    Write("notes.mkv", "not a movie\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // In the last case both files are bad, and the single line of output must name the list.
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
        ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// Refused before any file is read, with or without the probe.
class FitForms : public QuorinTest::ToolFixture {};

// movie.mkv is never created, so a run that tried to open it first would give a different message
// from the ones expected here.
TEST_F(FitForms, OptionsThatDoNotGoTogetherAreUsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::string start;
    };
    // The first message begins "quorin-presets fit:" and the others "quorin-presets: fit:". Both
    // forms are matched from the first character, so the difference matters.
    const Case cases[] = {
        {{"fit", kSample}, "quorin-presets fit: --media is required"},
        {{"fit", kSample, "--media", "movie.mkv", "--name", "N"},
         "quorin-presets: fit: --name names the preset --derive ID writes: give --derive ID"},
        {{"fit", kSample, "--media", "movie.mkv", "--derive", "web_h264_720p", "--json"},
         "quorin-presets: fit: --json prints the ranking; --derive writes a preset and prints one line"},
        {{"fit", "-", "--media", "movie.mkv", "--derive", "web_h264_720p"},
         "quorin-presets: fit: --derive writes FILE in place: give a file, not standard input"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.start;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind(c.start, 0), 0u) << result.err;
    }
}

} // namespace
