// lossless --media: presets compared with the streams of real media files,
// one stream or the whole list, and the one line for a file that is no media.
#include "tests/tool/support/ToolFixture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "tests/tool/support/LoopbackListener.h"
#include "tests/tool/support/MediaMaker.h"
#include "tests/tool/support/MediaToolFixture.h"

namespace fs = std::filesystem;
using QuorinTest::Lines;
using QuorinTest::Media;
using QuorinTest::RunTool;
using QuorinTest::ToolResult;
using QuorinTest::WriteFile;

namespace {

// The adjacent literals join into one path when compiled. The tests below depend on this file's
// content: it must hold 14 presets with web_h264_720p first, so adding, removing or reordering
// presets changes the expected row counts and the order checks.
const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";

// A preset that keeps h264 and aac streams up to 640x360 and resizes larger ones.
const char* const kUpTo360p = R"({"schemaVersion": 0, "presets": [{"id": "h264_upto_360p", "name": "Up to 360p",
    "container": {"container": "mp4", "streams": {
        "video": {"type": "video", "videoCodec": {"codecId": "h264", "bitrateMode": "auto"},
            "filterResize": {"resize": {"mode": "upTo", "frameSizeMode": "custom", "width": 640, "height": 360}}},
        "audio": {"type": "audio", "audioCodec": {"codecId": "aac"}}}}}]})";

// An ID3v2.4 tag of one private frame of 80 MiB: a header larger than the
// probe's budget. Only its 20 bytes of headers are given; the frame is zeros.
constexpr std::uintmax_t kTagBytes = std::uintmax_t{80} << 20;
// Gives just the 20 header bytes: 6 of tag start, 4 of tag size, 4 of frame id, 4 of frame size
// and 2 of flags. The caller writes them to a file and then extends it to the full tag length, so
// the 80 MiB never sit in memory.
std::string LargeTag() {
    // ID3v2.4 sizes are four bytes of 7 bits each, highest first, with the top bit clear. 80 MiB
    // is 83886080, which is 40 << 21, so it becomes 28 00 00 00 in hex; ten less becomes 27 7F 7F
    // 76. Four such bytes hold sizes below 256 MiB, so a larger tag would lose its upper bits
    // here.
    const auto syncsafe = [](std::uintmax_t size) {
        std::string bytes;
        // The shifts run 21, 14, 7, 0, which puts the most significant group first.
        for (int shift = 21; shift >= 0; shift -= 7)
            bytes += static_cast<char>((size >> shift) & 0x7F);
        return bytes;
    };
    // The explicit length 6 keeps the two zero bytes, at which a plain C string would end. The tag
    // size leaves out the tag's own 10-byte header, and the frame size leaves out the frame's
    // 10-byte header as well, hence kTagBytes - 10: the one frame fills the tag exactly.
    return std::string("ID3\x04\0\0", 6) + syncsafe(kTagBytes) + "PRIV" + syncsafe(kTagBytes - 10) +
           std::string(2, '\0');
}

// A run whose output is caught in a folder of its own, removed after.
ToolResult RunInFolder(const std::vector<std::string>& arguments) {
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array and
    // not a pointer to a literal. From then on pattern holds the name that is run in and removed.
    char pattern[] = "/tmp/quorin-media-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return {};
    // The result is held in a variable so that the folder can be removed between the run and the
    // return.
    const ToolResult result = RunTool(pattern, arguments);
    fs::remove_all(pattern);
    return result;
}

// Adds two shorthands to the media fixture. Run here hides the base class's Run, so a test that
// needs another command in front of the tool has to call ToolFixture::Run by its full name, and
// then gets no time limit unless it adds one itself.
class MediaLosslessTest : public QuorinTest::MediaToolFixture {
protected:
    // The file name is fixed, so a second call in one test writes to the same path. A test that
    // needs two different preset files at once cannot get them from here.
    std::string Presets(const char* text) const { return Write("presets.json", text); }

    // The prefix is the command that starts the tool. When the 60 seconds run out, timeout exits
    // with 124, which matches none of the statuses 0, 1 and 2 expected by the tests, so a hang
    // shows up as a wrong status.
    ToolResult Run(const std::vector<std::string>& arguments) const {
        // A probe that waited on a fifo would stop the test run: timeout ends it.
        return ToolFixture::Run(arguments, {"/usr/bin/timeout", "60"});
    }
};

// The preset's stream number and the file's are separate counts. Stream 1 of archive_prores_pcm is
// its audio stream and is compared with stream 0 of the WAV file, the first audio stream there.
// The second output line tells which stream of the file was taken, so each row checks the pairing
// as well as the verdict.
TEST_F(MediaLosslessTest, OneStreamIsComparedWithTheFilesStreamOfItsTypeAndOrder) {
    const std::string mkv = File(Media::FfvFlacMkv, "archive.mkv");
    const std::string mp4 = File(Media::H264AacMp4, "web.mp4");
    const std::string large = File(Media::LargeH264Mp4, "large.mp4");
    const std::string png = File(Media::PngImage, "frame.png");
    const std::string wav = File(Media::PcmWav, "tone.wav");
    const std::string twoAudio = File(Media::TwoAudioMkv, "two_audio.mkv");
    const std::string subtitled = File(Media::SubtitledMkv, "subtitled.mkv");
    const std::string upTo = Presets(kUpTo360p);
    // One row is one run: the first four fields and more build the command line, the last three
    // are what it must give. Status 0 goes with a lossless verdict and 1 with a verdict of not
    // lossless; neither writes to standard error.
    struct Case {
        std::string presets, id, stream, media;
        std::vector<std::string> more;
        int status;
        std::string verdict; // the first line, or its start when it ends in ": "
        std::string compared;
    };
    const Case cases[] = {
        {kSample, "archive_ffv1_flac", "0", mkv, {}, 0, "lossless", "stream 0 of " + mkv + ": ffv1 320x240"},
        {kSample, "archive_ffv1_flac", "1", mkv, {}, 0, "lossless", "stream 1 of " + mkv + ": flac"},
        {kSample, "archive_prores_pcm", "1", wav, {}, 0, "lossless", "stream 0 of " + wav + ": pcm_s16le"},
        {upTo, "h264_upto_360p", "0", mp4, {}, 0, "lossless", "stream 0 of " + mp4 + ": h264 640x360"},
        {upTo, "h264_upto_360p", "1", mp4, {}, 0, "lossless", "stream 1 of " + mp4 + ": aac"},
        {upTo,
         "h264_upto_360p",
         "0",
         large,
         {},
         1,
         "not lossless: resize: target 640x360 is smaller than the source 1280x720 in \"upTo\" mode",
         "stream 0 of " + large + ": h264 1280x720"},
        {kSample,
         "master_hevc_2160p",
         "0",
         mkv,
         {},
         1,
         "not lossless: codec hevc is not among the accepted ids ",
         "stream 0 of " + mkv + ": ffv1 320x240"},
        {kSample,
         "web_h264_720p",
         "1",
         mp4,
         {},
         1,
         "not lossless: audio bitrate mode is \"cbr\", not \"auto\"",
         "stream 1 of " + mp4 + ": aac"},
        {kSample,
         "frames_png",
         "0",
         png,
         {},
         1,
         "not lossless: container \"png\" is an image container",
         "stream 0 of " + png + ": png 320x240"},
        // Text subtitles meet the preset's text subtitle stream, which names no codec.
        {kSample,
         "subtitled_mkv_h264",
         "2",
         subtitled,
         {},
         1,
         "not lossless: codec \"\" is not among the accepted ids subrip",
         "stream 2 of " + subtitled + ": subrip"},
        // The preset's first audio stream takes the file's first; --media-stream picks another.
        {kSample, "audio_flac", "0", twoAudio, {}, 0, "lossless", "stream 1 of " + twoAudio + ": flac"},
        {kSample,
         "archive_ffv1_flac",
         "1",
         twoAudio,
         {"--media-stream", "2"},
         0,
         "lossless",
         "stream 2 of " + twoAudio + ": flac"},
    };
    for (const Case& c : cases) {
        // The optional --media-stream pair goes in after the media path, so rows without it use
        // the very same command line up to that point.
        std::vector<std::string> arguments{"lossless", c.presets, c.id, c.stream, "--media", c.media};
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        const ToolResult result = Run(arguments);
        // Names the row in every failure message, since all rows share these lines of code.
        const std::string row = c.id + " " + c.stream + " " + c.media;
        EXPECT_EQ(result.status, c.status) << row << ": " << result.err;
        EXPECT_EQ(result.err, "") << row;
        const std::vector<std::string> lines = Lines(result.out);
        // Has to stop the test rather than just record a failure, because lines[0] and lines[1]
        // are read next.
        ASSERT_EQ(lines.size(), 2u) << row << ": " << result.out;
        // An expected verdict that ends in a space is a beginning: "codec hevc is not among the
        // accepted ids " leaves the list of ids after it open. Any other verdict must match the
        // whole line. back() needs a verdict that is not empty, so a new row must give one.
        if (c.verdict.back() == ' ')
            EXPECT_EQ(lines[0].rfind(c.verdict, 0), 0u) << row << ": " << lines[0];
        else
            EXPECT_EQ(lines[0], c.verdict) << row;
        EXPECT_EQ(lines[1], c.compared) << row;
    }
}

// Two properties of odd names are checked: the characters reach the file system unchanged, and
// they are printed in a form that cannot act on the terminal or break the line.
TEST_F(MediaLosslessTest, AFileNameIsAPathOnlyAndReachesTheTerminalEscaped) {
    const std::string png = File(Media::PngImage, "frame.png");
    // Opened by its name, FFmpeg would read "%03d" as a pattern of numbered images.
    const std::string pattern = Path("frame%03d.png");
    // The file with the percent sign really exists under that literal name, while no numbered
    // frame such as frame001.png is made. Reading the name as a pattern would therefore find
    // nothing and the run could not report a PNG stream.
    fs::copy_file(png, pattern);
    const ToolResult read = Run({"lossless", kSample, "frames_png", "0", "--media", pattern});
    // Status 1 is the expected answer here, not a failure to read: a preset with an image
    // container is never lossless, as the frames_png row of the stream test shows.
    EXPECT_EQ(read.status, 1) << read.err;
    EXPECT_EQ(Lines(read.out).back(), "stream 0 of " + pattern + ": png 320x240");

    // The name holds an escape sequence that clears a terminal and a line feed. Both are legal in
    // a file name, so the tool has to cope with them.
    const std::string control = Path("frame\x1b[2J\n.png");
    fs::copy_file(png, control);
    const ToolResult escaped = Run({"lossless", kSample, "frames_png", "0", "--media", control});
    // Two lines also prove that the line feed in the name was escaped; printed raw, it would split
    // the second line and give three.
    ASSERT_EQ(Lines(escaped.out).size(), 2u) << escaped.out;
    EXPECT_EQ(Lines(escaped.out)[1], "stream 0 of " + Path("frame\\x1b[2J\\n.png") + ": png 320x240");
    // With the file gone, the same name goes through the error message, which is a separate way
    // for it to reach the terminal.
    fs::remove(control);
    const ToolResult missing = Run({"lossless", kSample, "--media", control});
    EXPECT_EQ(missing.err,
              "quorin-presets: cannot open " + Path("frame\\x1b[2J\\n.png") + ": No such file or directory\n");
}

// Playlists, manifests and lists of files are refused as they are: the
// address or file they name is never opened, nor anything beside MOVIE.
TEST_F(MediaLosslessTest, AFileThatNamesOtherInputsIsRefusedWithoutOpeningThem) {
    // The server stands in for the address that the playlist and the manifest name. It must be
    // listening before the texts are written, since they contain its port, and it counts any
    // connection made to it.
    QuorinTest::LoopbackListener server;
    ASSERT_NE(server.Port(), 0);
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    // The concat list names this file, so it has to exist. If it were missing, a tool that did
    // follow the list would fail as well, and the refusal would prove less.
    File(Media::FfvFlacMkv, "archive.mkv");
    struct Case {
        std::string name, text, format;
    };
    // Names such as notes.txt and list.txt do not give the format away, yet the message must name
    // it, so the tool has to recognise these files by their content.
    const Case cases[] = {
        {"notes.txt", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + address + "seg.ts\n#EXT-X-ENDLIST\n", "hls"},
        {"manifest.xml",
         "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
         "mediaPresentationDuration=\"PT1S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n"
         "<BaseURL>" +
             address +
             "</BaseURL><Period><AdaptationSet mimeType=\"video/mp4\">"
             "<Representation id=\"1\" bandwidth=\"1000\"><BaseURL>seg.mp4</BaseURL></Representation>"
             "</AdaptationSet></Period></MPD>\n",
         "dash"},
        // A list names its files relative to the working folder, here the test's.
        {"list.txt", "ffconcat version 1.0\nfile archive.mkv\n", "concat"},
    };
    for (const Case& c : cases) {
        const std::string media = Write(c.name, c.text);
        // Calls the base Run because the prefix is longer here: timeout starts env, env changes to
        // the test's folder with -C, and the tool starts there. That makes the relative name
        // archive.mkv in the list point at the real file.
        const ToolResult result = ToolFixture::Run({"lossless", kSample, "archive_ffv1_flac", "0", "--media", media},
                                                   {"/usr/bin/timeout", "60", "/usr/bin/env", "-C", m_dir});
        EXPECT_EQ(result.status, 2) << c.format << ": " << result.out;
        EXPECT_EQ(result.out, "") << c.format;
        EXPECT_EQ(result.err, "quorin-presets: " + media + ": names other files or addresses to read (" + c.format +
                                  "); the probe reads nothing but the file given\n");
    }
    // Checked once after the loop, so a connection made by any row counts.
    EXPECT_EQ(server.Connections(), 0);
}

// A whole-list run gives status 0 as soon as one preset keeps every stream. Here that is
// archive_ffv1_flac alone, and it must move to the top although web_h264_720p comes first in the
// presets file.
TEST_F(MediaLosslessTest, TheWholeListPutsThePresetsThatKeepTheFileFirst) {
    const std::string mkv = File(Media::FfvFlacMkv, "archive.mkv");
    const ToolResult table = Run({"lossless", kSample, "--media", mkv});
    EXPECT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> lines = Lines(table.out);
    // The fixed indexes below, up to lines[16], rely on this exact count.
    ASSERT_EQ(lines.size(), 17u) << table.out; // the file's streams, the heading, 14 rows, the count
    EXPECT_EQ(lines[0], "streams of " + mkv + ": 0 video ffv1 320x240, 1 audio flac");
    EXPECT_EQ(lines[1].rfind("ID ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("archive_ffv1_flac ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" 0 lossless, 1 lossless"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[16], "1 of 14 presets keeps every stream of " + mkv);

    const ToolResult json = Run({"lossless", kSample, "--media", mkv, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // The map and the references below point into this document, so it has to outlive them and
    // must not be parsed into again.
    rapidjson::Document rows;
    rows.Parse(json.out.c_str());
    ASSERT_TRUE(rows.IsArray() && rows.Size() == 14u) << json.out;
    // Only the first row's place is pinned by this test, so the other presets are looked up by id.
    // They are read with at(), which throws for an unknown id, where operator[] would insert a
    // null pointer that is then dereferenced.
    std::map<std::string, const rapidjson::Value*> byId;
    for (const auto& row : rows.GetArray())
        byId[row["id"].GetString()] = &row;
    const rapidjson::Value& archive = rows[0];
    EXPECT_STREQ(archive["id"].GetString(), "archive_ffv1_flac");
    EXPECT_TRUE(archive["keepsEveryStream"].GetBool());
    // A preset that keeps everything has no reason to give, and the JSON says so with null rather
    // than an empty string.
    EXPECT_TRUE(archive["firstReason"].IsNull());
    EXPECT_EQ(archive["streams"][1]["mediaStream"].GetInt(), 1);
    EXPECT_STREQ(archive["streams"][1]["verdict"].GetString(), "lossless");
    // An audio preset takes the audio stream and leaves the video stream out.
    const rapidjson::Value& audio = *byId.at("audio_flac");
    // The audio itself is lossless, so this false comes from the video stream 0 listed in leftOut.
    // Keeping every stream needs both: lossless verdicts and nothing left out.
    EXPECT_FALSE(audio["keepsEveryStream"].GetBool());
    EXPECT_STREQ(audio["streams"][0]["verdict"].GetString(), "lossless");
    ASSERT_EQ(audio["leftOut"].Size(), 1u);
    EXPECT_EQ(audio["leftOut"][0].GetInt(), 0);
    const rapidjson::Value& hevc = *byId.at("master_hevc_2160p");
    EXPECT_STREQ(hevc["streams"][0]["verdict"].GetString(), "not lossless");
    // The reason starts with the number of the stream it is about. The list of accepted ids after
    // "among" is left open.
    EXPECT_EQ(std::string(hevc["firstReason"].GetString()).rfind("stream 0: codec hevc is not among", 0), 0u);
}

// The first reason names the media file escaped, in the table and in --json
// alike: JSON carries that text as the terminal shows it.
TEST_F(MediaLosslessTest, TheFirstReasonNamesTheMediaFileEscapedInTextAndJson) {
    // The hex escape ends at the i, which is no hex digit, so the name holds one escape character
    // between "arch" and "ive.mkv". The doubled backslash in the expected text stands for the four
    // visible characters that replace it.
    const std::string mkv = File(Media::FfvFlacMkv, "arch\x1bive.mkv");
    // One expected text serves both runs, so the table and the JSON cannot drift apart unnoticed.
    const std::string reason = "leaves out stream 0 of " + Path("arch\\x1bive.mkv") + " (video ffv1 320x240)";
    const ToolResult table = Run({"lossless", kSample, "audio_flac", "--media", mkv});
    EXPECT_EQ(table.status, 1) << table.err;
    EXPECT_TRUE(QuorinTest::HasLine(table.out, "preset audio_flac does not keep every stream of " +
                                                   Path("arch\\x1bive.mkv") + ": " + reason))
        << table.out;
    const ToolResult json = Run({"lossless", kSample, "audio_flac", "--media", mkv, "--json"});
    EXPECT_EQ(json.status, 1) << json.err;
    rapidjson::Document verdict;
    verdict.Parse(json.out.c_str());
    ASSERT_TRUE(verdict.IsObject()) << json.out;
    // Compared after parsing, when JSON's own escapes are already undone. What remains must still
    // be the visible form with its backslash, not the raw escape character.
    EXPECT_EQ(std::string(verdict["firstReason"].GetString()), reason);
}

// The file has one video and two audio streams, so even archive_ffv1_flac, lossless for streams 0
// and 1, leaves stream 2 out. With no preset that keeps the file, the status is 1.
TEST_F(MediaLosslessTest, AFileWithMoreStreamsThanEveryPresetIsKeptByNone) {
    const std::string twoAudio = File(Media::TwoAudioMkv, "two_audio.mkv");
    const ToolResult table = Run({"lossless", kSample, "--media", twoAudio});
    EXPECT_EQ(table.status, 1) << table.err;
    const std::vector<std::string> lines = Lines(table.out);
    // Three lines are the least that makes lines[2], the first row after the streams and the
    // heading, exist.
    ASSERT_GE(lines.size(), 3u) << table.out;
    EXPECT_EQ(lines.back(), "0 of 14 presets keep every stream of " + twoAudio);
    // No preset keeps the file: the rows keep the list's order.
    EXPECT_EQ(lines[2].rfind("web_h264_720p ", 0), 0u) << lines[2];
    // The row is found by its id because its place depends on the order of the presets file when
    // nothing is moved to the top.
    const auto archive = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& line) { return line.rfind("archive_ffv1_flac ", 0) == 0; });
    ASSERT_NE(archive, lines.end()) << table.out;
    EXPECT_NE(archive->find(" 0 lossless, 1 lossless "), std::string::npos) << *archive;
    EXPECT_NE(archive->find(" leaves out stream 2 of " + twoAudio + " (audio flac)"), std::string::npos) << *archive;

    // The presets file has a single entry here, so that one preset decides the status: 640x360
    // fits its "upTo" limit and gives 0, while 1280x720 would be made smaller and gives 1.
    const ToolResult kept = Run({"lossless", Presets(kUpTo360p), "--media", File(Media::H264AacMp4, "web.mp4")});
    EXPECT_EQ(kept.status, 0) << kept.out;
    const ToolResult resized = Run({"lossless", Presets(kUpTo360p), "--media", File(Media::LargeH264Mp4, "large.mp4")});
    EXPECT_EQ(resized.status, 1) << resized.out;
}

// With an ID but no STREAM, each stream of the preset gets a row and streams of the file that are
// left over get a row starting with "-". The last line sums this up and carries the first reason.
TEST_F(MediaLosslessTest, OnePresetAgainstEveryStreamOfTheFile) {
    const std::string mkv = File(Media::FfvFlacMkv, "archive.mkv");
    const std::string twoAudio = File(Media::TwoAudioMkv, "two_audio.mkv");
    const std::string mp4 = File(Media::H264AacMp4, "web.mp4");
    struct Case {
        std::string id, media;
        int status;
        std::vector<std::string> rows; // the starts of the rows after the heading
        std::string last;
    };
    // The rows are matched to the column, so a change of the table's widths or headings means
    // changing these texts too.
    const Case cases[] = {
        {"archive_ffv1_flac",
         mkv,
         0,
         {"0       video  ffv1   0             lossless", "1       audio  flac   1             lossless"},
         "preset archive_ffv1_flac keeps every stream of " + mkv},
        {"archive_ffv1_flac",
         twoAudio,
         1,
         {"0       video  ffv1   0             lossless", "1       audio  flac   1             lossless",
          "-       audio         2             left out  the preset has 1 audio stream"},
         "preset archive_ffv1_flac does not keep every stream of " + twoAudio + ": leaves out stream 2 of " + twoAudio +
             " (audio flac)"},
        {"audio_flac",
         mp4,
         1,
         {"0       audio  flac   1             not lossless  codec flac is not among the accepted ids "},
         "preset audio_flac does not keep every stream of " + mp4 + ": stream 0: codec flac is not among "},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run({"lossless", kSample, c.id, "--media", c.media});
        EXPECT_EQ(result.status, c.status) << c.id << ": " << result.err;
        EXPECT_EQ(result.err, "");
        const std::vector<std::string> lines = Lines(result.out);
        // The 3 stands for the streams line, the heading and the last line, so two expected rows
        // need at least five lines. More are allowed: the audio_flac case lists one row and does
        // not pin what is printed for the video stream it leaves out.
        ASSERT_GE(lines.size(), c.rows.size() + 3) << result.out;
        EXPECT_EQ(lines[0].rfind("streams of " + c.media + ": 0 video ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("STREAM  TYPE ", 0), 0u) << lines[1];
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(lines[2 + i].rfind(c.rows[i], 0), 0u) << c.id << ": " << lines[2 + i];
        // A comparison of beginnings, since the last case stops before the list of accepted ids.
        EXPECT_EQ(lines.back().rfind(c.last, 0), 0u) << lines.back();
    }

    // The JSON object is the preset's element of the whole list's array.
    const ToolResult one = Run({"lossless", kSample, "archive_ffv1_flac", "--media", twoAudio, "--json"});
    EXPECT_EQ(one.status, 1) << one.err;
    rapidjson::Document object;
    object.Parse(one.out.c_str());
    ASSERT_TRUE(object.IsObject()) << one.out;
    const ToolResult all = Run({"lossless", kSample, "--media", twoAudio, "--json"});
    rapidjson::Document rows;
    rows.Parse(all.out.c_str());
    ASSERT_TRUE(rows.IsArray()) << all.out;
    // Searched by id, because no preset keeps this file and so archive_ffv1_flac is not moved to
    // the front.
    const auto archive = std::find_if(rows.Begin(), rows.End(), [](const rapidjson::Value& row) {
        return std::string(row["id"].GetString()) == "archive_ffv1_flac";
    });
    ASSERT_NE(archive, rows.End());
    // rapidjson compares objects member by member whatever their order, so this checks equal
    // content and not equal text.
    EXPECT_TRUE(object == *archive) << one.out;
    EXPECT_FALSE(object["keepsEveryStream"].GetBool());
    ASSERT_EQ(object["leftOut"].Size(), 1u);
    // The number is the file's own stream index: 2 is the second audio stream, after video 0 and
    // audio 1.
    EXPECT_EQ(object["leftOut"][0].GetInt(), 2);
}

// Every row must give status 2, nothing on standard output and a single line on standard error.
// Status 2 keeps "could not be compared" apart from 1, which means compared and not lossless.
TEST_F(MediaLosslessTest, BadMediaInputIsOneLineAndAFailingStatus) {
    const std::string mkv = File(Media::FfvFlacMkv, "archive.mkv");
    const std::string mp4 = File(Media::H264AacMp4, "web.mp4");
    WriteFile(Path("notes.mkv"), "not a movie\n");
    WriteFile(Path("notes.png"), "not a picture\n");
    WriteFile(Path("empty.mp4"), "");
    const std::string bytes = QuorinTest::ReadFile(mp4);
    WriteFile(Path("truncated.mp4"), bytes.substr(0, bytes.size() / 2)); // its index is at the end
    std::string corrupt = QuorinTest::ReadFile(mkv);
    // A Matroska file starts with its EBML header, and these 16 bytes cover that start. The rest
    // of the file and its length stay as they were, so the damage is in the header alone.
    corrupt.replace(0, 16, std::string(16, '\xff'));
    WriteFile(Path("corrupt.mkv"), corrupt);
    // Nothing ever writes to this fifo, so a plain open for reading would block. It is created
    // here and its type must be recognised without waiting for data.
    ASSERT_EQ(mkfifo(Path("fifo.mkv").c_str(), 0600), 0);
    fs::create_directory(Path("folder.mkv"));
    const std::string wav = File(Media::PcmWav, "tone.wav");
    WriteFile(Path("tagged.mp3"), LargeTag());
    // The 10 is the tag's own header, which its size field leaves out, so the file ends exactly
    // where the tag does: 83886090 bytes. That is more than the 64 MiB after which the expected
    // message says the probe gave up.
    fs::resize_file(Path("tagged.mp3"), 10 + kTagBytes); // the whole tag, sparse: its zeros take no disk space
    // An empty form asks about the whole list, and the message must be as clear there as for a
    // single stream. The fifo is tried both ways.
    struct Case {
        std::string media;
        std::vector<std::string> form; // the arguments after FILE
        std::string message;           // part of the one line
    };
    const std::vector<std::string> one{"archive_ffv1_flac", "0"};
    const Case cases[] = {
        {Path("notes.mkv"), one, "notes.mkv: not a media file that FFmpeg's libraries can read: "},
        {Path("notes.png"), one, "notes.png: not a media file that FFmpeg's libraries can read: "},
        {Path("truncated.mp4"), one, "truncated.mp4: not a media file that FFmpeg's libraries can read: "},
        {Path("corrupt.mkv"), one, "corrupt.mkv: not a media file that FFmpeg's libraries can read: "},
        {Path("empty.mp4"), one, "empty.mp4: an empty file (0 bytes), not a media file"},
        {Path("tagged.mp3"),
         {},
         "tagged.mp3: read 64 MiB without finding its streams; not a media file, or a corrupt one"},
        {Path("fifo.mkv"), one, "fifo.mkv: a fifo, not a media file"},
        {Path("fifo.mkv"), {}, "fifo.mkv: a fifo, not a media file"},
        {Path("folder.mkv"), {}, "folder.mkv: a folder, not a media file"},
        {Path("missing.mkv"), {}, "cannot open " + Path("missing.mkv") + ": No such file or directory"},
        {"/dev/zero", one, "/dev/zero: a device, not a media file"},
        {wav, one, "tone.wav has 0 video streams, none to compare with stream 0 of preset archive_ffv1_flac"},
        {mkv,
         {"archive_ffv1_flac", "1", "--media-stream", "0"},
         "stream 0 of " + mkv + " is video, stream 1 of preset archive_ffv1_flac is audio"},
        {mkv, {"archive_ffv1_flac", "1", "--media-stream", "9"}, "has 2 streams (0 to 1); there is no stream 9"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"lossless", kSample};
        arguments.insert(arguments.end(), c.form.begin(), c.form.end());
        // The media path goes last, after any --media-stream in the form, whereas the stream test
        // puts that option after the path. Both orders are accepted.
        arguments.insert(arguments.end(), {"--media", c.media});
        const ToolResult result = Run(arguments);
        EXPECT_EQ(result.status, 2) << c.message << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.message;
        // Counting the lines catches extra text, such as log lines from a library, that the search
        // for the message below would let through.
        ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("quorin-presets: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// The status the help gives a MOVIE that is no media file is the one it gets.
TEST_F(MediaLosslessTest, TheHelpGivesTheStatusOfAFileThatIsNoMedia) {
    const ToolResult help = Run({"lossless", "--help"});
    const std::string sentence = "is an error (exit status ";
    const std::size_t at = help.out.find(sentence);
    ASSERT_NE(at, std::string::npos) << help.out;
    WriteFile(Path("notes.mkv"), "not a movie\n");
    const ToolResult result = Run({"lossless", kSample, "--media", Path("notes.mkv")});
    // One character is cut out after the sentence, which is enough for a status of one digit such
    // as 2.
    EXPECT_EQ(help.out.substr(at + sentence.size(), 1), std::to_string(result.status)) << result.err;
}

// FFmpeg's libraries load with the media module, only for a command that reads
// a media file: the dynamic loader's own account of what it loads shows it.
TEST_F(MediaLosslessTest, FFmpegsLibrariesLoadOnlyWhenAMediaFileIsRead) {
    const std::string mkv = File(Media::FfvFlacMkv, "archive.mkv");
    // With LD_DEBUG=libs the glibc loader writes its library searches to standard error. env sets
    // it for the tool's process alone, and it is why err is searched here and not expected to be
    // empty.
    const std::vector<std::string> loaderLog{"/usr/bin/env", "LD_DEBUG=libs"};
    // None of these reads a media file. The last one matters most: it is the lossless command
    // itself, with --help in place of --media.
    const std::vector<std::string> commands[] = {{"--version"},
                                                 {"list", kSample},
                                                 {"__complete", "quorin-presets show " + kSample + " arch"},
                                                 {"lossless", kSample, "--help"}};
    for (const std::vector<std::string>& arguments : commands) {
        const ToolResult result = ToolFixture::Run(arguments, loaderLog);
        EXPECT_EQ(result.status, 0) << arguments[0];
        // Proves that the loader's log was caught at all. Without this the two searches below
        // would also pass on an empty log.
        EXPECT_NE(result.err.find("libquorin_presets"), std::string::npos) << "no loader log: " << result.err;
        EXPECT_EQ(result.err.find("libavformat"), std::string::npos) << arguments[0];
        EXPECT_EQ(result.err.find("quorin-presets-media"), std::string::npos) << arguments[0];
    }
    const ToolResult media = ToolFixture::Run({"lossless", kSample, "--media", mkv}, loaderLog);
    EXPECT_EQ(media.status, 0);
    // The counterpart of the loop: the name searched for does show up in the log once a media file
    // is read, so its absence above means something.
    EXPECT_NE(media.err.find("libavformat"), std::string::npos);
}

// The tool finds its module from its own place, through a symbolic link too;
// without it, or with a file there that is no module, it answers as a build
// without the probe, in one line, and every other command works.
TEST_F(MediaLosslessTest, AMissingOrBrokenModuleIsOneLineAndTheRestWorks) {
    const std::string mkv = File(Media::FfvFlacMkv, "archive.mkv");
    fs::create_directories(Path("bin"));
    const std::string tool = Path("bin/quorin-presets");
    fs::copy_file(QUORIN_TOOL_PATH, tool);
    // The module's path is taken relative to the tool's folder. lexically_normal resolves any ".."
    // in the text alone, so it works before the folders exist and gives the spelling that the
    // error message is searched for.
    const fs::path module = (fs::path(Path("bin")) / QUORIN_MEDIA_MODULE_PATH).lexically_normal();
    // The copy runs by its own path; bash is given the path of the built tool, unused.
    const auto quoted = [](const std::string& text) { return "'" + text + "'"; };
    // exec replaces the shell by timeout, which passes on the tool's own exit status, or gives 124
    // when the time runs out.
    const auto runCopy = [&](const std::string& command) { return Bash("exec /usr/bin/timeout 60 " + command); };
    const std::string readMkv = " lossless " + quoted(kSample) + " --media " + quoted(mkv);
    const std::string unavailable = "quorin-presets: this build of quorin-presets cannot read media files (";
    const ToolResult missing = runCopy(quoted(tool) + readMkv);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind(unavailable, 0), 0u) << missing.err;
    EXPECT_NE(missing.err.find(module.string() + ": cannot open shared object file"), std::string::npos) << missing.err;
    EXPECT_EQ(Lines(missing.err).size(), 1u) << missing.err;
    // The environment does not lead it to a module elsewhere.
    const std::string elsewhere = fs::path(QUORIN_MEDIA_MODULE_FILE).parent_path().string();
    const ToolResult searched =
        runCopy("/usr/bin/env LD_LIBRARY_PATH=" + quoted(elsewhere) + " " + quoted(tool) + readMkv);
    EXPECT_EQ(searched.err, missing.err);
    // A command that needs no media still succeeds while the module is missing.
    EXPECT_EQ(runCopy(quoted(tool) + " list " + quoted(kSample)).status, 0);

    fs::create_directories(module.parent_path());
    WriteFile(module, "not a shared object\n");
    const ToolResult broken = runCopy(quoted(tool) + readMkv);
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.err.rfind(unavailable, 0), 0u) << broken.err;
    EXPECT_EQ(Lines(broken.err).size(), 1u) << broken.err;

    // copy_file without options fails when the target exists, so the text file has to go first.
    fs::remove(module);
    fs::copy_file(QUORIN_MEDIA_MODULE_FILE, module);
    // The link lies one folder above the copy. A tool that looked for its module from the link's
    // own folder, without following it to bin, would look in the wrong place.
    fs::create_symlink(tool, Path("linked-tool"));
    for (const std::string& command : {tool, Path("linked-tool")}) {
        const ToolResult read = runCopy(quoted(command) + readMkv);
        EXPECT_EQ(read.status, 0) << command << ": " << read.err;
        EXPECT_EQ(Lines(read.out).front(), "streams of " + mkv + ": 0 video ffv1 320x240, 1 audio flac");
    }
}

// The arguments are refused before any file is read, with or without the probe.
TEST(MediaLosslessForms, FormsThatDoNotGoTogetherAreUsageErrors) {
    const std::string mkv = "movie.mkv";
    const std::string source = QUORIN_EXAMPLES_DIR "/sources/ffv1_1080p.json";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"lossless", kSample}, "give ID STREAM SOURCE, ID [STREAM] --media MOVIE, or --media MOVIE for every preset"},
        {{"lossless", kSample, "archive_ffv1_flac"},
         "give STREAM and SOURCE, or --media MOVIE, to check preset archive_ffv1_flac"},
        {{"lossless", kSample, "archive_ffv1_flac", "0"}, "give SOURCE or --media MOVIE to compare stream 0 with"},
        {{"lossless", kSample, "archive_ffv1_flac", "0", source, "--media", mkv},
         "give SOURCE or --media MOVIE, not both"},
        {{"lossless", kSample, "--media", mkv, "--media-stream", "1"},
         "--media-stream picks the stream of MOVIE for one preset's STREAM: give ID STREAM --media MOVIE"},
        {{"lossless", kSample, "archive_ffv1_flac", "--media", mkv, "--media-stream", "1"},
         "--media-stream picks the stream of MOVIE for one preset's STREAM: give ID STREAM --media MOVIE"},
        {{"lossless", kSample, "archive_ffv1_flac", "0", "--media", mkv, "--json"},
         "--json prints the rows of a whole MOVIE: give ID --media MOVIE or --media MOVIE, without STREAM"},
    };
    for (const Case& c : cases) {
        // RunInFolder is used because these are plain tests without the fixture and its folder.
        const ToolResult result = RunInFolder(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message << ": " << result.err;
        EXPECT_EQ(result.out, "");
        // The whole of standard error is compared, so no usage text may follow the message.
        EXPECT_EQ(result.err, "quorin-presets: lossless: " + c.message + "\n");
    }
}

TEST(MediaLosslessWithoutProbe, MediaIsRefusedInOneLine) {
    // GTEST_SKIP also leaves the test, so the run below takes place just in builds without the
    // probe.
    if (QUORIN_HAS_MEDIA_PROBE)
        GTEST_SKIP() << "this build of quorin-presets has the media probe";
    // The presets file doubles as the movie. It exists, so the message cannot be about a missing
    // file and has to come from the absent probe.
    const ToolResult result = RunInFolder({"lossless", kSample, "--media", kSample});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quorin-presets: this build of quorin-presets cannot read media files (it was built "
                          "without FFmpeg's libraries)\n");
}

} // namespace
