// The media probe of the tool: the media module reads the file, and its
// report becomes a MediaFile.
#include "tools/media/MediaProbe.h"

#include "tools/cli/ToolError.h"
#include "tools/media/MediaModuleLoader.h"

namespace Quorin {
namespace Tool {

namespace {

// What the callbacks gather during one probe; they reach it through the report's caller pointer.
struct Reading {
    MediaFile file;
    std::string error;
};

// Copies all strings, because the module's pointers end with the callback.
void AddStream(void* caller, const QuorinMediaStream* stream) {
    MediaStream media;
    media.index = stream->index;
    media.type = stream->type;
    media.codecId = stream->codec_id;
    media.otherIds.assign(stream->other_ids, stream->other_ids + stream->other_id_count);
    media.width = stream->width;
    media.height = stream->height;
    static_cast<Reading*>(caller)->file.streams.push_back(media);
}

void SetSizes(void* caller, std::uint64_t size, std::uint64_t bytesRead) {
    MediaFile& file = static_cast<Reading*>(caller)->file;
    file.size = size;
    file.bytesRead = bytesRead;
}

void SetError(void* caller, const char* line) { static_cast<Reading*>(caller)->error = line; }

} // namespace

// The module calls back into reading while probe runs, so the local object is complete once probe
// returns.
MediaFile ProbeMediaFile(const std::string& path) {
    const QuorinMediaModule& module = LoadMediaModule();
    Reading reading;
    const QuorinMediaProbeReport report{&reading, AddStream, SetSizes, SetError};
    // On failure any streams gathered so far are dropped with reading, and only the error line
    // goes on.
    if (module.probe(path.c_str(), &report) != 0)
        throw ToolError(reading.error.empty() ? "the media module failed without saying why" : reading.error);
    // The module does not report the path, so it is set here.
    reading.file.path = path;
    return reading.file;
}

} // namespace Tool
} // namespace Quorin
