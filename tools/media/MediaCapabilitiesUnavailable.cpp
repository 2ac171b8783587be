// The capability queries of a build without FFmpeg's libraries.
#include "tools/media/MediaCapabilities.h"

#include "tools/cli/ToolError.h"

namespace Quorin {
namespace Tool {

namespace {

[[noreturn]] void Unavailable() {
    throw ToolError("this build of quorin-presets cannot read media files (it was built without FFmpeg's libraries)");
}

} // namespace

bool HasEncoder(const std::string&) { Unavailable(); }

bool HasMuxer(const std::string&) { Unavailable(); }

ContainerAnswer MuxerHoldsCodec(const std::string&, const std::string&) { Unavailable(); }

} // namespace Tool
} // namespace Quorin
