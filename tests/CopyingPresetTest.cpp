/*
 * Derives a copying preset from a fixed web preset and a list of source streams, then checks what
 * the derivation changed and what it left. The first test walks a table: each case builds a fresh
 * base, derives from it, and compares the lossless check, the stream count and the codecs with
 * expected values. The second looks inside a single derived preset at settings that must stay,
 * change or go. Both get their base from WebPreset; the table's sources come from Source.
 */
#include "Conf/Presets/CopyingPreset.h"

#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "PresetFixtures.h"
#include "host/ProcessingKeys.h"

using namespace Quorin;
using Conf::IFormatCodec;
using Conf::IFormatCodecAudio;
using Conf::IFormatCodecVideo;
using Conf::IPreset;
using Core::Property;

namespace {

// A web preset that changes everything it can: h264 in two passes at a
// variable bitrate, a frame rate, an exact resize; aac at a constant bitrate,
// resampled; a text subtitle stream.
boost::intrusive_ptr<IPreset> WebPreset(const std::string& container = "mp4") {
    const auto preset = Conf::Preset::Create(QuorinTest::PresetTree("web", "Web", container));
    Property video = QuorinTest::Stream("video", IPreset::STREAM_TYPE_VIDEO);
    // SetChild returns the child itself, so these references write straight into `video`, which is
    // filled before AddStream is given it.
    Property& videoCodec = video.SetChild(IPreset::KEY_FILTER_VIDEO_CODEC);
    videoCodec.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, "h264");
    videoCodec.SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "vbr");
    videoCodec.SetChildT<std::string>(IFormatCodec::TAG_MULTIPASS_ENCODING, "twoPass");
    videoCodec.SetChildT<long long>("crf", 23);
    video.SetChild(Proc::SettingsFilterFrameRate::CLASS_ID)
        .SetChildT<boost::rational<long long>>(IFormatCodecVideo::TAG_FPS, {30, 1});
    // Two levels down: the filter's node holds a node for the resize, and the settings sit on the
    // inner one.
    Property& resize = video.SetChild(Proc::IFilterResize::CLASS_ID).SetChild(Proc::IResize::CLASS_ID);
    resize.SetChildT<std::string>(Proc::IResize::FRAME_SIZE_MODE, "custom");
    resize.SetChildT<std::string>(Proc::IResize::MODE, "exact");
    resize.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, 1280);
    resize.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, 720);
    // Video, audio and subtitles are added in this order; OtherSettingsStay relies on it when it
    // reads streams 0, 1 and 2.
    preset->AddStream(video);
    Property audio = QuorinTest::Stream("audio", IPreset::STREAM_TYPE_AUDIO);
    Property& audioCodec = audio.SetChild(IPreset::KEY_FILTER_AUDIO_CODEC);
    audioCodec.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, "aac");
    audioCodec.SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "cbr");
    Property& resample = audioCodec.SetChild(Proc::IFilterResample::CLASS_ID).SetChild(Proc::IResample::CLASS_ID);
    resample.SetChildT<long long>(IFormatCodecAudio::TAG_SAMPLE_RATE, 48000);
    resample.SetChildT<std::string>(IFormatCodecAudio::TAG_LAYOUT, "stereo");
    preset->AddStream(audio);
    preset->AddStream(QuorinTest::Stream("subtitles", IPreset::STREAM_TYPE_SUBTITLES_TEXT));
    return preset;
}

// Builds a source stream whose description holds only what the caller gives: a null `codec` leaves
// the codec id out, no `ids` leaves the list out, and a width of 0 leaves out both dimensions,
// whatever the height.
Conf::SourceStream Source(const std::string& type, const char* codec, std::initializer_list<const char*> ids = {},
                          long long width = 0, long long height = 0) {
    Conf::SourceStream stream;
    stream.type = type;
    if (codec != nullptr)
        stream.description.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, codec);
    if (ids.size() > 0) {
        Property& list = stream.description.SetChild(IPreset::LOSSLESS_CHECK_CODEC_ID_LIST);
        // Each name takes the count before the insertion, so two ids become "id0" and "id1"; one
        // fixed name would not keep them apart.
        for (const char* id : ids)
            list.SetChildT<std::string>("id" + std::to_string(list.Count()), id);
    }
    if (width > 0) {
        stream.description.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, width);
        stream.description.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, height);
    }
    return stream;
}

// A type other than video is looked up under the audio codec key, so callers must skip subtitle
// streams, as the table test does.
std::string CodecOf(const IPreset& preset, Conf::Index index) {
    const Property& stream = preset.GetStream(index);
    const std::string& key = preset.GetStreamType(index) == IPreset::STREAM_TYPE_VIDEO
                                 ? IPreset::KEY_FILTER_VIDEO_CODEC
                                 : IPreset::KEY_FILTER_AUDIO_CODEC;
    return stream[key][IFormatCodec::TAG_CODEC_ID].GetString();
}

struct Case {
    const char* name;
    std::string container;
    std::vector<Conf::SourceStream> source;
    bool keepsEveryStream;
    std::vector<std::string> codecs; // of the derived preset's audio and video streams, in order
    unsigned int streams;            // the derived preset's stream count
};

} // namespace

TEST(CopyingPreset, TheDerivedPresetKeepsWhatTheCheckCanKeep) {
    const std::string video = IPreset::STREAM_TYPE_VIDEO;
    const std::string audio = IPreset::STREAM_TYPE_AUDIO;
    const Case cases[] = {
        {"each codec becomes the source's",
         "matroska",
         {Source(video, "ffv1", {}, 1920, 1080), Source(audio, "flac")},
         true,
         {"ffv1", "flac"},
         3},
        {"a second audio stream gets a stream of its own",
         "matroska",
         {Source(video, "h264", {"avc1"}, 640, 360), Source(audio, "aac"), Source(audio, "opus")},
         true,
         {"h264", "aac", "opus"},
         4},
        {"a source with further ids only gives the first",
         "mov",
         {Source(audio, nullptr, {"pcm_s16le", "pcm_s24le"})},
         true,
         {"h264", "pcm_s16le"},
         3},
        {"a source that names no codec keeps the preset's", "mp4", {Source(video, nullptr)}, true, {"h264", "aac"}, 3},
        {"a stream no preset takes is not added",
         "mp4",
         {Source("", "mjpeg"), Source(audio, "aac")},
         true,
         {"h264", "aac"},
         3},
        {"a subtitle stream that names its codec is never kept",
         "matroska",
         {Source(IPreset::STREAM_TYPE_SUBTITLES_TEXT, "subrip")},
         false,
         {"h264", "aac"},
         3},
        {"an image container keeps nothing", "png", {Source(video, "png", {}, 320, 240)}, false, {"png", "aac"}, 3},
    };
    // The base has three streams, so a count of 3 means none was added; only the case with two
    // audio sources expects 4.
    for (const Case& c : cases) {
        const auto base = WebPreset(c.container);
        // Taken by value before the derivation: a reference into the base would change along with
        // it and hide the change.
        const Property before = base->GetPropertyTree();
        const auto derived = Conf::DeriveCopyingPreset(*base, c.source);
        EXPECT_EQ(base->GetPropertyTree(), before) << c.name << ": the base is not changed";
        EXPECT_EQ(Conf::ExplainSourceLossless(*derived, c.source).keepsEveryStream, c.keepsEveryStream) << c.name;
        ASSERT_EQ(derived->GetStreamCount(), c.streams) << c.name;
        std::vector<std::string> codecs;
        // Subtitle streams are left out since CodecOf would look for an audio codec in them; the
        // others keep their order.
        for (Conf::Index i = 0; i < derived->GetStreamCount(); ++i)
            if (derived->GetStreamType(i) != IPreset::STREAM_TYPE_SUBTITLES_TEXT)
                codecs.push_back(CodecOf(*derived, i));
        EXPECT_EQ(codecs, c.codecs) << c.name;
        EXPECT_EQ(derived->GetId(), "web") << c.name;
        EXPECT_EQ(derived->GetContainer()[Conf::IFormatFile::TAG_CONTAINER].GetString(), c.container) << c.name;
    }
}

// Only what the check reads changes; other settings stay as the base has them.
TEST(CopyingPreset, OtherSettingsStay) {
    // Neither source describes anything beyond its type, so what changes below does not come from
    // a codec or a size that a source names.
    const auto derived =
        Conf::DeriveCopyingPreset(*WebPreset(), {Conf::SourceStream{IPreset::STREAM_TYPE_VIDEO, Property("root")},
                                                 Conf::SourceStream{IPreset::STREAM_TYPE_AUDIO, Property("root")}});
    const Property& video = derived->GetStream(0);
    const Property& videoCodec = video[IPreset::KEY_FILTER_VIDEO_CODEC];
    EXPECT_EQ(videoCodec["crf"].GetInt64(), 23);
    // The base has vbr and twoPass here, and cbr for the audio below: the derivation rewrites
    // these values rather than removing them.
    EXPECT_EQ(videoCodec[IFormatCodec::TAG_BITRATE_MODE].GetString(), IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
    EXPECT_EQ(videoCodec[IFormatCodec::TAG_MULTIPASS_ENCODING].GetString(), IFormatCodec::TAG_ONE_PASS_MODE);
    // These nodes must be gone altogether, not merely emptied: the base sets 30/1 frames per
    // second, 1280 by 720 and 48000 Hz.
    EXPECT_FALSE(video.ChildExists(Proc::SettingsFilterFrameRate::CLASS_ID));
    EXPECT_FALSE(video.ChildExists(Proc::IFilterResize::CLASS_ID));
    const Property& audioCodec = derived->GetStream(1)[IPreset::KEY_FILTER_AUDIO_CODEC];
    EXPECT_FALSE(audioCodec.ChildExists(Proc::IFilterResample::CLASS_ID));
    EXPECT_EQ(audioCodec[IFormatCodec::TAG_BITRATE_MODE].GetString(), IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
    // The right side is a newly built base, so equality here is of names and values, not of
    // identity.
    EXPECT_EQ(derived->GetStream(2), WebPreset()->GetStream(2)); // the subtitle stream takes no source
}
