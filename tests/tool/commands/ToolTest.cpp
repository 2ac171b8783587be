// quorin-presets driven as a process: each subcommand on the sample presets,
// the refusals that keep a file intact, and the one-line errors.
#include "tests/tool/support/ToolFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace fs = std::filesystem;
using QuorinTest::HasLine;
using QuorinTest::Lines;
using QuorinTest::ReadFile;
using QuorinTest::RunTool;
using QuorinTest::ToolResult;
using QuorinTest::WriteFile;

namespace {

// Starts quorin-presets with a list of arguments and checks its exit status, its two output
// streams and the files it leaves behind. Tests that edit work on a Copy of the sample or data
// files, or on a file written under Path, and then read the result back through ListJson, Ids or
// ReadFile. Status 0 means done with nothing to report, 1 a finding such as a skipped preset, a
// difference or a "not lossless" verdict, and 2 a request that could not be carried out. Many
// checks rely on the sample's 14 presets and their order, so changing the sample means changing
// indexes and counts here.
const std::string kSample = QUORIN_EXAMPLES_DIR "/presets.json";
const std::string kSources = QUORIN_EXAMPLES_DIR "/sources";
const std::string kData = QUORIN_TOOL_DATA_DIR;
// The id that "Web 720p (small)" gives: "user_" and the MD5 of "web 720p (small)".
const std::string kRenamedId = "user_AE1DA149EE6B6CA7B19E3936166EC9E4";

class ToolTest : public QuorinTest::ToolFixture {};

// Takes the first vector by value, so the appended options end up in a copy and the caller's list
// stays as it was.
std::vector<std::string> Cat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST_F(ToolTest, ListPrintsATableOfTheSamplePresets) {
    const ToolResult result = Run({"list", kSample});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The expected 15 lines are the header and one row for each of the 14 presets. The size is
    // asserted first because front() and back() need a vector that is not empty.
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 15u) << result.out; // the count line is for a terminal only
    EXPECT_EQ(lines.front().substr(0, 2), "ID");
    for (const char* column : {"NAME", "CONTAINER", "STREAMS", "TAGS"})
        EXPECT_NE(lines.front().find(column), std::string::npos) << column;
    // rfind with position 0 is a prefix test: it can match only at the start. The space after the
    // id keeps a longer id with the same beginning from matching.
    EXPECT_EQ(lines.back().rfind("frames_png ", 0), 0u);
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return line.rfind("subtitled_mkv_h264 ", 0) == 0; });
    ASSERT_NE(row, lines.end());
    EXPECT_NE(row->find("Matroska H.264 + AAC with subtitles"), std::string::npos);
    // The two spaces on each side are the gap between columns, which tells the container cell from
    // the word Matroska in the name.
    EXPECT_NE(row->find("  matroska  "), std::string::npos);
    // A stream with a codec shows its type and codec, and a subtitle stream shows its type alone.
    // The last word, after two spaces, is the tag column.
    EXPECT_NE(row->find("video h264, audio aac, subtitlesText, subtitlesVideo  subtitles"), std::string::npos);
}

TEST_F(ToolTest, ListKeepsThePresetsWithEveryTagAndWithoutAnyOfTheOthers) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> ids;
    };
    // Several --tag options must all hold: web and audio together leave only audio_opus_voice. One
    // --without-tag match is enough to drop a preset. A tag that no preset has gives an empty
    // array and still status 0, not an error.
    const Case cases[] = {
        {{"--tag", "4k"}, {"web_av1_2160p", "master_hevc_2160p"}},
        {{"--tag", "web", "--tag", "audio"}, {"audio_opus_voice"}},
        {{"--tag", "archive", "--without-tag", "4k", "--without-tag", "audio"},
         {"archive_ffv1_flac", "archive_prores_pcm"}},
        {{"--without-tag", "web", "--without-tag", "archive", "--without-tag", "audio"},
         {"broadcast_ts_h264", "subtitled_mkv_h264", "frames_png"}},
        {{"--tag", "none-has-this"}, {}},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(Cat({"list", kSample, "--json"}, c.options));
        EXPECT_EQ(result.status, 0) << result.err;
        rapidjson::Document document;
        document.Parse(result.out.c_str());
        // Asserted before the loop because GetArray requires an array, and output that failed to
        // parse would not be one.
        ASSERT_TRUE(document.IsArray()) << result.out;
        std::vector<std::string> ids;
        for (const auto& preset : document.GetArray())
            ids.push_back(preset["id"].GetString());
        // The vectors are compared in order, so the filter must also keep the presets in the order
        // of the file.
        EXPECT_EQ(ids, c.ids) << c.options.back();
    }
    // Each --tag takes one tag, so the file may follow it.
    EXPECT_EQ(Lines(Run({"list", "--tag", "4k", kSample, "--ids"}).out),
              (std::vector<std::string>{"web_av1_2160p", "master_hevc_2160p"}));
}

TEST_F(ToolTest, ListJsonGivesEachPresetsIdentityContainerStreamsAndTags) {
    const rapidjson::Document presets = ListJson(kSample);
    ASSERT_EQ(presets.Size(), 14u);
    // Presets are addressed by their position in the sample, counted from 0. Adding one ahead of
    // these shifts the indexes used here and in the edit tests below.
    const auto& user = presets[4];
    EXPECT_STREQ(user["id"].GetString(), "user_A5C114B99E63A17169681A39729C79B9");
    EXPECT_STREQ(user["name"].GetString(), "My web 720p (smaller)");
    EXPECT_STREQ(user["baseId"].GetString(), "web_h264_720p");
    EXPECT_STREQ(user["container"].GetString(), "mp4");
    EXPECT_STREQ(user["extension"].GetString(), "mp4");
    ASSERT_EQ(user["streams"].Size(), 2u);
    EXPECT_EQ(user["streams"][1]["index"].GetInt(), 1);
    EXPECT_STREQ(user["streams"][1]["type"].GetString(), "audio");
    EXPECT_STREQ(user["streams"][1]["codecId"].GetString(), "aac");
    ASSERT_EQ(user["tags"].Size(), 1u);
    EXPECT_STREQ(user["tags"][0].GetString(), "web");

    const auto& subtitled = presets[9];
    // A preset without a base has baseId present as null, not left out, and the same holds for
    // codecId of a text subtitle stream below. rapidjson's operator[] requires the name to exist,
    // so a left-out member would break the lookup itself.
    EXPECT_TRUE(subtitled["baseId"].IsNull());
    // The extension is not the container's name: this preset is matroska and its files end in mkv.
    EXPECT_STREQ(subtitled["extension"].GetString(), "mkv");
    EXPECT_STREQ(subtitled["streams"][2]["type"].GetString(), "subtitlesText");
    EXPECT_TRUE(subtitled["streams"][2]["codecId"].IsNull());
}

TEST_F(ToolTest, ShowPrintsTheWholeTreeIndentedWithStreamIndexes) {
    const ToolResult result = Run({"show", kSample, "archive_ffv1_flac"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Matching the block as one string fixes the member order and the two-space steps of the
    // indent as well as the values. The stream's index is added after its name, because other
    // subcommands address streams by that number.
    EXPECT_NE(result.out.find("id: archive_ffv1_flac\n"
                              "name: Archive FFV1 + FLAC\n"
                              "container:\n"
                              "  container: matroska\n"
                              "  streams:\n"
                              "    video (stream 0):\n"
                              "      type: video\n"
                              "      videoCodec:\n"
                              "        codecId: ffv1\n"),
              std::string::npos)
        << result.out;
    // The newline and spaces at the front pin the depth at which the line stands. Values such as
    // 0/1 and -1 are shown as stored, not put into words.
    EXPECT_NE(result.out.find("\n      filterFrameRate:\n        fps: 0/1\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\n    audio (stream 1):\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\n            sampleRate: -1\n"), std::string::npos) << result.out;
    EXPECT_TRUE(HasLine(result.out, "tags: archive")) << result.out;
}

// The sample is in the library's layout, so each element stands in it as
// `show --json` prints it, eight spaces further in.
TEST_F(ToolTest, ShowJsonPrintsThePresetAsTheFileStoresIt) {
    const auto lines = Lines(ReadFile(kSample));
    for (const std::string id : {"web_h264_720p", "subtitled_mkv_h264", "frames_png"}) {
        // The search needs the id at twelve spaces and as the first member of its preset, since
        // the line above it is taken as the opening brace.
        const auto idLine = std::find(lines.begin(), lines.end(), "            \"id\": \"" + id + "\",");
        ASSERT_NE(idLine, lines.end()) << id;
        std::string expected;
        // Stops at the first line with a brace right after eight spaces, which closes the preset.
        // Closing braces inside it stand further in and do not match, and substr(8) takes the
        // file's indent off each line.
        for (auto line = idLine - 1; line->rfind("        }", 0) != 0; ++line)
            expected += line->substr(8) + "\n";
        // Added by hand because in the file a comma may follow this brace, which show does not
        // print.
        expected += "}\n";
        const ToolResult result = Run({"show", kSample, id, "--json"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expected) << id;
    }
}

TEST_F(ToolTest, ValidateAcceptsTheSample) {
    const ToolResult result = Run({"validate", kSample});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kSample + ": 14 presets loaded, none skipped\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(ToolTest, ValidateNamesEachSkippedElementByPositionAndReason) {
    // The file has four elements: 0 and 2 load, 1 and 3 are skipped. Positions count from 0, lines
    // and columns from 1.
    const std::string file = Copy(kData + "/two_bad_elements.json");
    const ToolResult result = Run({"validate", file});
    // Skipped elements give status 1 even though two presets loaded. The findings are what
    // validate was asked for, so they go to stdout and stderr stays empty.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, file + ": presets[1] (line 5, column 9): \"name\" is missing\n" + file +
                              ": presets[3] (line 7, column 9): a preset must be an object, found text \"a string "
                              "where a preset belongs\"\n" +
                              file + ": 2 presets loaded, 2 skipped\n");
    EXPECT_EQ(result.err, "");
}

// A member of a repeated name is checked as the loaded tree holds it: an
// array after an object sets nothing, and only its drop is said.
TEST_F(ToolTest, ValidateChecksTheRepeatedMemberThatTheTreeKeeps) {
    const std::string file = Path("repeated.json");
    WriteFile(file, R"({"schemaVersion": 0, "presets": [{"id": "a", "name": "n", )"
                    R"("container": {"container": "mp4"}, "container": [1]}]})");
    // Column 94 is the opening quote of the second "container" name: the first one starts at
    // column 59, its object closes at 91, and a comma and a space follow. The warning alone makes
    // the status 1, although the preset loads.
    const ToolResult result = Run({"validate", file});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, file +
                              ": presets[0] (line 1, column 94): warning: container: a rewrite drops it (an array)\n" +
                              file + ": 1 preset loaded, none skipped, 1 warning\n");
}

TEST_F(ToolTest, ValidateSaysWhyADocumentIsRefused) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"{\n    \"schemaVersion\": 0,\n    \"presets\": [\n        {\"id\": \"a\" \"name\": \"b\"}\n    ]\n}",
         "Parse error at line 4, column 20: Missing a comma or '}' after an object member."},
        {"{\"schemaVersion\": 1, \"presets\": []}", "schema version 1 is not one this version reads (it reads 0)"},
        {"{\"schemaVersion\": 0}", "Not all required nodes are found"},
    };
    for (const Case& c : cases) {
        const std::string file = Path("refused.json");
        WriteFile(file, c.text);
        const ToolResult result = Run({"validate", file});
        // A refused document is a finding for validate, hence 1. The edits below give 2 for such a
        // file, because they cannot do their work.
        EXPECT_EQ(result.status, 1) << c.reason;
        EXPECT_EQ(result.out, file + ": " + c.reason + "\n" + file + ": refused as a whole, no preset loaded\n");
    }
}

// Rewriting such a file would silently drop what its load skipped.
TEST_F(ToolTest, EditsOfAFileWithSkippedElementsAreRefusedAndLeaveItByteIdentical) {
    const std::string file = Copy(kData + "/two_bad_elements.json");
    const std::string before = ReadFile(file);
    // One copy serves all six commands, which works because each must leave the bytes unchanged.
    // Format is among them: it asks for no change of content, but its rewrite would lose the
    // skipped elements too. In the import the sample is only read.
    const std::vector<std::vector<std::string>> edits = {
        {"rename", file, "good_mp4", "Better"},
        {"tag", file, "good_mp4", "--add", "web"},
        {"remove", file, "good_mp4"},
        {"clone", file, "good_mp4", "Copy"},
        {"format", file},
        {"import", file, kSample},
    };
    for (const auto& edit : edits) {
        const ToolResult result = Run(edit);
        EXPECT_EQ(result.status, 2) << edit[0];
        EXPECT_EQ(result.err, "quorin-presets: " + file +
                                  ": 2 of its presets could not be loaded (see 'quorin-presets validate " + file +
                                  "'); not rewriting it, which would drop them (--force rewrites it without them)\n")
            << edit[0];
        EXPECT_EQ(ReadFile(file), before) << edit[0];
    }
    // With --force the rewrite goes ahead from what was loaded: good_mp4 is removed as asked, the
    // two skipped elements are lost, and good_webm alone remains.
    const ToolResult forced = Run({"remove", file, "good_mp4", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(Ids(file), std::vector<std::string>{"good_webm"});
}

TEST_F(ToolTest, EditsOfARefusedDocumentAreRefused) {
    const std::string file = Path("broken.json");
    WriteFile(file, "{\"schemaVersion\": 0, \"presets\": [");
    // --force accepts the loss of skipped elements, but here nothing loaded at all. Both runs must
    // therefore end in the same error and leave the cut-off text in place.
    for (bool force : {false, true}) {
        const ToolResult result =
            Run(force ? std::vector<std::string>{"format", file, "--force"} : std::vector<std::string>{"format", file});
        EXPECT_EQ(result.status, 2);
        // Only the start of the message is compared; the column and the parser's wording after it
        // are left open.
        EXPECT_EQ(result.err.rfind("quorin-presets: " + file + ": Parse error at line 1, column ", 0), 0u)
            << result.err;
        EXPECT_EQ(ReadFile(file), "{\"schemaVersion\": 0, \"presets\": [");
    }
}

TEST_F(ToolTest, ASaveIntoAReadOnlyFolderFailsClearlyAndKeepsTheOldFile) {
    std::vector<std::string> asOtherUser;
    // Permission bits do not stop root from creating files, so as root the tool has to run under
    // another user or the save would succeed. For other users asOtherUser stays empty and the tool
    // is started directly.
    if (geteuid() == 0) {
        if (getpwnam("nobody") == nullptr || access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "running as root without user nobody or setpriv: a folder is never read-only to root";
        asOtherUser = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    }
    const std::string folder = Path("readonly");
    fs::create_directory(folder);
    // The copy has to be made before the folder loses its write permission below.
    const std::string file = Copy(kSample, "readonly/presets.json");
    const std::string before = ReadFile(file);
    // The file stays readable for the other user, so that the load succeeds and the save is the
    // step that fails.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // 0555 lets the folder be entered and listed, but no entry can be created in it. The save
    // needs a temporary file there, so it fails even for a user who may write to the preset file
    // itself.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // The other user must reach the folder through the test's own.
    ASSERT_EQ(chmod(m_dir.c_str(), 0755), 0);

    // Calls RunTool directly to pass the setpriv prefix, which starts the tool as nobody without
    // the extra groups of root.
    const ToolResult result = RunTool(m_dir, {"rename", file, "audio_flac", "Audio FLAC (best)"}, asOtherUser);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "quorin-presets: Cannot create a temporary file for " + file +
                              ": Permission denied (the file is left as it was)\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(file), before);
    // One entry, the preset file: the failed save left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(ToolTest, FormatBringsAHandEditedFileIntoTheLibraryLayoutOnce) {
    const std::string file = Copy(kData + "/hand_edited.json");
    const ToolResult first = Run({"format", file});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, file + ": written in the library's layout (2 presets)\n");
    const std::string formatted = ReadFile(file);
    // Fixes the start of the layout: four spaces per level, schemaVersion before presets, each
    // brace on its own line.
    EXPECT_EQ(formatted.rfind("{\n    \"schemaVersion\": 0,\n    \"presets\": [\n        {\n", 0), 0u) << formatted;
    // The frame rate stays a text fraction, while the quality below is a number and is written
    // with six decimals.
    EXPECT_NE(formatted.find("\"fps\": \"30000/1001\""), std::string::npos);
    EXPECT_NE(formatted.find("\"quality\": 0.850000"), std::string::npos);

    // The second run must find nothing to do. If writing and checking disagreed on any detail of
    // the layout, it would report another rewrite.
    const ToolResult second = Run({"format", file});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, file + ": already in the library's layout, not changed\n");
    EXPECT_EQ(ReadFile(file), formatted);

    const std::string sample = Copy(kSample, "sample.json");
    // The sample must already be in the layout; the show --json test above cuts its expected text
    // from it by indentation.
    EXPECT_EQ(Run({"format", sample}).out, sample + ": already in the library's layout, not changed\n");
    EXPECT_EQ(ReadFile(sample), ReadFile(kSample));
}

TEST_F(ToolTest, FormatToAnotherFileLeavesTheOriginal) {
    const std::string file = Copy(kData + "/hand_edited.json");
    const std::string output = Path("clean.json");
    const ToolResult result = Run({"format", file, "-o", output});
    EXPECT_EQ(result.status, 0) << result.err;
    // Compared with the data file the copy was made from, which shows that -o sends the result
    // elsewhere and leaves FILE alone.
    EXPECT_EQ(ReadFile(file), ReadFile(kData + "/hand_edited.json"));
    // Format itself judges the output, so this also fails if -o wrote another layout than the
    // rewrite in place.
    EXPECT_EQ(Run({"format", output}).out, output + ": already in the library's layout, not changed\n");
}

TEST_F(ToolTest, DiffOfAFileAgainstItsFormattedCopyFindsNoDifference) {
    const std::string file = Copy(kData + "/hand_edited.json", "hand.json");
    const std::string formatted = Path("formatted.json");
    ASSERT_EQ(Run({"format", file, "-o", formatted}).status, 0);
    // Without differing bytes the empty diff below would prove nothing. Diff has to compare loaded
    // values, not text.
    ASSERT_NE(ReadFile(file), ReadFile(formatted));
    const ToolResult result = Run({"diff", file, formatted});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(ToolTest, RenameGivesTheIdDerivedFromTheNameAndKeepsTheOldIdAsBaseId) {
    const std::string file = Copy(kSample);
    // The id comes from the trimmed, lower-case name, as the hash input given at kRenamedId shows,
    // while the name is stored as typed, outer spaces included.
    const ToolResult result = Run({"rename", file, "web_h264_720p", "  Web 720p (Small) "});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "renamed web_h264_720p to " + kRenamedId + " (\"  Web 720p (Small) \")\n");
    const rapidjson::Document presets = ListJson(file);
    EXPECT_STREQ(presets[0]["id"].GetString(), kRenamedId.c_str());
    EXPECT_STREQ(presets[0]["name"].GetString(), "  Web 720p (Small) ");
    EXPECT_STREQ(presets[0]["baseId"].GetString(), "web_h264_720p");
    // Still 14 presets with the new one at index 0: a rename replaces the preset where it stands
    // and does not add a second one.
    EXPECT_EQ(presets.Size(), 14u);
}

TEST_F(ToolTest, RenameOrCloneToAnIdTheFileHoldsIsRefused) {
    const std::string file = Copy(kSample);
    const std::string before = ReadFile(file);
    for (const char* command : {"rename", "clone"}) {
        // The name differs only in case from that of the sample's preset 4, "My web 720p
        // (smaller)", so it gives the same id. Ids must stay unique in a file, so both commands
        // refuse before they write.
        const ToolResult result = Run({command, file, "audio_flac", "my WEB 720p (smaller)"});
        EXPECT_EQ(result.status, 2) << command;
        EXPECT_EQ(result.err, "quorin-presets: " + file +
                                  ": the name \"my WEB 720p (smaller)\" gives the id "
                                  "user_A5C114B99E63A17169681A39729C79B9, which another preset of the file has; "
                                  "nothing was changed\n");
        EXPECT_EQ(ReadFile(file), before) << command;
    }
}

TEST_F(ToolTest, TagRemoveAndCloneChangeTheFileInPlace) {
    const std::string file = Copy(kSample);
    // web is named under both --add and --remove and ends up absent, so mobile is the only tag
    // left.
    EXPECT_EQ(Run({"tag", file, "web_h264_1080p", "--add", "mobile", "--add", "web", "--remove", "web"}).out,
              "web_h264_1080p: tags mobile\n");
    EXPECT_EQ(Run({"remove", file, "frames_png"}).out, "removed frames_png (\"PNG image sequence\")\n");
    // "user_" and the MD5 of "audio flac copy".
    const std::string cloneId = "user_F7278304A40CDC812A10CE4D042F1BB2";
    EXPECT_EQ(Run({"clone", file, "audio_flac", "Audio FLAC copy"}).out,
              "cloned audio_flac as " + cloneId + " (\"Audio FLAC copy\")\n");

    // Each of the three edits above was saved before the next began. One removal and one clone
    // bring the count back to 14.
    const rapidjson::Document presets = ListJson(file);
    ASSERT_EQ(presets.Size(), 14u);
    EXPECT_STREQ(presets[1]["tags"][0].GetString(), "mobile");
    EXPECT_EQ(presets[1]["tags"].Size(), 1u);
    EXPECT_STREQ(presets[10]["id"].GetString(), "audio_flac");
    // The clone goes in right after its original, at 11 behind 10, and not at the end. That moves
    // audio_opus_voice from 12 to 13, the place frames_png had.
    EXPECT_STREQ(presets[11]["id"].GetString(), cloneId.c_str());
    EXPECT_STREQ(presets[11]["baseId"].GetString(), "audio_flac");
    EXPECT_EQ(presets[11]["tags"].Size(), 2u) << "the copy keeps the tags";
    // The std::string on the right makes this a comparison of text; two char pointers would be
    // compared as addresses.
    EXPECT_EQ(presets[13]["id"].GetString(), std::string("audio_opus_voice")) << "frames_png was last";
}

TEST_F(ToolTest, ImportAddsTheNewIdsAndNamesThoseLeftOut) {
    const std::string file = Path("mine.json");
    // Holds one id that the sample also has, under another name, so the name read back tells which
    // of the two presets was kept.
    WriteFile(file, "{\"schemaVersion\": 0, \"presets\": [{\"id\": \"audio_flac\", \"name\": \"My FLAC\", "
                    "\"container\": {\"container\": \"flac\", \"streams\": {}}}]}");
    const ToolResult result = Run({"import", file, kSample});
    // A preset left out for its id is no failure: the status is 0, the count on stdout says 13 of
    // 14, and stderr names the one left out.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, file + ": imported 13 of the 14 presets of " + kSample + "\n");
    EXPECT_EQ(result.err,
              "left out 1 preset whose id " + file + " already holds: audio_flac (--replace replaces them)\n");
    rapidjson::Document presets = ListJson(file);
    ASSERT_EQ(presets.Size(), 14u);
    EXPECT_STREQ(presets[0]["name"].GetString(), "My FLAC");
    // The file's own preset keeps index 0 and the imported ones follow it in the order of the
    // other file.
    EXPECT_STREQ(presets[1]["id"].GetString(), "web_h264_720p");

    const ToolResult replaced = Run({"import", file, kSample, "--replace"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    // All 14 ids are in the file by now, so --replace swaps each preset and adds none. The name at
    // index 0 shows that the replacement takes the old one's place.
    EXPECT_EQ(replaced.out, file + ": imported 14 of the 14 presets of " + kSample + "\n");
    presets = ListJson(file);
    EXPECT_EQ(presets.Size(), 14u);
    EXPECT_STREQ(presets[0]["name"].GetString(), "Audio FLAC");
}

TEST_F(ToolTest, ImportReportsWhatTheOtherFilesLoadSkipped) {
    const std::string file = Copy(kSample);
    const std::string other = Copy(kData + "/two_bad_elements.json", "other.json");
    const ToolResult result = Run({"import", file, other});
    // Skipped elements in the file imported from do not block the import, unlike those in the file
    // to be rewritten, because here nothing of the target is lost. They are reported on stderr,
    // with the id where the element has one.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, other +
                              ": presets[1] (id \"no_name\", line 5, column 9): Not all required nodes are found "
                              "in current preset\n" +
                              other +
                              ": presets[3] (line 7, column 9): Not all required nodes are found in current "
                              "preset\n");
    // The total counts the presets that loaded, 2 of the four elements, so the file grows from 14
    // to 16.
    EXPECT_EQ(result.out, file + ": imported 2 of the 2 presets of " + other + "\n");
    EXPECT_EQ(Ids(file).size(), 16u);
}

TEST_F(ToolTest, DiffOfTwoFilesNamesTheAddedRemovedAndChangedPresets) {
    const std::string changed = Path("changed.json");
    std::string text = ReadFile(kSample);
    // 17 is the length of the text replaced: 9 for the quoted name, 2 for the colon and space, 6
    // for the quoted value. find returns the first match, which lies in web_h264_720p, and replace
    // throws if the sample no longer holds this text.
    text.replace(text.find("\"codecId\": \"h264\""), 17, "\"codecId\": \"hevc\"");
    WriteFile(changed, text);
    ASSERT_EQ(Run({"remove", changed, "frames_png"}).status, 0);
    ASSERT_EQ(Run({"tag", changed, "audio_flac", "--remove", "archive"}).status, 0);
    ASSERT_EQ(Run({"clone", changed, "audio_mp3_320", "Audio MP3 copy"}).status, 0);

    const ToolResult result = Run({"diff", kSample, changed});
    EXPECT_EQ(result.status, 1) << result.err;
    // The clone's id: "user_" and the MD5 of "audio mp3 copy".
    EXPECT_EQ(result.out, "added: user_D07132E2F5E8CEBA3566CA0729329728 (\"Audio MP3 copy\")\n"
                          "removed: frames_png (\"PNG image sequence\")\n"
                          "changed: web_h264_720p (\"Web H.264 720p\")\n"
                          "    container/streams/0/videoCodec/codecId: h264 -> hevc\n"
                          "changed: audio_flac (\"Audio FLAC\")\n"
                          "    tags: audio, archive -> audio\n");
}

TEST_F(ToolTest, DiffOfTwoPresetsListsTheSettingsThatDiffer) {
    const ToolResult result = Run({"diff", kSample, "web_h264_720p", "user_A5C114B99E63A17169681A39729C79B9"});
    EXPECT_EQ(result.status, 1) << result.err;
    // Only chosen lines are looked for, so the sample may gain further differences between these
    // two presets. A missing baseId reads as (none).
    for (const char* line : {"id: web_h264_720p -> user_A5C114B99E63A17169681A39729C79B9",
                             "baseId: (none) -> web_h264_720p", "container/streams/0/videoCodec/crf: 23 -> 26",
                             "container/streams/0/videoCodec/keyframeInterval: 2.00000 -> 4.00000",
                             "container/streams/1/audioCodec/filterResample/resample/sampleRate: 48000 -> 44100"})
        EXPECT_TRUE(HasLine(result.out, line)) << line << "\n" << result.out;
    // Both presets have the tag web, and equal settings must not be listed.
    EXPECT_FALSE(HasLine(result.out, "tags: web -> web"));

    const ToolResult same = Run({"diff", kSample, "audio_flac", "audio_flac"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
}

// Streams are matched by index whatever their names; values of two kinds
// that read alike are told apart.
TEST_F(ToolTest, DiffMatchesStreamsByIndexAndNamesTheKindsOfValuesThatReadAlike) {
    const std::string file = Path("streams.json");
    // Both presets are named "A", so no name line is expected. The first streams are called "main"
    // and "v" but share index 0 and are compared with each other; the second preset's audio stream
    // has no partner.
    WriteFile(file, R"({"schemaVersion": 0, "presets": [
        {"id": "a", "name": "A", "container": {"container": "mp4", "streams": {
            "main": {"type": "video", "videoCodec": {"codecId": "h264", "level": 1}}}}},
        {"id": "b", "name": "A", "container": {"container": "mp4", "streams": {
            "v": {"type": "video", "videoCodec": {"codecId": "h264", "level": "1"}},
            "a": {"type": "audio", "audioCodec": {"codecId": "aac"}}}}}]})");
    const ToolResult result = Run({"diff", file, "a", "b"});
    EXPECT_EQ(result.status, 1) << result.err;
    // A stream that only one side has is listed setting by setting against (none), and its own
    // name gets no line.
    EXPECT_EQ(result.out, "id: a -> b\n"
                          "container/streams/0 (name): main -> v\n"
                          "container/streams/0/videoCodec/level: 1 (integer) -> 1 (string), only the kind changed\n"
                          "container/streams/1/type: (none) -> audio\n"
                          "container/streams/1/audioCodec/codecId: (none) -> aac\n");
}

TEST_F(ToolTest, LosslessGivesBothVerdictsAndNamesTheFailedTest) {
    struct Case {
        std::string preset;
        std::string stream;
        std::string source;
        int status;
        std::string verdict; // the start of the line
        std::string test;    // what the reason names
    };
    // Each refused case fails for a different reason, and the last column is a word from that
    // reason. It is empty for the lossless ones, where find matches at 0 and the check passes by
    // itself.
    const Case cases[] = {
        {"archive_ffv1_flac", "0", "ffv1_1080p.json", 0, "lossless\n", ""},
        {"archive_ffv1_flac", "1", "flac_stereo.json", 0, "lossless\n", ""},
        {"archive_prores_pcm", "1", "pcm_any_depth.json", 0, "lossless\n", ""},
        {"web_h264_720p", "0", "h264_1080p.json", 1, "not lossless: ", "1280x720"},
        {"web_h264_720p", "1", "aac_stereo.json", 1, "not lossless: ", "bitrate mode"},
        {"master_hevc_2160p", "0", "h264_1080p.json", 1, "not lossless: ", "hevc"},
        {"broadcast_ts_h264", "0", "h264_1080p.json", 1, "not lossless: ", "frame rate"},
        {"frames_png", "0", "h264_1080p.json", 1, "not lossless: ", "image container"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run({"lossless", kSample, c.preset, c.stream, kSources + "/" + c.source});
        EXPECT_EQ(result.status, c.status) << c.preset << " " << c.stream << " " << result.err;
        EXPECT_EQ(result.out.rfind(c.verdict, 0), 0u) << result.out;
        EXPECT_NE(result.out.find(c.test), std::string::npos) << result.out;
        // A refusal gives one reason on one line, even where several settings might rule the
        // stream out.
        EXPECT_EQ(Lines(result.out).size(), 1u) << result.out;
    }
}

TEST_F(ToolTest, ErrorsAreOneLineOnStderrWithTheStatusOfTheirKind) {
    WriteFile(Path("malformed_source.json"), "{\"codecId\": \"h264\",\n}");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message; // part of the one line
    };
    // Several cases name the sample itself and not a copy, so rename and tag must fail on their
    // arguments before anything is written. missing.json is deliberately not created.
    const Case cases[] = {
        {{"list", Path("missing.json")}, 2, "quorin-presets: " + Path("missing.json") + ": No such file or directory"},
        {{"show", kSample, "no_such_id"}, 2, "no preset has the id \"no_such_id\""},
        {{"lossless", kSample, "audio_flac", "3", kSources + "/flac_stereo.json"},
         2,
         "preset audio_flac has 1 stream (0); there is no stream 3"},
        {{"lossless", kSample, "audio_flac", "0", Path("malformed_source.json")},
         2,
         Path("malformed_source.json") + ": line 2, column 1: "},
        {{"lossless", kSample, "audio_flac", "first", kSources + "/flac_stereo.json"}, 2, "STREAM"},
        {{"frobnicate", kSample}, 2, "unknown subcommand \"frobnicate\""},
        {{"rename", kSample, "audio_flac"}, 2, "quorin-presets rename: NAME is required"},
        {{"tag", kSample, "audio_flac"}, 2, "give at least one --add or --remove"},
        {{"diff"}, 2, "quorin-presets diff: "},
        {{"list", kSample, "--colour"}, 2, "--colour"},
    };
    for (const Case& c : cases) {
        const ToolResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.message;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        // No colon in the prefix, because argument errors put the subcommand after the program's
        // name, as in "quorin-presets rename: ".
        EXPECT_EQ(result.err.rfind("quorin-presets", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST_F(ToolTest, TheLibrarysLogLinesAppearOnlyWithVerbose) {
    const std::string file = Copy(kData + "/two_bad_elements.json");
    // The file has skipped elements, so the load has something to complain about, and stderr must
    // stay empty all the same. --verbose adds the log there and leaves the status at 1.
    EXPECT_EQ(Run({"validate", file}).err, "");
    const ToolResult verbose = Run({"validate", file, "--verbose"});
    EXPECT_EQ(verbose.status, 1);
    EXPECT_NE(verbose.err.find("Loading presetsD"), std::string::npos) << verbose.err;
}

TEST_F(ToolTest, HelpShowsEverySubcommandAndVersionTheProjectVersion) {
    const ToolResult help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Kept by hand: a new subcommand is covered only once its name is added here.
    const std::vector<std::string> commands = {"list",   "show",  "validate", "format", "rename",  "tag",
                                               "remove", "clone", "import",   "diff",   "lossless"};
    for (const std::string& command : commands) {
        // The newline and two spaces tie the match to the start of an entry in the command list,
        // so a mention of the word in running text does not count.
        EXPECT_NE(help.out.find("\n  " + command + " "), std::string::npos) << command;
        const ToolResult own = Run({command, "--help"});
        EXPECT_EQ(own.status, 0) << command;
        EXPECT_NE(own.out.find("Usage: quorin-presets " + command), std::string::npos) << own.out;
        // An indented line that begins with the program's name is an example; the usage line
        // starts with "Usage:" and cannot match.
        EXPECT_NE(own.out.find("\n  quorin-presets " + command + " "), std::string::npos) << "an example";
    }
    const ToolResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // QUORIN_VERSION is a string literal joined in at compile time, so the tests must be built
    // with the same version as the tool.
    EXPECT_EQ(version.out, "quorin-presets " QUORIN_VERSION "\n");
}
