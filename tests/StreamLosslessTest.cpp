#include "Conf/Presets/Preset.h"

#include <functional>

#include <gtest/gtest.h>

#include "PresetFixtures.h"
#include "host/ProcessingKeys.h"

using namespace Quorin;
using Conf::IFormatCodec;
using Conf::IFormatCodecAudio;
using Conf::IFormatCodecVideo;
using Conf::IPreset;
using Core::Property;
using Ratio = boost::rational<long long>;

namespace {

enum class Outcome { Lossless, Lossy, Raises };

// One case: a stream of `type` with a codec "aac" (audio) or "h264" (video)
// and no other setting, a source naming no codec, then `setup` changes them.
struct Case {
    const char* name;
    const char* type;
    std::function<void(Property& stream, Property& source)> setup;
    Outcome expected;
};

Property& AudioCodec(Property& stream) { return stream[IPreset::KEY_FILTER_AUDIO_CODEC]; }
Property& VideoCodec(Property& stream) { return stream[IPreset::KEY_FILTER_VIDEO_CODEC]; }

Property& Resample(Property& stream) {
    return AudioCodec(stream)[Proc::IFilterResample::CLASS_ID][Proc::IResample::CLASS_ID];
}

void SetResample(Property& stream, long long rate, const std::string& layout) {
    Resample(stream).SetChildT<long long>(IFormatCodecAudio::TAG_SAMPLE_RATE, rate);
    Resample(stream).SetChildT<std::string>(IFormatCodecAudio::TAG_LAYOUT, layout);
}

void SetFrameRate(Property& stream, Ratio fps) {
    stream[Proc::SettingsFilterFrameRate::CLASS_ID].SetChildT<Ratio>(IFormatCodecVideo::TAG_FPS, fps);
}

void SetResize(Property& stream, const std::string& sizeMode, const std::string& mode, long long width,
               long long height) {
    Property& resize = stream[Proc::IFilterResize::CLASS_ID][Proc::IResize::CLASS_ID];
    resize.SetChildT<std::string>(Proc::IResize::FRAME_SIZE_MODE, sizeMode);
    resize.SetChildT<std::string>(Proc::IResize::MODE, mode);
    resize.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, width);
    resize.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, height);
}

void SetSourceSize(Property& source, long long width, long long height) {
    source.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, width);
    source.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, height);
}

void SetSourceCodecs(Property& source, const char* codecId, std::initializer_list<const char*> list) {
    if (codecId != nullptr)
        source.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, codecId);
    if (list.size() == 0)
        return;
    Property& ids = source.SetChild(IPreset::LOSSLESS_CHECK_CODEC_ID_LIST);
    int n = 0;
    for (const char* id : list)
        ids.SetChildT<std::string>("id" + std::to_string(n++), id);
}

// A node of the wrong kind: reading it as a string, integer or ratio raises,
// so a case passes only when the test that reads it does not run.
void Trap(Property& node, const std::string& key) {
    Property trap("trap");
    trap.SetChild("not a value");
    node.SetChild(key, trap);
}

const char* const kAudio = "audio";
const char* const kVideo = "video";
const std::string kOriginal = Proc::IResize::FRAME_SIZE_ORIGINAL;
const std::string kUpTo = Proc::IResize::MODE_UP_TO;
const std::string kAuto = IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO;
const std::string kUnknown = IFormatCodecAudio::TAG_CH_LAYOUT_UNKNOWN;

const Case kCases[] = {
    // Codec test.
    {"audio, source names no codec", kAudio, [](Property&, Property&) {}, Outcome::Lossless},
    {"audio, source codec matches", kAudio, [](Property&, Property& s) { SetSourceCodecs(s, "aac", {}); },
     Outcome::Lossless},
    {"audio, source codec differs", kAudio, [](Property&, Property& s) { SetSourceCodecs(s, "mp3", {}); },
     Outcome::Lossy},
    {"codec id and list, list matches", kAudio,
     [](Property&, Property& s) { SetSourceCodecs(s, "mp3", {"opus", "aac"}); }, Outcome::Lossless},
    {"codec id and list, none matches", kAudio,
     [](Property&, Property& s) { SetSourceCodecs(s, "mp3", {"opus", "vorbis"}); }, Outcome::Lossy},
    {"list alone matches", kVideo, [](Property&, Property& s) { SetSourceCodecs(s, nullptr, {"vp9", "h264"}); },
     Outcome::Lossless},
    {"list alone, none matches", kVideo, [](Property&, Property& s) { SetSourceCodecs(s, nullptr, {"vp9"}); },
     Outcome::Lossy},
    {"list present but empty", kVideo,
     [](Property&, Property& s) { s.SetChild(IPreset::LOSSLESS_CHECK_CODEC_ID_LIST); }, Outcome::Lossless},
    {"repeated ids in the list", kVideo,
     [](Property&, Property& s) { SetSourceCodecs(s, "h264", {"h264", "h264"}); }, Outcome::Lossless},
    // Audio settings.
    {"audio bitrate auto", kAudio,
     [](Property& st, Property&) { AudioCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, kAuto); },
     Outcome::Lossless},
    {"audio bitrate other, codecs match", kAudio,
     [](Property& st, Property& s) {
         AudioCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "cbr");
         SetSourceCodecs(s, "aac", {});
     },
     Outcome::Lossy},
    {"resample -1 and unknown layout", kAudio, [](Property& st, Property&) { SetResample(st, -1, kUnknown); },
     Outcome::Lossless},
    {"resample to another rate", kAudio, [](Property& st, Property&) { SetResample(st, 44100, kUnknown); },
     Outcome::Lossy},
    {"resample -1 to another layout", kAudio, [](Property& st, Property&) { SetResample(st, -1, "stereo"); },
     Outcome::Lossy},
    {"failed bitrate test stops before the resample filter", kAudio,
     [](Property& st, Property&) {
         AudioCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "cbr");
         Trap(Resample(st), IFormatCodecAudio::TAG_SAMPLE_RATE);
     },
     Outcome::Lossy},
    {"failed sample rate stops before the layout", kAudio,
     [](Property& st, Property&) {
         Resample(st).SetChildT<long long>(IFormatCodecAudio::TAG_SAMPLE_RATE, 48000);
         Trap(Resample(st), IFormatCodecAudio::TAG_LAYOUT);
     },
     Outcome::Lossy},
    {"audio codec id is read before the bitrate test", kAudio,
     [](Property& st, Property&) {
         AudioCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "cbr");
         Trap(AudioCodec(st), IFormatCodec::TAG_CODEC_ID);
     },
     Outcome::Raises},
    // Video settings.
    {"video, source names no codec", kVideo, [](Property&, Property&) {}, Outcome::Lossless},
    {"multipass one pass", kVideo,
     [](Property& st, Property&) {
         VideoCodec(st).SetChildT<std::string>(IFormatCodec::TAG_MULTIPASS_ENCODING, IFormatCodec::TAG_ONE_PASS_MODE);
     },
     Outcome::Lossless},
    {"multipass two passes", kVideo,
     [](Property& st, Property&) { VideoCodec(st).SetChildT<std::string>(IFormatCodec::TAG_MULTIPASS_ENCODING, "2"); },
     Outcome::Lossy},
    {"video codec id is read after the multipass test", kVideo,
     [](Property& st, Property&) {
         VideoCodec(st).SetChildT<std::string>(IFormatCodec::TAG_MULTIPASS_ENCODING, "2");
         Trap(VideoCodec(st), IFormatCodec::TAG_CODEC_ID);
     },
     Outcome::Lossy},
    {"video codec id of the wrong kind", kVideo, [](Property& st, Property&) { Trap(VideoCodec(st), IFormatCodec::TAG_CODEC_ID); },
     Outcome::Raises},
    {"frame rate kept", kVideo, [](Property& st, Property&) { SetFrameRate(st, Ratio(0, 1)); }, Outcome::Lossless},
    {"frame rate changed", kVideo, [](Property& st, Property&) { SetFrameRate(st, Ratio(30000, 1001)); },
     Outcome::Lossy},
    {"failed frame rate stops before the resize filter", kVideo,
     [](Property& st, Property&) {
         SetFrameRate(st, Ratio(25, 1));
         Trap(st[Proc::IFilterResize::CLASS_ID][Proc::IResize::CLASS_ID], Proc::IResize::FRAME_SIZE_MODE);
     },
     Outcome::Lossy},
    {"resize to the original size needs no source size", kVideo,
     [](Property& st, Property&) { SetResize(st, kOriginal, kUpTo, 1, 1); }, Outcome::Lossless},
    {"resize without source height", kVideo,
     [](Property& st, Property& s) {
         SetResize(st, "custom", kUpTo, 1920, 1080);
         s.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, 1280);
     },
     Outcome::Lossy},
    {"resize without source width", kVideo,
     [](Property& st, Property& s) {
         SetResize(st, "custom", kUpTo, 1920, 1080);
         s.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, 720);
     },
     Outcome::Lossy},
    {"up to, larger target", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", kUpTo, 1920, 1080), SetSourceSize(s, 1280, 720); },
     Outcome::Lossless},
    {"up to, smaller target", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", kUpTo, 1280, 720), SetSourceSize(s, 1920, 1080); },
     Outcome::Lossy},
    {"up to, target narrower in height", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", kUpTo, 1920, 720), SetSourceSize(s, 1280, 1080); },
     Outcome::Lossy},
    {"up to, equal target", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", kUpTo, 1280, 720), SetSourceSize(s, 1280, 720); },
     Outcome::Lossless},
    {"exact mode, equal", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", "exact", 1280, 720), SetSourceSize(s, 1280, 720); },
     Outcome::Lossless},
    {"exact mode, one pixel wider", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", "exact", 1281, 720), SetSourceSize(s, 1280, 720); },
     Outcome::Lossy},
    {"exact mode, one pixel lower", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", "exact", 1280, 719), SetSourceSize(s, 1280, 720); },
     Outcome::Lossy},
    {"video bitrate other after passing filters", kVideo,
     [](Property& st, Property& s) {
         SetFrameRate(st, Ratio(0, 1));
         SetResize(st, kOriginal, kUpTo, 1, 1);
         VideoCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "vbr");
         SetSourceCodecs(s, "h264", {});
     },
     Outcome::Lossy},
    // Streams of other types read no settings.
    {"subtitles, source names a codec", "subtitlesText",
     [](Property&, Property& s) { SetSourceCodecs(s, "mov_text", {}); }, Outcome::Lossy},
    {"subtitles, source names no codec, settings never read", "subtitlesVideo",
     [](Property& st, Property&) { Trap(AudioCodec(st), IFormatCodec::TAG_CODEC_ID); }, Outcome::Lossless},
    {"subtitles, source accepts the empty codec id", "subtitlesText",
     [](Property&, Property& s) { SetSourceCodecs(s, "x", {""}); }, Outcome::Lossless},
};

Outcome Check(const Case& c) {
    Property tree = QuorinTest::PresetTree();
    Property stream = QuorinTest::Stream("s", c.type);
    if (c.type == std::string(kAudio))
        AudioCodec(stream).SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, "aac");
    if (c.type == std::string(kVideo))
        VideoCodec(stream).SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, "h264");
    Property source("source");
    c.setup(stream, source);
    const auto preset = Conf::Preset::Create(tree);
    preset->AddStream(stream);
    const Property sourceBefore = source;
    const Property treeBefore = preset->GetPropertyTree();
    Outcome outcome = Outcome::Raises;
    try {
        outcome = preset->IsStreamLossless(0, source) ? Outcome::Lossless : Outcome::Lossy;
    } catch (const Core::MethodIsNotApplicable&) {
    }
    EXPECT_EQ(source, sourceBefore) << c.name << ": the source is not changed";
    EXPECT_EQ(preset->GetPropertyTree(), treeBefore) << c.name << ": the preset is not changed";
    return outcome;
}

} // namespace

TEST(StreamLossless, EachTestInItsOrder) {
    for (const Case& c : kCases)
        EXPECT_EQ(Check(c), c.expected) << c.name;
}

TEST(StreamLossless, AnImageContainerIsLossyBeforeTheStreamIsLookedAt) {
    const auto preset = Conf::Preset::Create(QuorinTest::PresetTree("id", "frames", "png"));
    preset->AddStream(QuorinTest::Stream("v", "video"));
    EXPECT_FALSE(preset->IsStreamLossless(0, Property("source")));
    EXPECT_FALSE(preset->IsStreamLossless(99, Property("source"))) << "no stream lookup, so no raise";
}

TEST(StreamLossless, AContainerNameThatIsNoStringSkipsTheImageTest) {
    Property tree = QuorinTest::PresetTree();
    tree[Conf::IFormatFile::TAG_CONTAINER].SetChildT<long long>(Conf::IFormatFile::TAG_CONTAINER, 7);
    const auto preset = Conf::Preset::Create(tree);
    preset->AddStream(QuorinTest::Stream("t", "subtitlesText"));
    EXPECT_TRUE(preset->IsStreamLossless(0, Property("source")));
    tree[Conf::IFormatFile::TAG_CONTAINER].RemoveChild(Conf::IFormatFile::TAG_CONTAINER);
    const auto unnamed = Conf::Preset::Create(tree);
    unnamed->AddStream(QuorinTest::Stream("t", "subtitlesText"));
    EXPECT_TRUE(unnamed->IsStreamLossless(0, Property("source")));
    EXPECT_THROW(unnamed->IsStreamLossless(1, Property("source")), Core::MethodIsNotApplicable);
}
