// The capability queries over FFmpeg's libraries.
#include "tools/MediaCapabilities.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Quorin {
namespace Tool {

namespace {

// The codec of a codec name, else of an encoder's name; AV_CODEC_ID_NONE for neither.
AVCodecID CodecIdOf(const std::string& codec) {
    if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codec.c_str()))
        return descriptor->id;
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.c_str());
    return encoder == nullptr ? AV_CODEC_ID_NONE : encoder->id;
}

// The muxer of exactly that name: av_guess_format would also take a list of names.
const AVOutputFormat* FindMuxer(const std::string& muxer) {
    void* state = nullptr;
    while (const AVOutputFormat* format = av_muxer_iterate(&state))
        if (muxer == format->name)
            return format;
    return nullptr;
}

} // namespace

bool HasEncoder(const std::string& codec) {
    if (avcodec_find_encoder_by_name(codec.c_str()) != nullptr)
        return true;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codec.c_str());
    return descriptor != nullptr && avcodec_find_encoder(descriptor->id) != nullptr;
}

bool HasMuxer(const std::string& muxer) { return FindMuxer(muxer) != nullptr; }

ContainerAnswer MuxerHoldsCodec(const std::string& muxer, const std::string& codec) {
    const AVOutputFormat* format = FindMuxer(muxer);
    const AVCodecID id = CodecIdOf(codec);
    if (format == nullptr || id == AV_CODEC_ID_NONE)
        return ContainerAnswer::CannotTell;
    const int answer = avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL);
    return answer > 0 ? ContainerAnswer::Yes : answer == 0 ? ContainerAnswer::No : ContainerAnswer::CannotTell;
}

} // namespace Tool
} // namespace Quorin
