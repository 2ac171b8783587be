// The media module's one exported function and the table it returns: each
// entry runs the tool's C++ code over FFmpeg's libraries and turns what it
// throws into the report's one line.
#include <new>
#include <vector>

#include "tools/cli/ToolError.h"
#include "tools/media/FfmpegCapabilities.h"
#include "tools/media/MediaContainerProbe.h"
#include "tools/media/MediaModule.h"

namespace {

// Lends the callback pointers into stream and the local vector, valid only during the call.
// Without other names the count is 0, and the array must not be read.
void ReportStream(const QuorinMediaProbeReport& report, const Quorin::Tool::MediaStream& stream) {
    std::vector<const char*> otherIds;
    for (const std::string& id : stream.otherIds)
        otherIds.push_back(id.c_str());
    const QuorinMediaStream reported{stream.index,
                                     stream.type.c_str(),
                                     stream.codecId.c_str(),
                                     otherIds.data(),
                                     static_cast<unsigned int>(otherIds.size()),
                                     stream.width,
                                     stream.height};
    report.stream(report.caller, &reported);
}

// The whole file is read before the first callback, so a failed read reports an error and no
// streams.
int Probe(const char* path, const QuorinMediaProbeReport* report) {
    try {
        const Quorin::Tool::MediaFile file = Quorin::Tool::ReadContainerStreams(path);
        for (const Quorin::Tool::MediaStream& stream : file.streams)
            ReportStream(*report, stream);
        report->sizes(report->caller, file.size, file.bytesRead);
        return 0;
    } catch (const Quorin::Tool::ToolError& error) {
        report->error(report->caller, error.what());
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, with a fixed text that needs no further
        // memory.
        report->error(report->caller, "out of memory for the media probe");
    } catch (const std::exception& error) {
        // The joined string is a temporary that lives until the call ends, so the receiver must
        // copy it.
        report->error(report->caller, (std::string("the media probe failed: ") + error.what()).c_str());
    }
    return 1;
}

// Filled by position, so the order must match the members of QuorinMediaModule.
const QuorinMediaModule kTable{QUORIN_MEDIA_MODULE_VERSION, Probe, Quorin::Tool::FfmpegHasEncoder,
                               Quorin::Tool::FfmpegHasMuxer, Quorin::Tool::FfmpegMuxerHoldsCodec};

} // namespace

// C linkage keeps the name unmangled, so that dlsym finds it under QUORIN_MEDIA_MODULE_ENTRY.
extern "C" __attribute__((visibility("default"))) const QuorinMediaModule* quorin_media_module() { return &kTable; }
