/*
 * Finds the first reason why a preset stream would change its source stream, as a test code and,
 * on request, a sentence. CheckStreamLossless runs the container test first, then the audio or
 * video tests chosen by the stream's type, then the codec test; the first failure ends the run.
 * Each test returns kPassed or goes through Fail, which writes the sentence. The audio and video
 * tests also hand the stream's codec id to the codec test through an out parameter.
 */
#include "Conf/Presets/Private/StreamLosslessCheck.h"

#include <boost/container/flat_set.hpp>

#include "host/Containers.h"
#include "host/FormatKeys.h"
#include "host/ProcessingKeys.h"
#include "host/Ratio.h"

namespace Quorin {
namespace Conf {

namespace {

using Core::Property;
constexpr LosslessTest kPassed = LosslessTest::None;

// Reports `test` as failed. The sentence costs allocations, so it is built
// only for a caller that asked for it.
template <typename Describe>
LosslessTest Fail(LosslessTest test, std::string* reason, Describe describe) {
    // With a null reason describe is not called, so the extra node reads that some sentences make
    // are skipped too; the returned test is the same either way.
    if (reason != nullptr)
        *reason = describe();
    return test;
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }

// True when the optional setting `key` is present and not `expected`; `value` receives it.
bool SettingDiffers(const Property& node, const std::string& key, const std::string& expected, std::string& value) {
    // An absent key returns before the read and leaves value untouched, so callers may use value
    // only after a true result.
    if (!node.ChildExists(key))
        return false;
    value = node[key].GetString();
    return value != expected;
}

LosslessTest ImageContainerTest(const Property& container, std::string* reason) {
    if (!container.ChildExists(IFormatFile::TAG_CONTAINER))
        return kPassed;
    const Property& node = container[IFormatFile::TAG_CONTAINER];
    if (node.GetType() != PROPERTY_TYPE_STRING)
        return kPassed;
    const std::string name = node.GetString();
    if (!IsImageContainer(name))
        return kPassed;
    return Fail(LosslessTest::ImageContainer, reason,
                [&] { return "container " + Quoted(name) + " is an image container"; });
}

// The analyser takes the host's constants, which its library builds when it
// loads, for uninitialised where a sentence quotes them.
// NOLINTBEGIN(clang-analyzer-core.CallAndMessage)
LosslessTest BitrateTest(const Property& codec, LosslessTest test, const char* media, std::string* reason) {
    const std::string& expected = IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO;
    std::string mode;
    if (!SettingDiffers(codec, IFormatCodec::TAG_BITRATE_MODE, expected, mode))
        return kPassed;
    return Fail(test, reason,
                [&] { return std::string(media) + " bitrate mode is " + Quoted(mode) + ", not " + Quoted(expected); });
}

LosslessTest ResampleTest(const Property& audioCodec, std::string* reason) {
    // No resample node counts as a pass. The node sits under the audio codec, not directly under
    // the stream as the frame rate and resize nodes do.
    if (!audioCodec.ChildExistsByPath(Proc::IFilterResample::CLASS_ID))
        return kPassed;
    const Property& resample = audioCodec[Proc::IFilterResample::CLASS_ID][Proc::IResample::CLASS_ID];
    const long long rate = resample[IFormatCodecAudio::TAG_SAMPLE_RATE].GetInt64();
    // Any rate but -1 fails, even one equal to the source's, because the source is not consulted
    // here: 48000 fails for a source at 48000 too.
    if (rate != -1)
        return Fail(LosslessTest::ResampleSampleRate, reason, [&] {
            return "resample: sample rate " + std::to_string(rate) + " is set (only -1 keeps the source rate)";
        });
    // The layout is read only once the rate has passed, so when both are set the sentence names
    // the rate.
    const std::string& unknown = IFormatCodecAudio::TAG_CH_LAYOUT_UNKNOWN;
    const std::string layout = resample[IFormatCodecAudio::TAG_LAYOUT].GetString();
    if (layout == unknown)
        return kPassed;
    return Fail(LosslessTest::ResampleChannelLayout, reason, [&] {
        return "resample: channel layout " + Quoted(layout) + " is set (only " + Quoted(unknown) +
               " keeps the source layout)";
    });
}

LosslessTest AudioTests(const Property& stream, std::string& codecId, std::string* reason) {
    const Property& codec = stream[IPreset::KEY_FILTER_AUDIO_CODEC];
    codecId = codec[IFormatCodec::TAG_CODEC_ID].GetString();
    const LosslessTest failed = BitrateTest(codec, LosslessTest::AudioBitrateMode, "audio", reason);
    return failed != kPassed ? failed : ResampleTest(codec, reason);
}

LosslessTest FrameRateTest(const Property& stream, std::string* reason) {
    if (!stream.ChildExistsByPath(Proc::SettingsFilterFrameRate::CLASS_ID))
        return kPassed;
    const auto rate = stream[Proc::SettingsFilterFrameRate::CLASS_ID][IFormatCodecVideo::TAG_FPS].GetRatio();
    const auto& original = Proc::SettingsFilterFrameRate::MARK_USE_ORIGINAL_FRAMERATE;
    // Both parts must equal those of the marker. Any other rate fails, including one that happens
    // to match the source, which this test does not receive.
    if (rate.numerator() == original.numerator() && rate.denominator() == original.denominator())
        return kPassed;
    return Fail(LosslessTest::FrameRate, reason, [&] {
        return "frame rate " + Core::RatioToString(rate) + " is not \"keep the source's rate\" (" +
               Core::RatioToString(original) + ")";
    });
}
// NOLINTEND(clang-analyzer-core.CallAndMessage)

// For a sentence only: the check may have stopped before reading this value,
// so a node of another kind shows as "?" instead of raising.
std::string IntegerText(const Property& node, const std::string& key) {
    const Property& value = node[key];
    return value.GetType() == PROPERTY_TYPE_INT64 ? std::to_string(value.GetInt64()) : "?";
}

// Gives width and height for a sentence, such as 1280x720, or 1280x? when the height is not a
// 64-bit integer.
std::string SizeText(const Property& node) {
    return IntegerText(node, IFormatCodecVideo::TAG_WIDTH) + "x" + IntegerText(node, IFormatCodecVideo::TAG_HEIGHT);
}

std::string MissingSizeText(const Property& source) {
    const bool hasWidth = source.ChildExists(IFormatCodecVideo::TAG_WIDTH);
    const bool hasHeight = source.ChildExists(IFormatCodecVideo::TAG_HEIGHT);
    if (!hasWidth && !hasHeight)
        return IFormatCodecVideo::TAG_WIDTH + " and " + IFormatCodecVideo::TAG_HEIGHT;
    // Callers come here only when at least one side is missing, so once the case of both is
    // handled, a present width means that the height is missing.
    return hasWidth ? IFormatCodecVideo::TAG_HEIGHT : IFormatCodecVideo::TAG_WIDTH;
}

// With upTo the target may be larger: target 1920 fits source 1280, but target 1280 does not fit
// source 1920. Without it only equal sides fit.
bool SideFits(long long target, long long source, bool upTo) { return upTo ? target >= source : target == source; }

// Each side reads the target's value before the source's, the width before the height.
LosslessTest SizeTest(const Property& target, const Property& source, const std::string& mode, std::string* reason) {
    const bool upTo = mode == Proc::IResize::MODE_UP_TO;
    // Shared by both sides: the sentence gives the full sizes whichever side failed. It can run
    // before the heights have been read as integers, which is why SizeText has to cope with other
    // kinds.
    auto fail = [&] {
        return Fail(LosslessTest::TargetSize, reason, [&] {
            const char* const relation = upTo ? " is smaller than the source " : " differs from the source ";
            return "resize: target " + SizeText(target) + relation + SizeText(source) + " in " + Quoted(mode) + " mode";
        });
    };
    const long long targetWidth = target[IFormatCodecVideo::TAG_WIDTH].GetInt64();
    const long long sourceWidth = source[IFormatCodecVideo::TAG_WIDTH].GetInt64();
    // A width that does not fit ends the test before either height is read. Target 1280x720
    // against source 1920x1080 stops here in any mode, as 1280 is neither at least 1920 nor equal
    // to it.
    if (!SideFits(targetWidth, sourceWidth, upTo))
        return fail();
    const long long targetHeight = target[IFormatCodecVideo::TAG_HEIGHT].GetInt64();
    const long long sourceHeight = source[IFormatCodecVideo::TAG_HEIGHT].GetInt64();
    return SideFits(targetHeight, sourceHeight, upTo) ? kPassed : fail();
}

LosslessTest ResizeTest(const Property& stream, const Property& source, std::string* reason) {
    if (!stream.ChildExistsByPath(Proc::IFilterResize::CLASS_ID))
        return kPassed;
    const Property& resize = stream[Proc::IFilterResize::CLASS_ID][Proc::IResize::CLASS_ID];
    const std::string sizeMode = resize[Proc::IResize::FRAME_SIZE_MODE].GetString();
    // The original mode passes before source is looked at, so a source without a frame size is no
    // obstacle in this mode.
    if (sizeMode == Proc::IResize::FRAME_SIZE_ORIGINAL)
        return kPassed;
    // SizeTest reads both sides of the source, so one missing side is enough to fail here.
    if (!source.ChildExists(IFormatCodecVideo::TAG_HEIGHT) || !source.ChildExists(IFormatCodecVideo::TAG_WIDTH))
        return Fail(LosslessTest::MissingSourceSize, reason, [&] {
            return "resize: the source has no " + MissingSizeText(source) + " (frame size mode " + Quoted(sizeMode) +
                   ")";
        });
    return SizeTest(resize, source, resize[Proc::IResize::MODE].GetString(), reason);
}

LosslessTest VideoTests(const Property& stream, const Property& source, std::string& codecId, std::string* reason) {
    const Property& codec = stream[IPreset::KEY_FILTER_VIDEO_CODEC];
    const std::string& onePass = IFormatCodec::TAG_ONE_PASS_MODE;
    std::string multipass;
    // Multipass is tested before the codec id is read. On failure codecId stays empty, which has
    // no effect because CodecTest is then skipped.
    if (SettingDiffers(codec, IFormatCodec::TAG_MULTIPASS_ENCODING, onePass, multipass))
        return Fail(LosslessTest::Multipass, reason,
                    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): as in BitrateTest
                    [&] { return "multipass encoding is " + Quoted(multipass) + ", not " + Quoted(onePass); });
    codecId = codec[IFormatCodec::TAG_CODEC_ID].GetString();
    LosslessTest failed = FrameRateTest(stream, reason);
    // Each later test runs only while failed is still kPassed, so the sentence in reason belongs
    // to the test that is returned.
    if (failed == kPassed)
        failed = ResizeTest(stream, source, reason);
    if (failed == kPassed)
        failed = BitrateTest(codec, LosslessTest::VideoBitrateMode, "video", reason);
    return failed;
}

std::string CodecIdText(const std::string& id) { return id.empty() ? Quoted(id) : id; }

std::string AcceptedText(const boost::container::flat_set<std::string>& accepted) {
    std::string text;
    // The set iterates in sorted order, and CodecIdText never returns empty text, so the separator
    // is left out only before the first id: ids b and a give a, b.
    for (const std::string& id : accepted)
        text += (text.empty() ? "" : ", ") + CodecIdText(id);
    return text;
}

// A source that names no codec accepts any codec.
LosslessTest CodecTest(const std::string& codecId, const Property& source, std::string* reason) {
    boost::container::flat_set<std::string> accepted;
    if (source.ChildExists(IFormatCodec::TAG_CODEC_ID))
        accepted.insert(source[IFormatCodec::TAG_CODEC_ID].GetString());
    if (source.ChildExists(IPreset::LOSSLESS_CHECK_CODEC_ID_LIST))
        for (const Property& id : source[IPreset::LOSSLESS_CHECK_CODEC_ID_LIST])
            accepted.insert(id.GetString());
    // An id that is empty text still counts as an entry, so a source holding one no longer accepts
    // every codec.
    if (accepted.empty() || accepted.count(codecId) != 0)
        return kPassed;
    return Fail(LosslessTest::CodecNotAccepted, reason, [&] {
        return "codec " + CodecIdText(codecId) + " is not among the accepted ids " + AcceptedText(accepted);
    });
}

} // namespace

LosslessTest CheckStreamLossless(const IPreset& preset, Index index, const Property& source, std::string* reason) {
    const LosslessTest image = ImageContainerTest(preset.GetContainer(), reason);
    if (image != kPassed)
        return image;
    const Property& stream = preset.GetStream(index);
    const std::string type = stream[IPreset::KEY_TYPE_ID].GetString();
    // Stays empty for a stream that is neither audio nor video; CodecTest then passes only if the
    // source names no codec or lists an empty id.
    std::string codecId;
    LosslessTest failed = kPassed;
    if (type == IPreset::STREAM_TYPE_AUDIO)
        failed = AudioTests(stream, codecId, reason);
    else if (type == IPreset::STREAM_TYPE_VIDEO)
        failed = VideoTests(stream, source, codecId, reason);
    // Only a failing test writes to reason, so after a pass it still holds what the caller had in
    // it.
    return failed != kPassed ? failed : CodecTest(codecId, source, reason);
}

} // namespace Conf
} // namespace Quorin
