/*
 * Turns probed streams into text for messages and into property trees, and finds or counts the
 * streams of one preset type. It keeps no state and works only on the values passed in.
 */
#include "tools/media/MediaFile.h"

#include "Conf/Presets/IPreset.h"
#include "host/FormatKeys.h"

namespace Quorin {
namespace Tool {

std::string StreamText(const MediaStream& stream) {
    std::string text = stream.codecId;
    if (stream.type == Conf::IPreset::STREAM_TYPE_VIDEO && stream.width > 0 && stream.height > 0)
        text += " " + std::to_string(stream.width) + "x" + std::to_string(stream.height);
    return text;
}

std::string StreamLine(const MediaFile& file, const MediaStream& stream) {
    return "stream " + std::to_string(stream.index) + " of " + file.path + ": " + StreamText(stream);
}

Core::Property SourceOf(const MediaStream& stream) {
    Core::Property source("root");
    source.SetChildT<std::string>(Conf::IFormatCodec::TAG_CODEC_ID, stream.codecId);
    if (!stream.otherIds.empty()) {
        Core::Property& ids = source.SetChild(Conf::IPreset::LOSSLESS_CHECK_CODEC_ID_LIST);
        // Each key is the number of ids already there, so two ids get the keys "0" and "1".
        for (const std::string& id : stream.otherIds)
            ids.SetChildT<std::string>(std::to_string(ids.Count()), id);
    }
    // A size is given only when both sides are known, so no zero width or height enters the tree.
    if (stream.type == Conf::IPreset::STREAM_TYPE_VIDEO && stream.width > 0 && stream.height > 0) {
        source.SetChildT<long long>(Conf::IFormatCodecVideo::TAG_WIDTH, stream.width);
        source.SetChildT<long long>(Conf::IFormatCodecVideo::TAG_HEIGHT, stream.height);
    }
    return source;
}

// n counts from 0 and drops only on a stream of the type: for video, audio, audio and n = 1, the
// first audio stream lowers it to 0 and the second is returned. The pointer leads into
// file.streams and lasts no longer than that.
const MediaStream* NthStreamOfType(const MediaFile& file, const std::string& type, unsigned int n) {
    for (const MediaStream& stream : file.streams)
        if (stream.type == type && n-- == 0)
            return &stream;
    return nullptr;
}

unsigned int StreamsOfType(const MediaFile& file, const std::string& type) {
    unsigned int count = 0;
    for (const MediaStream& stream : file.streams)
        count += stream.type == type ? 1 : 0;
    return count;
}

} // namespace Tool
} // namespace Quorin
