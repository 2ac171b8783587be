// Key and value texts of the configuration library. They are part of the
// preset file format: files written by one version are read by the next.

#include "Conf/Presets/IPreset.h"
#include "host/FormatKeys.h"

namespace Quorin {
namespace Conf {

// These strings are initialized at program start, in no fixed order relative to other source
// files, so a global initializer elsewhere must not read them.
const std::string IPreset::KEY_ID = "id";
const std::string IPreset::KEY_NAME = "name";
const std::string IPreset::KEY_BASE_ID = "baseId";
const std::string IPreset::KEY_STREAMS = "streams";
// The text is "type", not "typeId"; on a stream node it holds one of the stream type texts below.
const std::string IPreset::KEY_TYPE_ID = "type";
const std::string IPreset::STREAM_TYPE_VIDEO = "video";
const std::string IPreset::STREAM_TYPE_AUDIO = "audio";
const std::string IPreset::STREAM_TYPE_SUBTITLES_VIDEO = "subtitlesVideo";
const std::string IPreset::STREAM_TYPE_SUBTITLES_TEXT = "subtitlesText";
const std::string IPreset::KEY_FILTER_AUDIO_CODEC = "audioCodec";
const std::string IPreset::KEY_FILTER_VIDEO_CODEC = "videoCodec";
const std::string IPreset::LOSSLESS_CHECK_CODEC_ID_LIST = "codecIds";

// Used at two levels: it names the container node and, inside that node, the child holding the
// container's name, as in container/container = "matroska".
const std::string IFormatFile::TAG_CONTAINER = "container";

// Sits inside a codec node, not directly on the stream: a video stream keeps it under
// videoCodec/codecId.
const std::string IFormatCodec::TAG_CODEC_ID = "codecId";
const std::string IFormatCodec::TAG_BITRATE_MODE = "bitrateMode";
const std::string IFormatCodec::TAG_MULTIPASS_ENCODING = "multipass";
const std::string IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO = "auto";
const std::string IFormatCodec::TAG_ONE_PASS_MODE = "onePass";

const std::string IFormatCodecAudio::TAG_SAMPLE_RATE = "sampleRate";
const std::string IFormatCodecAudio::TAG_LAYOUT = "channelLayout";
const std::string IFormatCodecAudio::TAG_CH_LAYOUT_UNKNOWN = "unknown";

const std::string IFormatCodecVideo::TAG_WIDTH = "width";
const std::string IFormatCodecVideo::TAG_HEIGHT = "height";
const std::string IFormatCodecVideo::TAG_FPS = "fps";

} // namespace Conf
} // namespace Quorin
