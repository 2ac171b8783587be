/*
 * Checks that IsStreamLossless and ExplainStreamLossless reach the same verdict on whether a
 * preset's stream keeps its source unchanged. Rows of kCases flow through Check, which builds a
 * stream and a source, lets the row alter them, wraps the stream in a preset and asks both
 * functions; the first TEST then compares the verdict, the failed test and the sentence with the
 * row. The order of the tests inside those functions is probed by planting nodes that raise when
 * read, so a stray read shows up as a raise. The remaining TESTs cover what a row cannot express:
 * which of two unreadable sizes is read first, and containers that are images or have no string
 * name.
 */
#include "Conf/Presets/StreamLosslessExplanation.h"

#include <functional>
#include <typeinfo>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "PresetFixtures.h"
#include "host/ProcessingKeys.h"

using namespace Quorin;
using Conf::IFormatCodec;
using Conf::IFormatCodecAudio;
using Conf::IFormatCodecVideo;
using Conf::IPreset;
using Conf::LosslessTest;
using Core::Property;
using Ratio = boost::rational<long long>;

namespace {

// Raises: MethodIsNotApplicable, what a read of a node of the wrong kind raises.
enum class Outcome { Lossless, Lossy, Raises, RaisesSomethingElse };

// One case: a stream of `type` with a codec "aac" (audio) or "h264" (video)
// and no other setting, a source naming no codec, then `setup` changes them.
// A lossy case names the test that fails first and a part of its sentence.
struct Case {
    const char* name;
    const char* type;
    // Runs after the default codec id is set and before the stream goes into a preset, so a row
    // can add settings or replace the default.
    std::function<void(Property& stream, Property& source)> setup;
    Outcome expected;
    // None for lossless rows. Rows that expect a raise also carry None, but there it is not
    // compared, because no explanation was returned.
    LosslessTest failed;
    // Searched for as a substring, so a row may quote just the part that matters. An empty string
    // is found in every sentence and so checks nothing by itself.
    const char* reason;
};

Property& AudioCodec(Property& stream) { return stream[IPreset::KEY_FILTER_AUDIO_CODEC]; }
Property& VideoCodec(Property& stream) { return stream[IPreset::KEY_FILTER_VIDEO_CODEC]; }

// The resample filter sits below the audio codec node, whereas the resize and frame rate filters
// hang directly from the stream.
Property& Resample(Property& stream) {
    return AudioCodec(stream)[Proc::IFilterResample::CLASS_ID][Proc::IResample::CLASS_ID];
}

// Writes both values, so a row that probes one must give the other its passing value: -1 for the
// rate, kUnknown for the layout. With 44100 and kUnknown, for example, the rate alone can fail.
void SetResample(Property& stream, long long rate, const std::string& layout) {
    Resample(stream).SetChildT<long long>(IFormatCodecAudio::TAG_SAMPLE_RATE, rate);
    Resample(stream).SetChildT<std::string>(IFormatCodecAudio::TAG_LAYOUT, layout);
}

// 0/1 is the ratio that passes, meaning the source's rate is kept; 30000/1001 and 25/1 both make
// the stream lossy.
void SetFrameRate(Property& stream, Ratio fps) {
    stream[Proc::SettingsFilterFrameRate::CLASS_ID].SetChildT<Ratio>(IFormatCodecVideo::TAG_FPS, fps);
}

Property& Resize(Property& stream) { return stream[Proc::IFilterResize::CLASS_ID][Proc::IResize::CLASS_ID]; }

// Fills in all four settings, so a row that needs an unreadable one must call Trap after this, not
// before.
void SetResize(Property& stream, const std::string& sizeMode, const std::string& mode, long long width,
               long long height) {
    Property& resize = Resize(stream);
    resize.SetChildT<std::string>(Proc::IResize::FRAME_SIZE_MODE, sizeMode);
    resize.SetChildT<std::string>(Proc::IResize::MODE, mode);
    resize.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, width);
    resize.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, height);
}

// The source's size lies directly on the source node, with no filter node in between, under the
// same two keys as the target's size.
void SetSourceSize(Property& source, long long width, long long height) {
    source.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, width);
    source.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, height);
}

// A null codecId leaves the source without an id, and an empty list leaves it without a list node.
// The row for a list that is present but empty therefore has to create that node itself.
void SetSourceCodecs(Property& source, const char* codecId, std::initializer_list<const char*> list) {
    if (codecId != nullptr)
        source.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, codecId);
    if (list.size() == 0)
        return;
    Property& ids = source.SetChild(IPreset::LOSSLESS_CHECK_CODEC_ID_LIST);
    // The counter gives every entry its own key, so a repeated id stays a separate entry: {"h264",
    // "h264"} is stored under id0 and id1.
    int n = 0;
    for (const char* id : list)
        ids.SetChildT<std::string>("id" + std::to_string(n++), id);
}

// A node of the wrong kind: reading it as a string, integer or ratio raises,
// so a case passes only when the test that reads it does not run.
void Trap(Property& node, const std::string& key) {
    // The child turns the node into a branch, which has no value of its own to read.
    // ExpectTargetRead later recognises it by its node type.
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

// Rows that combine a failing setting with a trapped one fix the order of the tests. Lossy means
// the trapped value was not reached; Raises means it was read before any test had failed. When a
// test is moved, these rows are the ones that notice.
const Case kCases[] = {
    // Codec test.
    {"audio, source names no codec", kAudio, [](Property&, Property&) {}, Outcome::Lossless, LosslessTest::None, ""},
    {"audio, source codec matches", kAudio, [](Property&, Property& s) { SetSourceCodecs(s, "aac", {}); },
     Outcome::Lossless, LosslessTest::None, ""},
    {"audio, source codec differs", kAudio, [](Property&, Property& s) { SetSourceCodecs(s, "mp3", {}); },
     Outcome::Lossy, LosslessTest::CodecNotAccepted, "codec aac is not among the accepted ids mp3"},
    {"codec id and list, list matches", kAudio,
     [](Property&, Property& s) {
         // The single id and the list are pooled: mp3 does not match, but aac in the list is
         // enough to accept the codec.
         SetSourceCodecs(s, "mp3", {"opus", "aac"});
     },
     Outcome::Lossless, LosslessTest::None, ""},
    {"codec id and list, none matches", kAudio,
     [](Property&, Property& s) {
         // With no match, the sentence names the single id first and then the list in its stored
         // order, giving "mp3, opus, vorbis".
         SetSourceCodecs(s, "mp3", {"opus", "vorbis"});
     },
     Outcome::Lossy, LosslessTest::CodecNotAccepted, "codec aac is not among the accepted ids mp3, opus, vorbis"},
    {"list alone matches", kVideo,
     [](Property&, Property& s) {
         // Without a single id the list decides alone, and a match in second place counts as much
         // as one in first.
         SetSourceCodecs(s, nullptr, {"vp9", "h264"});
     },
     Outcome::Lossless, LosslessTest::None, ""},
    {"list alone, none matches", kVideo, [](Property&, Property& s) { SetSourceCodecs(s, nullptr, {"vp9"}); },
     Outcome::Lossy, LosslessTest::CodecNotAccepted, "codec h264 is not among the accepted ids vp9"},
    {"list present but empty", kVideo,
     [](Property&, Property& s) { s.SetChild(IPreset::LOSSLESS_CHECK_CODEC_ID_LIST); }, Outcome::Lossless,
     LosslessTest::None, ""},
    {"repeated ids in the list", kVideo,
     [](Property&, Property& s) {
         // h264 is named three times in all, once as the id and twice in the list; repeats do not
         // disturb the match.
         SetSourceCodecs(s, "h264", {"h264", "h264"});
     },
     Outcome::Lossless, LosslessTest::None, ""},
    // Audio settings.
    {"audio bitrate auto", kAudio,
     [](Property& st, Property&) { AudioCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, kAuto); },
     Outcome::Lossless, LosslessTest::None, ""},
    {"audio bitrate other, codecs match", kAudio,
     [](Property& st, Property& s) {
         // The codecs match here, so the verdict can come from nothing but the bitrate mode.
         AudioCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "cbr");
         SetSourceCodecs(s, "aac", {});
     },
     Outcome::Lossy, LosslessTest::AudioBitrateMode, "audio bitrate mode is \"cbr\", not \"auto\""},
    {"resample -1 and unknown layout", kAudio, [](Property& st, Property&) { SetResample(st, -1, kUnknown); },
     Outcome::Lossless, LosslessTest::None, ""},
    {"resample to another rate", kAudio, [](Property& st, Property&) { SetResample(st, 44100, kUnknown); },
     Outcome::Lossy, LosslessTest::ResampleSampleRate, "resample: sample rate 44100 is set"},
    {"resample -1 to another layout", kAudio, [](Property& st, Property&) { SetResample(st, -1, "stereo"); },
     Outcome::Lossy, LosslessTest::ResampleChannelLayout,
     "resample: channel layout \"stereo\" is set (only \"unknown\""},
    {"failed bitrate test stops before the resample filter", kAudio,
     [](Property& st, Property&) {
         AudioCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "cbr");
         // Reading this sample rate would raise, so a Lossy outcome proves that the bitrate test
         // ended the check first.
         Trap(Resample(st), IFormatCodecAudio::TAG_SAMPLE_RATE);
     },
     Outcome::Lossy, LosslessTest::AudioBitrateMode, "\"cbr\""},
    {"failed sample rate stops before the layout", kAudio,
     [](Property& st, Property&) {
         // 48000 already fails the sample rate test, which leaves the trapped layout unread.
         Resample(st).SetChildT<long long>(IFormatCodecAudio::TAG_SAMPLE_RATE, 48000);
         Trap(Resample(st), IFormatCodecAudio::TAG_LAYOUT);
     },
     Outcome::Lossy, LosslessTest::ResampleSampleRate, "sample rate 48000"},
    {"audio codec id is read before the bitrate test", kAudio,
     [](Property& st, Property&) {
         // This mode would make the stream lossy, yet the row expects a raise: for audio, the
         // codec id is read before the bitrate mode is judged.
         AudioCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "cbr");
         Trap(AudioCodec(st), IFormatCodec::TAG_CODEC_ID);
     },
     Outcome::Raises, LosslessTest::None, ""},
    // Video settings.
    {"video, source names no codec", kVideo, [](Property&, Property&) {}, Outcome::Lossless, LosslessTest::None, ""},
    {"multipass one pass", kVideo,
     [](Property& st, Property&) {
         VideoCodec(st).SetChildT<std::string>(IFormatCodec::TAG_MULTIPASS_ENCODING, IFormatCodec::TAG_ONE_PASS_MODE);
     },
     Outcome::Lossless, LosslessTest::None, ""},
    {"multipass two passes", kVideo,
     [](Property& st, Property&) { VideoCodec(st).SetChildT<std::string>(IFormatCodec::TAG_MULTIPASS_ENCODING, "2"); },
     Outcome::Lossy, LosslessTest::Multipass, "multipass encoding is \"2\", not \"onePass\""},
    {"video codec id is read after the multipass test", kVideo,
     [](Property& st, Property&) {
         // The opposite of the audio row above: "2" fails the multipass test before the video
         // codec id is read, so the trapped id does not raise.
         VideoCodec(st).SetChildT<std::string>(IFormatCodec::TAG_MULTIPASS_ENCODING, "2");
         Trap(VideoCodec(st), IFormatCodec::TAG_CODEC_ID);
     },
     Outcome::Lossy, LosslessTest::Multipass, ""},
    {"video codec id of the wrong kind", kVideo,
     [](Property& st, Property&) { Trap(VideoCodec(st), IFormatCodec::TAG_CODEC_ID); }, Outcome::Raises,
     LosslessTest::None, ""},
    {"frame rate kept", kVideo, [](Property& st, Property&) { SetFrameRate(st, Ratio(0, 1)); }, Outcome::Lossless,
     LosslessTest::None, ""},
    {"frame rate changed", kVideo, [](Property& st, Property&) { SetFrameRate(st, Ratio(30000, 1001)); },
     Outcome::Lossy, LosslessTest::FrameRate, "frame rate 30000/1001 is not \"keep the source's rate\" (0/1)"},
    {"failed frame rate stops before the resize filter", kVideo,
     [](Property& st, Property&) {
         // 25/1 fails at once, so the trapped frame size mode, the first setting of the resize
         // filter, is not read.
         SetFrameRate(st, Ratio(25, 1));
         Trap(st[Proc::IFilterResize::CLASS_ID][Proc::IResize::CLASS_ID], Proc::IResize::FRAME_SIZE_MODE);
     },
     Outcome::Lossy, LosslessTest::FrameRate, "frame rate 25/1"},
    {"resize to the original size needs no source size", kVideo,
     [](Property& st, Property&) { SetResize(st, kOriginal, kUpTo, 1, 1); }, Outcome::Lossless, LosslessTest::None, ""},
    {"resize without source height", kVideo,
     [](Property& st, Property& s) {
         // The target width of 1920 would fit a 1280 source in this mode, so the missing height is
         // what fails the row.
         SetResize(st, "custom", kUpTo, 1920, 1080);
         s.SetChildT<long long>(IFormatCodecVideo::TAG_WIDTH, 1280);
     },
     Outcome::Lossy, LosslessTest::MissingSourceSize, "resize: the source has no height (frame size mode \"custom\")"},
    {"resize without source width", kVideo,
     [](Property& st, Property& s) {
         // The mirror of the row above. The opening parenthesis at the end of its expected text
         // matters: "no width and height" would not contain "no width (", so the sentence must
         // name the width alone.
         SetResize(st, "custom", kUpTo, 1920, 1080);
         s.SetChildT<long long>(IFormatCodecVideo::TAG_HEIGHT, 720);
     },
     Outcome::Lossy, LosslessTest::MissingSourceSize, "the source has no width ("},
    {"resize without source size, mode not read", kVideo,
     [](Property& st, Property&) {
         // The missing source size decides before the comparison mode is needed, so the trapped
         // mode stays unread.
         SetResize(st, "custom", kUpTo, 1920, 1080);
         Trap(Resize(st), Proc::IResize::MODE);
     },
     Outcome::Lossy, LosslessTest::MissingSourceSize, "the source has no width and height"},
    {"up to, larger target", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", kUpTo, 1920, 1080), SetSourceSize(s, 1280, 720); },
     Outcome::Lossless, LosslessTest::None, ""},
    {"up to, smaller target", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", kUpTo, 1280, 720), SetSourceSize(s, 1920, 1080); },
     Outcome::Lossy, LosslessTest::TargetSize,
     "resize: target 1280x720 is smaller than the source 1920x1080 in \"upTo\" mode"},
    {"up to, target narrower in height", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", kUpTo, 1920, 720), SetSourceSize(s, 1280, 1080); },
     Outcome::Lossy, LosslessTest::TargetSize, "target 1920x720 is smaller than the source 1280x1080"},
    {"up to, equal target", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", kUpTo, 1280, 720), SetSourceSize(s, 1280, 720); },
     Outcome::Lossless, LosslessTest::None, ""},
    {"exact mode, equal", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", "exact", 1280, 720), SetSourceSize(s, 1280, 720); },
     Outcome::Lossless, LosslessTest::None, ""},
    {"exact mode, one pixel wider", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", "exact", 1281, 720), SetSourceSize(s, 1280, 720); },
     Outcome::Lossy, LosslessTest::TargetSize,
     "resize: target 1281x720 differs from the source 1280x720 in \"exact\" mode"},
    {"exact mode, one pixel lower", kVideo,
     [](Property& st, Property& s) { SetResize(st, "custom", "exact", 1280, 719), SetSourceSize(s, 1280, 720); },
     Outcome::Lossy, LosslessTest::TargetSize, "target 1280x719 differs from the source 1280x720"},
    {"up to, failed width stops before the heights", kVideo,
     [](Property& st, Property& s) {
         // 1280 is below 1920, so the width settles the verdict. Both heights are trapped, and the
         // explanation has to print "?" for them rather than read them for the sake of its
         // sentence.
         SetResize(st, "custom", kUpTo, 1280, 720), SetSourceSize(s, 1920, 1080);
         Trap(Resize(st), IFormatCodecVideo::TAG_HEIGHT);
         Trap(s, IFormatCodecVideo::TAG_HEIGHT);
     },
     Outcome::Lossy, LosslessTest::TargetSize, "target 1280x? is smaller than the source 1920x?"},
    {"exact mode, failed width stops before the heights", kVideo,
     [](Property& st, Property& s) {
         // 1281 differs from 1280, so the width fails. Only the target height is trapped, hence
         // "1281x?" next to a complete "1280x720" for the source.
         SetResize(st, "custom", "exact", 1281, 720), SetSourceSize(s, 1280, 720);
         Trap(Resize(st), IFormatCodecVideo::TAG_HEIGHT);
     },
     Outcome::Lossy, LosslessTest::TargetSize, "target 1281x? differs from the source 1280x720"},
    {"the heights are read once the widths fit", kVideo,
     [](Property& st, Property& s) {
         // 1920 is not below 1280, so the width passes and the trapped target height is read next,
         // which raises. This is the counterpart of the two rows before it.
         SetResize(st, "custom", kUpTo, 1920, 1080), SetSourceSize(s, 1280, 720);
         Trap(Resize(st), IFormatCodecVideo::TAG_HEIGHT);
     },
     Outcome::Raises, LosslessTest::None, ""},
    {"video bitrate other after passing filters", kVideo,
     [](Property& st, Property& s) {
         // Every earlier test is given a passing value: a ratio of 0/1, the original frame size
         // and a matching codec. That leaves "vbr" as the sole cause of failure and shows that the
         // video bitrate mode is still examined after the filters.
         SetFrameRate(st, Ratio(0, 1));
         SetResize(st, kOriginal, kUpTo, 1, 1);
         VideoCodec(st).SetChildT<std::string>(IFormatCodec::TAG_BITRATE_MODE, "vbr");
         SetSourceCodecs(s, "h264", {});
     },
     Outcome::Lossy, LosslessTest::VideoBitrateMode, "video bitrate mode is \"vbr\", not \"auto\""},
    // Streams of other types read no settings.
    {"subtitles, source names a codec", "subtitlesText",
     [](Property&, Property& s) { SetSourceCodecs(s, "mov_text", {}); }, Outcome::Lossy, LosslessTest::CodecNotAccepted,
     "codec \"\" is not among the accepted ids mov_text"},
    {"subtitles, source names no codec, settings never read", "subtitlesVideo",
     [](Property& st, Property&) { Trap(AudioCodec(st), IFormatCodec::TAG_CODEC_ID); }, Outcome::Lossless,
     LosslessTest::None, ""},
    {"subtitles, source accepts the empty codec id", "subtitlesText",
     [](Property&, Property& s) { SetSourceCodecs(s, "x", {""}); }, Outcome::Lossless, LosslessTest::None, ""},
};

// The verdict of one call, or the outcome of what it raised; `raised` receives the raised type's name.
template <typename Call>
Outcome OutcomeOf(Call call, std::string& raised) {
    // If nothing is raised, `raised` keeps its initial value, so two calls that both return a
    // verdict also compare equal by type name.
    try {
        return call() ? Outcome::Lossless : Outcome::Lossy;
    } catch (const Core::MethodIsNotApplicable& e) {
        raised = typeid(e).name();
        return Outcome::Raises;
    } catch (const std::exception& e) {
        // typeid on a reference to a polymorphic class gives the dynamic type, so this is the name
        // of what was actually thrown and not of std::exception.
        raised = typeid(e).name();
        return Outcome::RaisesSomethingElse;
    }
}

boost::intrusive_ptr<IPreset> PresetWith(const Property& stream) {
    // The preset gets a single added stream, which is why the tests ask for index 0 and why index
    // 1 is out of range.
    const auto preset = Conf::Preset::Create(QuorinTest::PresetTree());
    preset->AddStream(stream);
    return preset;
}

// Asks IsStreamLossless and ExplainStreamLossless; both must give the same
// verdict or raise the same type, and neither may change the preset or the source.
Outcome Check(const Case& c, Conf::LosslessExplanation& explanation) {
    Property stream = QuorinTest::Stream("s", c.type);
    // The type is a plain C string, so one side is turned into a std::string; comparing two
    // pointers would compare addresses instead of text. Other types, such as subtitles, get no
    // codec id at all.
    if (c.type == std::string(kAudio))
        AudioCodec(stream).SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, "aac");
    if (c.type == std::string(kVideo))
        VideoCodec(stream).SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, "h264");
    Property source("source");
    // Must come before the preset is built, so that the stream handed to it already holds the
    // row's changes.
    c.setup(stream, source);
    const auto preset = PresetWith(stream);
    // Both snapshots are taken after setup and before the first call, so a difference found later
    // can come only from the two functions under test.
    const Property sourceBefore = source;
    const Property treeBefore = preset->GetPropertyTree();
    std::string raised, explainRaised;
    const Outcome outcome = OutcomeOf([&] { return preset->IsStreamLossless(0, source); }, raised);
    const Outcome explained = OutcomeOf(
        [&] {
            // When the call raises, this assignment does not happen and the caller's explanation
            // stays as it was constructed.
            explanation = Conf::ExplainStreamLossless(*preset, 0, source);
            return explanation.lossless;
        },
        explainRaised);
    EXPECT_EQ(explained, outcome) << c.name << ": ExplainStreamLossless agrees";
    EXPECT_EQ(explainRaised, raised) << c.name << ": both raise the same type";
    EXPECT_EQ(source, sourceBefore) << c.name << ": the source is not changed";
    EXPECT_EQ(preset->GetPropertyTree(), treeBefore) << c.name << ": the preset is not changed";
    // Returns the verdict of IsStreamLossless; a disagreement with the explanation has already
    // been reported by the expectations above.
    return outcome;
}

// A node of the wrong kind under `key`: a branch in the target, a string in the source.
void TrapBoth(Property& stream, Property& source, const std::string& key) {
    // The two wrong kinds differ on purpose: the type attached to the raise tells which side was
    // read first.
    Trap(Resize(stream), key);
    source.SetChildT<std::string>(key, "not a number");
}

} // namespace

TEST(StreamLossless, EachTestInItsOrder) {
    for (const Case& c : kCases) {
        Conf::LosslessExplanation explanation;
        EXPECT_EQ(Check(c, explanation), c.expected) << c.name;
        // A raise leaves the explanation unfilled, so its fields have nothing to compare.
        if (c.expected == Outcome::Raises)
            continue;
        EXPECT_EQ(explanation.failedTest, c.failed) << c.name;
        EXPECT_NE(explanation.reason.find(c.reason), std::string::npos)
            << c.name << ": \"" << explanation.reason << "\" holds \"" << c.reason << "\"";
        // Covers what an empty expected text cannot: a lossless verdict must have no sentence,
        // while a lossy one must have some sentence, even when the row quotes none.
        if (explanation.lossless)
            EXPECT_EQ(explanation.reason, "") << c.name;
        else
            EXPECT_NE(explanation.reason, "") << c.name;
    }
}

// `call` raises for the target's branch node: one of type 6.
void ExpectTargetRead(const std::function<void()>& call, const std::string& what) {
    try {
        call();
        // Reached only when the call returned normally. ADD_FAILURE records the failure and
        // carries on, so the remaining combinations still run.
        ADD_FAILURE() << what << ": nothing raised";
    } catch (const Core::MethodIsNotApplicable& e) {
        // The result is null if the exception carries no such information, so the assertion has to
        // leave the helper before the pointer is dereferenced.
        const auto* type = boost::get_error_info<Core::PropertyException::PropertyTypeInfo>(e);
        ASSERT_NE(type, nullptr) << what;
        EXPECT_EQ(*type, PROPERTY_TYPE_NODE) << what;
    }
}

// Width before height, and on each side the target before the source: with
// both nodes of the wrong kind, the raise names the target's branch node.
TEST(StreamLossless, TheTargetSizeIsReadBeforeTheSourceSize) {
    for (const std::string& mode : {kUpTo, std::string("exact")}) {
        // Two modes times two sides make four combinations. For the height, the widths stay at
        // 1280 on both sides, which passes in either mode, so the check gets as far as the
        // heights.
        for (const std::string& side : {IFormatCodecVideo::TAG_WIDTH, IFormatCodecVideo::TAG_HEIGHT}) {
            Property stream = QuorinTest::Stream("s", kVideo);
            SetResize(stream, "custom", mode, 1280, 720);
            Property source("source");
            SetSourceSize(source, 1280, 720);
            // Has to follow the two size setters, because it replaces the values they wrote for
            // this side.
            TrapBoth(stream, source, side);
            const auto preset = PresetWith(stream);
            const std::string where = " " + mode + " " + side;
            ExpectTargetRead([&] { preset->IsStreamLossless(0, source); }, "IsStreamLossless" + where);
            ExpectTargetRead([&] { Conf::ExplainStreamLossless(*preset, 0, source); }, "ExplainStreamLossless" + where);
        }
    }
}

TEST(StreamLossless, AnImageContainerIsLossyBeforeTheStreamIsLookedAt) {
    const auto preset = Conf::Preset::Create(QuorinTest::PresetTree("id", "frames", "png"));
    preset->AddStream(QuorinTest::Stream("v", "video"));
    EXPECT_FALSE(preset->IsStreamLossless(0, Property("source")));
    EXPECT_FALSE(preset->IsStreamLossless(99, Property("source"))) << "no stream lookup, so no raise";
    // The preset holds one stream, so 99 names none. Both indexes must give the same explanation,
    // since the container settles the matter before any lookup.
    for (const Conf::Index index : {0u, 99u}) {
        const auto explanation = Conf::ExplainStreamLossless(*preset, index, Property("source"));
        EXPECT_FALSE(explanation.lossless) << index;
        EXPECT_EQ(explanation.failedTest, LosslessTest::ImageContainer) << index;
        EXPECT_EQ(explanation.reason, "container \"png\" is an image container") << index;
    }
}

TEST(StreamLossless, AContainerNameThatIsNoStringSkipsTheImageTest) {
    Property tree = QuorinTest::PresetTree();
    // A number in place of the name must neither raise nor count as an image; the check then moves
    // on to the stream. A subtitle stream is used since it has no settings that could fail.
    tree[Conf::IFormatFile::TAG_CONTAINER].SetChildT<long long>(Conf::IFormatFile::TAG_CONTAINER, 7);
    const auto preset = Conf::Preset::Create(tree);
    preset->AddStream(QuorinTest::Stream("t", "subtitlesText"));
    EXPECT_TRUE(preset->IsStreamLossless(0, Property("source")));
    EXPECT_TRUE(Conf::ExplainStreamLossless(*preset, 0, Property("source")).lossless);
    // The same expectation with the name absent altogether, while the container node around it
    // remains.
    tree[Conf::IFormatFile::TAG_CONTAINER].RemoveChild(Conf::IFormatFile::TAG_CONTAINER);
    const auto unnamed = Conf::Preset::Create(tree);
    unnamed->AddStream(QuorinTest::Stream("t", "subtitlesText"));
    EXPECT_TRUE(unnamed->IsStreamLossless(0, Property("source")));
    EXPECT_TRUE(Conf::ExplainStreamLossless(*unnamed, 0, Property("source")).lossless);
    // Once past the container test, an index without a stream does raise, unlike index 99 with the
    // image container.
    EXPECT_THROW(unnamed->IsStreamLossless(1, Property("source")), Core::MethodIsNotApplicable);
    EXPECT_THROW(Conf::ExplainStreamLossless(*unnamed, 1, Property("source")), Core::MethodIsNotApplicable);
}
