// The media probe over FFmpeg's libraries. The file is read through a
// descriptor of the tool's own, so that only a regular file is ever handed to
// them and every byte they read is counted; they may open nothing else, no
// file, no address, whatever the file names.
#include "tools/media/MediaContainerProbe.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "Conf/Presets/IPreset.h"
#include "tools/cli/ToolError.h"

namespace Quorin {
namespace Tool {

namespace {

// What FFmpeg may read to find the container and, where its header leaves
// them out, the codecs and frame sizes (its own defaults are 5 MB and 5 s).
constexpr int kProbeBytes = 1 << 20;
const char* const kAnalyzeMicroseconds = "1000000";
// A header that needs more than this to name its streams is taken for a corrupt one.
constexpr std::uint64_t kHeaderLimit = std::uint64_t{64} << 20;
// What packets may add to it. FFmpeg counts only the packets it finds against
// its probe size, not the bytes a demuxer skips looking for them.
constexpr std::uint64_t kPacketLimit = std::uint64_t{2} << 20;
constexpr int kBufferBytes = 64 << 10;

struct ProbeInput {
    ~ProbeInput() {
        if (fd >= 0)
            close(fd);
    }
    int fd = -1;
    std::uint64_t size = 0;
    std::uint64_t read = 0;
    std::uint64_t limit = kHeaderLimit;
    bool limitReached = false;
};

std::string& LastLibraryError() {
    static std::string message;
    return message;
}

// FFmpeg's own lines would break the tool's one line per error; the last
// error among them completes that line instead.
void KeepLibraryError(void*, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR)
        return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string message = line;
    message.erase(message.find_last_not_of(" \n") + 1);
    if (!message.empty())
        LastLibraryError() = message;
}

// "Invalid data found when processing input (moov atom not found)"
std::string LibraryErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    const std::string& last = LastLibraryError();
    return last.empty() ? std::string(text) : text + (" (" + last + ")");
}

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a fifo";
    if (S_ISSOCK(mode))
        return "a socket";
    return S_ISCHR(mode) || S_ISBLK(mode) ? "a device" : "not a regular file";
}

void OpenRegularFile(const std::string& path, ProbeInput& input) {
    // Without O_NONBLOCK, opening a fifo would wait for a writer.
    input.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (input.fd < 0)
        throw ToolError("cannot open " + path + ": " + std::strerror(errno));
    struct stat status {};
    if (fstat(input.fd, &status) != 0)
        throw ToolError("cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        throw ToolError(path + ": " + KindOf(status.st_mode) + ", not a media file");
    if (status.st_size == 0)
        throw ToolError(path + ": an empty file (0 bytes), not a media file");
    input.size = static_cast<std::uint64_t>(status.st_size);
}

int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto& input = *static_cast<ProbeInput*>(opaque);
    if (input.read >= input.limit) {
        input.limitReached = true;
        return AVERROR_EOF;
    }
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), input.limit - input.read));
    ssize_t count = 0;
    do
        count = ::read(input.fd, buffer, wanted);
    while (count < 0 && errno == EINTR);
    if (count < 0)
        return AVERROR(errno);
    if (count == 0)
        return AVERROR_EOF;
    input.read += static_cast<std::uint64_t>(count);
    return static_cast<int>(count);
}

std::int64_t SeekTo(void* opaque, std::int64_t offset, int whence) {
    const auto& input = *static_cast<ProbeInput*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0)
        return static_cast<std::int64_t>(input.size);
    const off_t position = lseek(input.fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : static_cast<std::int64_t>(position);
}

struct AvioFree {
    void operator()(AVIOContext* avio) const {
        av_freep(&avio->buffer);
        avio_context_free(&avio);
    }
};
using AvioPointer = std::unique_ptr<AVIOContext, AvioFree>;

struct ContainerClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using ContainerPointer = std::unique_ptr<AVFormatContext, ContainerClose>;

AvioPointer MakeAvio(ProbeInput& input) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    AVIOContext* avio =
        buffer ? avio_alloc_context(buffer, kBufferBytes, 0, &input, ReadPacket, nullptr, SeekTo) : nullptr;
    if (avio == nullptr) {
        av_free(buffer);
        throw ToolError("out of memory for the media probe");
    }
    return AvioPointer(avio);
}

// The name FFmpeg sees: the extension only, as a hint. The path itself could
// read as a pattern of image files or a protocol.
std::string HintName(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    const bool plain = std::all_of(extension.begin(), extension.end(),
                                   [](char c) { return c == '.' || std::isalnum(static_cast<unsigned char>(c)); });
    return "media" + (plain ? extension : std::string());
}

[[noreturn]] void Unreadable(const std::string& path, const ProbeInput& input, int error) {
    if (input.limitReached)
        throw ToolError(path + ": read 64 MiB without finding its streams; not a media file, or a corrupt one");
    throw ToolError(path + ": not a media file that FFmpeg's libraries can read: " + LibraryErrorText(error));
}

// Playlists and manifests, lists of files, packages of files, session
// descriptions that open network streams, and a subtitle index that opens
// the file beside it: containers whose content names other inputs to read.
bool NamesOtherInputs(const AVInputFormat& format) {
    static const char* const kOthers[] = {"concat", "dash", "hls", "imf", "sdp", "vobsub"};
    return std::any_of(std::begin(kOthers), std::end(kOthers),
                       [&](const char* name) { return std::strcmp(format.name, name) == 0; });
}

// Those, and the containers that open files or devices by name themselves
// (image sequences by pattern, network sessions), instead of reading the
// bytes they are given.
bool ReadsOtherInputs(const AVInputFormat& format) {
    return (format.flags & AVFMT_NOFILE) != 0 || NamesOtherInputs(format);
}

// Every container of this build that reads only its own bytes, as the list
// FFmpeg checks each container it opens against, nested ones included.
const std::string& OwnBytesContainers() {
    static const std::string names = [] {
        std::string list;
        void* state = nullptr;
        while (const AVInputFormat* format = av_demuxer_iterate(&state))
            if (!ReadsOtherInputs(*format))
                list += (list.empty() ? "" : ",") + std::string(format->name);
        return list;
    }();
    return names;
}

// Any input a container would open beside the tool's descriptor is refused.
int RefuseOtherInput(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

const AVInputFormat* FindContainer(AVIOContext* avio, const std::string& path, const ProbeInput& input) {
    const AVInputFormat* format = nullptr;
    const int score = av_probe_input_buffer2(avio, &format, HintName(path).c_str(), nullptr, 0, kProbeBytes);
    if (score < 0)
        Unreadable(path, input, score);
    // A container that opens files by name itself may win on the name alone
    // (a "notes.png" read as a sequence of images): the file is no media file.
    if ((format->flags & AVFMT_NOFILE) != 0)
        Unreadable(path, input, AVERROR_INVALIDDATA);
    if (NamesOtherInputs(*format))
        throw ToolError(path + ": names other files or addresses to read (" + format->name +
                        "); the probe reads nothing but the file given");
    return format;
}

ContainerPointer OpenContainer(AVIOContext* avio, const std::string& path, const ProbeInput& input) {
    const AVInputFormat* format = FindContainer(avio, path, input);
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr)
        throw ToolError("out of memory for the media probe");
    context->pb = avio;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->io_open = RefuseOtherInput;
    AVDictionary* options = nullptr;
    // No protocol at all: the descriptor is read through the tool's own callbacks.
    av_dict_set(&options, "protocol_whitelist", "", 0);
    av_dict_set(&options, "format_whitelist", OwnBytesContainers().c_str(), 0);
    av_dict_set_int(&options, "probesize", kProbeBytes, 0);
    av_dict_set(&options, "analyzeduration", kAnalyzeMicroseconds, 0);
    const int opened = avformat_open_input(&context, HintName(path).c_str(), format, &options);
    av_dict_free(&options);
    if (opened < 0) // avformat_open_input has freed the context
        Unreadable(path, input, opened);
    return ContainerPointer(context);
}

bool HeaderLeavesOut(const AVCodecParameters& codec) {
    return codec.codec_id == AV_CODEC_ID_NONE ||
           (codec.codec_type == AVMEDIA_TYPE_VIDEO && (codec.width <= 0 || codec.height <= 0));
}

// Most containers name their streams, codecs and frame sizes in their header;
// packets are read, within the probe's budget, only where one does not: FLV
// and MPEG program streams declare no streams at all, and a transport stream
// names no frame size.
bool HeaderLeavesOut(const AVFormatContext& context) {
    if (context.nb_streams == 0 || (context.ctx_flags & AVFMTCTX_NOHEADER) != 0)
        return true;
    for (unsigned int i = 0; i < context.nb_streams; ++i)
        if (HeaderLeavesOut(*context.streams[i]->codecpar))
            return true;
    return false;
}

void CompleteStreams(AVFormatContext& context, ProbeInput& input) {
    if (!HeaderLeavesOut(context))
        return;
    input.limit = input.read + kPacketLimit;
    avformat_find_stream_info(&context, nullptr);
}

std::string PresetTypeOf(const AVStream& stream) {
    const AVCodecParameters& codec = *stream.codecpar;
    if (codec.codec_type == AVMEDIA_TYPE_AUDIO)
        return Conf::IPreset::STREAM_TYPE_AUDIO;
    // A cover picture is the file's artwork, not a stream to encode.
    if (codec.codec_type == AVMEDIA_TYPE_VIDEO)
        return (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 ? "" : Conf::IPreset::STREAM_TYPE_VIDEO;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec.codec_id);
    if (codec.codec_type != AVMEDIA_TYPE_SUBTITLE || descriptor == nullptr)
        return "";
    if ((descriptor->props & AV_CODEC_PROP_BITMAP_SUB) != 0)
        return Conf::IPreset::STREAM_TYPE_SUBTITLES_VIDEO;
    return (descriptor->props & AV_CODEC_PROP_TEXT_SUB) != 0 ? Conf::IPreset::STREAM_TYPE_SUBTITLES_TEXT : "";
}

// The codec tag as text ("avc1"), or "" for a tag that is no name.
std::string TagText(std::uint32_t tag) {
    std::string text;
    for (int i = 0; i < 4; ++i, tag >>= 8)
        text += static_cast<char>(tag & 0xFF);
    text.erase(text.find_last_not_of(' ') + 1);
    const bool name = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '_' || c == '-' || c == '.';
    });
    return name ? text : "";
}

MediaStream StreamOf(const AVStream& stream) {
    const AVCodecParameters& codec = *stream.codecpar;
    MediaStream media;
    media.index = stream.index;
    media.type = PresetTypeOf(stream);
    media.codecId = avcodec_get_name(codec.codec_id);
    const std::string tag = TagText(codec.codec_tag);
    if (!tag.empty() && tag != media.codecId)
        media.otherIds.push_back(tag);
    if (codec.codec_type == AVMEDIA_TYPE_VIDEO) {
        media.width = codec.width;
        media.height = codec.height;
    }
    return media;
}

} // namespace

MediaFile ReadContainerStreams(const std::string& path) {
    av_log_set_callback(KeepLibraryError);
    LastLibraryError().clear();
    ProbeInput input;
    OpenRegularFile(path, input);
    AvioPointer avio = MakeAvio(input);
    ContainerPointer context = OpenContainer(avio.get(), path, input);
    CompleteStreams(*context, input);
    if (context->nb_streams == 0)
        throw ToolError(path + ": FFmpeg's libraries find no streams in it");
    MediaFile file;
    file.path = path;
    for (unsigned int i = 0; i < context->nb_streams; ++i)
        file.streams.push_back(StreamOf(*context->streams[i]));
    file.size = input.size;
    file.bytesRead = input.read;
    return file;
}

} // namespace Tool
} // namespace Quorin
