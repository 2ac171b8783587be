/*
 * Answers yes or no to whether a preset stream's settings leave its source stream unchanged.
 * IsStreamUnchanged picks the audio or video tests by the stream's type and, if they pass,
 * compares the codec id they read with the ids that the source accepts. Each helper returns at the
 * first setting that fails, so later settings are not read. The container is not looked at on that
 * path: HasImageContainer answers for it separately.
 */
#include "Conf/Presets/StreamLosslessCheck.h"

#include <boost/container/flat_set.hpp>

#include "Conf/Presets/IPreset.h"
#include "host/Containers.h"
#include "host/FormatKeys.h"
#include "host/ProcessingKeys.h"

namespace Quorin {
namespace Conf {

namespace {

// An optional setting passes when it is absent or holds `expected`.
bool OptionalSettingIs(const Core::Property& node, const std::string& key, const std::string& expected) {
    return !node.ChildExists(key) || node[key].GetString() == expected;
}

bool ResamplePasses(const Core::Property& audioCodec) {
    if (!audioCodec.ChildExistsByPath(Proc::IFilterResample::CLASS_ID))
        return true;
    const Core::Property& resample = audioCodec[Proc::IFilterResample::CLASS_ID][Proc::IResample::CLASS_ID];
    // Only -1 passes; 44100 fails whatever the source's rate is, since the source is not passed
    // in.
    if (resample[IFormatCodecAudio::TAG_SAMPLE_RATE].GetInt64() != -1)
        return false;
    return resample[IFormatCodecAudio::TAG_LAYOUT].GetString() == IFormatCodecAudio::TAG_CH_LAYOUT_UNKNOWN;
}

bool AudioSettingsPass(const Core::Property& stream, std::string& codecId) {
    const Core::Property& codec = stream[IPreset::KEY_FILTER_AUDIO_CODEC];
    codecId = codec[IFormatCodec::TAG_CODEC_ID].GetString();
    if (!OptionalSettingIs(codec, IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO))
        return false;
    return ResamplePasses(codec);
}

bool FrameRatePasses(const Core::Property& stream) {
    if (!stream.ChildExistsByPath(Proc::SettingsFilterFrameRate::CLASS_ID))
        return true;
    const auto rate = stream[Proc::SettingsFilterFrameRate::CLASS_ID][IFormatCodecVideo::TAG_FPS].GetRatio();
    const auto& original = Proc::SettingsFilterFrameRate::MARK_USE_ORIGINAL_FRAMERATE;
    return rate.numerator() == original.numerator() && rate.denominator() == original.denominator();
}

bool ResizePasses(const Core::Property& stream, const Core::Property& source) {
    if (!stream.ChildExistsByPath(Proc::IFilterResize::CLASS_ID))
        return true;
    const Core::Property& resize = stream[Proc::IFilterResize::CLASS_ID][Proc::IResize::CLASS_ID];
    if (resize[Proc::IResize::FRAME_SIZE_MODE].GetString() == Proc::IResize::FRAME_SIZE_ORIGINAL)
        return true;
    // Matters only past the original mode: without both source sides there is nothing to compare
    // with, so the stream counts as changed.
    if (!source.ChildExists(IFormatCodecVideo::TAG_HEIGHT) || !source.ChildExists(IFormatCodecVideo::TAG_WIDTH))
        return false;
    const auto& width = IFormatCodecVideo::TAG_WIDTH;
    const auto& height = IFormatCodecVideo::TAG_HEIGHT;
    // In this mode a target at least as large as the source on both sides passes: 1920x1080 passes
    // for a source of 1280x720, but 1920x600 fails on the height. In other modes both sides must
    // be equal.
    if (resize[Proc::IResize::MODE].GetString() == Proc::IResize::MODE_UP_TO)
        return resize[width].GetInt64() >= source[width].GetInt64() &&
               resize[height].GetInt64() >= source[height].GetInt64();
    return resize[width].GetInt64() == source[width].GetInt64() &&
           resize[height].GetInt64() == source[height].GetInt64();
}

bool VideoSettingsPass(const Core::Property& stream, const Core::Property& source, std::string& codecId) {
    const Core::Property& codec = stream[IPreset::KEY_FILTER_VIDEO_CODEC];
    if (!OptionalSettingIs(codec, IFormatCodec::TAG_MULTIPASS_ENCODING, IFormatCodec::TAG_ONE_PASS_MODE))
        return false;
    codecId = codec[IFormatCodec::TAG_CODEC_ID].GetString();
    // The operands run left to right and stop at the first false, which keeps the bitrate mode as
    // the last setting read.
    return FrameRatePasses(stream) && ResizePasses(stream, source) &&
           OptionalSettingIs(codec, IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
}

// A source that names no codec accepts any codec.
bool CodecAccepted(const std::string& codecId, const Core::Property& source) {
    boost::container::flat_set<std::string> accepted;
    if (source.ChildExists(IFormatCodec::TAG_CODEC_ID))
        accepted.insert(source[IFormatCodec::TAG_CODEC_ID].GetString());
    if (source.ChildExists(IPreset::LOSSLESS_CHECK_CODEC_ID_LIST))
        for (const Core::Property& id : source[IPreset::LOSSLESS_CHECK_CODEC_ID_LIST])
            accepted.insert(id.GetString());
    // The test for an empty set is needed because count alone would refuse every id when the
    // source names none.
    return accepted.empty() || accepted.count(codecId) != 0;
}

} // namespace

bool HasImageContainer(const Core::Property& container) {
    if (!container.ChildExists(IFormatFile::TAG_CONTAINER))
        return false;
    const Core::Property& name = container[IFormatFile::TAG_CONTAINER];
    // The kind is tested before GetString, so a container value that is not a string gives false.
    return name.GetType() == PROPERTY_TYPE_STRING && IsImageContainer(name.GetString());
}

bool IsStreamUnchanged(const Core::Property& stream, const Core::Property& source) {
    const std::string type = stream[IPreset::KEY_TYPE_ID].GetString();
    // Stays empty for other stream types, which then pass only when the source names no codec or
    // lists an empty id.
    std::string codecId;
    bool settingsPass = true;
    if (type == IPreset::STREAM_TYPE_AUDIO)
        settingsPass = AudioSettingsPass(stream, codecId);
    else if (type == IPreset::STREAM_TYPE_VIDEO)
        settingsPass = VideoSettingsPass(stream, source, codecId);
    return settingsPass && CodecAccepted(codecId, source);
}

} // namespace Conf
} // namespace Quorin
