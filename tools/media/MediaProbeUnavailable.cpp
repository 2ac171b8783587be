// The media probe of a build without FFmpeg's libraries.
#include "tools/media/MediaProbe.h"

#include "tools/cli/ToolError.h"

namespace Quorin {
namespace Tool {

MediaFile ProbeMediaFile(const std::string&) {
    throw ToolError("this build of quorin-presets cannot read media files (it was built without FFmpeg's libraries)");
}

} // namespace Tool
} // namespace Quorin
