/*
 * Turns a clone of a preset into one whose streams copy the given source streams.
 * ExplainSourceLossless pairs the source streams with the streams of the base; a paired stream is
 * edited and written back at its position, and an unpaired source stream with a stream type is
 * appended as a new one. Both paths go through MakeCopying, which holds the rules for codec,
 * bitrate mode and filters. The base itself is only read.
 */
#include "Conf/Presets/CopyingPreset.h"

#include "host/FormatKeys.h"
#include "host/ProcessingKeys.h"

namespace Quorin {
namespace Conf {

namespace {

// The codec the source names: its codec id, else the first of its further ids.
std::string SourceCodecOf(const Core::Property& description) {
    if (description.ChildExists(IFormatCodec::TAG_CODEC_ID))
        return description[IFormatCodec::TAG_CODEC_ID].GetString();
    if (!description.ChildExists(IPreset::LOSSLESS_CHECK_CODEC_ID_LIST))
        return std::string();
    const Core::Property& ids = description[IPreset::LOSSLESS_CHECK_CODEC_ID_LIST];
    return ids.Count() == 0 ? std::string() : ids[0ul].GetString();
}

// Never adds `key`: a codec node without the setting stays without it.
void SetIfPresent(Core::Property& node, const std::string& key, const std::string& value) {
    if (node.ChildExists(key))
        node.SetChildT<std::string>(key, value);
}

// The settings of `stream` that the check accepts for a copy of `source`.
void MakeCopying(Core::Property& stream, const std::string& type, const Core::Property& source) {
    const bool video = type == IPreset::STREAM_TYPE_VIDEO;
    // Subtitle and unknown types leave here, before any codec node is looked up.
    if (!video && type != IPreset::STREAM_TYPE_AUDIO)
        return;
    Core::Property& codec = stream[video ? IPreset::KEY_FILTER_VIDEO_CODEC : IPreset::KEY_FILTER_AUDIO_CODEC];
    const std::string codecId = SourceCodecOf(source);
    // An empty id means the source names no codec, so the stream keeps its own.
    if (!codecId.empty())
        codec.SetChildT<std::string>(IFormatCodec::TAG_CODEC_ID, codecId);
    SetIfPresent(codec, IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
    if (!video) {
        codec.RemoveChild(Proc::IFilterResample::CLASS_ID);
        return;
    }
    SetIfPresent(codec, IFormatCodec::TAG_MULTIPASS_ENCODING, IFormatCodec::TAG_ONE_PASS_MODE);
    stream.RemoveChild(Proc::SettingsFilterFrameRate::CLASS_ID);
    stream.RemoveChild(Proc::IFilterResize::CLASS_ID);
}

Core::Property NewStream(const SourceStream& source) {
    // The node is named after its type; if that name is taken, AddStream gives the copy a number,
    // starting at the stream count.
    Core::Property stream(source.type);
    stream.SetChildT<std::string>(IPreset::KEY_TYPE_ID, source.type);
    MakeCopying(stream, source.type, source.description);
    return stream;
}

} // namespace

boost::intrusive_ptr<IPreset> DeriveCopyingPreset(const IPreset& base, const std::vector<SourceStream>& source) {
    const boost::intrusive_ptr<IPreset> copy = base.Clone();
    // The positions come from `base` but index `copy`. They stay valid because the loop replaces
    // streams in place or appends: with two base streams, the first new one gets index 2.
    const SourceLosslessExplanation pairs = ExplainSourceLossless(base, source);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const SourceStreamVerdict& pair = pairs.sourceStreams[i];
        if (pair.fate != SourceStreamFate::NotTaken) {
            // GetStream gives a constant reference, so the edit is made on a copy that SetStream
            // stores.
            Core::Property stream = copy->GetStream(pair.presetStream);
            MakeCopying(stream, source[i].type, source[i].description);
            copy->SetStream(pair.presetStream, stream);
        } else if (source[i].HasStreamType()) {
            copy->AddStream(NewStream(source[i]));
        }
    }
    return copy;
}

} // namespace Conf
} // namespace Quorin
