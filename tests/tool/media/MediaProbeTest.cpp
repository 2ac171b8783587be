// The media probe reads what a container needs to name its streams, however
// large the file: a 10 GiB file costs the bytes of its header.
#include "tools/media/MediaContainerProbe.h"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tool/support/MediaMaker.h"

namespace fs = std::filesystem;
using QuorinTest::Media;

namespace {

constexpr std::uintmax_t kTenGiB = std::uintmax_t{10} << 30;
// 1 MiB to find the container, its header, and 2 MiB more for packets where
// the header leaves a frame size out.
constexpr std::uint64_t kProbeBudget = std::uint64_t{4} << 20;

TEST(MediaProbe, ReadsTheHeaderNotTheFile) {
    if (!QuorinTest::CanMakeMedia())
        GTEST_SKIP() << "no ffmpeg command to make media files (scripts/setup.sh installs it)";
    char pattern[] = "/tmp/quorin-probe-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    struct Case {
        Media kind;
        std::string name;
        std::vector<std::string> streams; // codec and frame size
    };
    const Case cases[] = {
        {Media::FfvFlacMkv, "archive.mkv", {"ffv1 320x240", "flac"}},
        {Media::FaststartMp4, "faststart.mp4", {"h264 640x360", "aac"}},
        // The transport stream names no frame size: packets are read, within the budget.
        {Media::H264Ts, "stream.ts", {"h264 640x360"}},
        // These declare no streams in their header: packets name them.
        {Media::Flv, "clip.flv", {"flv1 320x240", "adpcm_swf"}},
        {Media::MpegPs, "clip.mpg", {"mpeg1video 320x240", "mp2"}},
        {Media::Vob, "clip.vob", {"mpeg2video 320x240", "mp2"}},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        ASSERT_TRUE(QuorinTest::MakeMedia(c.kind, path)) << c.name;
        const Quorin::Tool::MediaFile small = Quorin::Tool::ReadContainerStreams(path);
        fs::resize_file(path, kTenGiB); // sparse: no disk space taken
        const Quorin::Tool::MediaFile large = Quorin::Tool::ReadContainerStreams(path);
        std::vector<std::string> streams;
        for (const Quorin::Tool::MediaStream& stream : large.streams)
            streams.push_back(Quorin::Tool::StreamText(stream));
        EXPECT_EQ(streams, c.streams) << c.name;
        EXPECT_EQ(large.streams.size(), small.streams.size()) << c.name;
        EXPECT_EQ(large.size, kTenGiB) << c.name;
        EXPECT_LE(large.bytesRead, kProbeBudget) << c.name << " read " << large.bytesRead;
    }
    fs::remove_all(dir);
}

} // namespace
