// The capability queries, answered by the media module.
#include "tools/media/MediaCapabilities.h"

#include "tools/media/MediaModuleLoader.h"

namespace Quorin {
namespace Tool {

// Only an answer of exactly 1 counts as true.
bool HasEncoder(const std::string& codec) { return LoadMediaModule().has_encoder(codec.c_str()) == 1; }

bool HasMuxer(const std::string& muxer) { return LoadMediaModule().has_muxer(muxer.c_str()) == 1; }

// Only 0 becomes No; -1, for an unknown muxer or codec too, becomes CannotTell, so callers can
// tell a refusal from a missing answer.
ContainerAnswer MuxerHoldsCodec(const std::string& muxer, const std::string& codec) {
    const int answer = LoadMediaModule().muxer_holds_codec(muxer.c_str(), codec.c_str());
    return answer == 1 ? ContainerAnswer::Yes : answer == 0 ? ContainerAnswer::No : ContainerAnswer::CannotTell;
}

} // namespace Tool
} // namespace Quorin
