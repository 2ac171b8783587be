#include "tools/media/FfmpegCapabilities.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Quorin {
namespace Tool {

namespace {

// The codec of a codec name, else of an encoder's name; AV_CODEC_ID_NONE for neither.
AVCodecID CodecIdOf(const char* codec) {
    if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codec))
        return descriptor->id;
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec);
    return encoder == nullptr ? AV_CODEC_ID_NONE : encoder->id;
}

// The muxer of exactly that name: av_guess_format would also take a list of names.
const AVOutputFormat* FindMuxer(const char* muxer) {
    void* state = nullptr;
    while (const AVOutputFormat* format = av_muxer_iterate(&state))
        if (std::strcmp(muxer, format->name) == 0)
            return format;
    return nullptr;
}

} // namespace

int FfmpegHasEncoder(const char* codec) {
    if (avcodec_find_encoder_by_name(codec) != nullptr)
        return 1;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(codec);
    return descriptor != nullptr && avcodec_find_encoder(descriptor->id) != nullptr ? 1 : 0;
}

int FfmpegHasMuxer(const char* muxer) { return FindMuxer(muxer) != nullptr ? 1 : 0; }

int FfmpegMuxerHoldsCodec(const char* muxer, const char* codec) {
    const AVOutputFormat* format = FindMuxer(muxer);
    const AVCodecID id = CodecIdOf(codec);
    if (format == nullptr || id == AV_CODEC_ID_NONE)
        return -1;
    const int answer = avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL);
    return answer > 0 ? 1 : answer == 0 ? 0 : -1;
}

} // namespace Tool
} // namespace Quorin
