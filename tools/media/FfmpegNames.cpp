/*
 * Translates a preset's container name into the FFmpeg muxer that writes it, through a short table
 * of exceptions. A name not in the table, "matroska" or an unknown one alike, comes back unchanged
 * and unchecked.
 */
#include "tools/media/FfmpegNames.h"

#include <algorithm>
#include <iterator>

namespace Quorin {
namespace Tool {

namespace {

struct MuxerName {
    const char* container;
    const char* muxer;
};

// Only the names that differ.
const MuxerName kMuxers[] = {
    {"png", "image2"},
    {"jpeg", "image2"},
    {"bmp", "image2"},
    {"tiff", "image2"},
};

} // namespace

std::string MuxerOf(const std::string& container) {
    const auto found = std::find_if(std::begin(kMuxers), std::end(kMuxers),
                                    [&](const MuxerName& name) { return container == name.container; });
    return found == std::end(kMuxers) ? container : found->muxer;
}

} // namespace Tool
} // namespace Quorin
