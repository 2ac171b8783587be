#pragma once

#include <string>

namespace Quorin {
namespace Tool {

/// What `fit --derive` is asked for.
struct DeriveRequest {
    std::string file;  ///< the preset list, written in place
    std::string media; ///< the media file whose streams the new preset copies
    std::string id;    ///< the preset the new one is based on
    std::string name;  ///< the new preset's name; "" for the base's, with the media file's name
};

/// Adds to the list, right after the preset `id`, a copy of it whose streams
/// copy every stream of the media file unchanged (the library's
/// DeriveCopyingPreset), named and given an id from its name, with the base's
/// tags. The list is written through the library's document under its lock,
/// every other byte kept. Returns 0 when written; 1 (the list unchanged, the
/// reason on stderr) when the copy would still not keep every stream: a
/// container that FFmpeg says cannot hold a codec (naming one of its kind
/// that can), an image container, a subtitle stream the check cannot keep.
/// @throw ToolError when a file cannot be read or written, the id is not in
/// the list, or the new name's id is taken.
int DeriveFittingPreset(const DeriveRequest& request);

} // namespace Tool
} // namespace Quorin
