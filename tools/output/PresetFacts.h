#pragma once

// What the tool shows of a preset, read so that a preset whose settings have
// unexpected kinds (an integer id, a container that is not a node) is still
// shown instead of stopping the command.

#include <cstddef>
#include <list>
#include <string>

#include "Conf/Presets/IPreset.h"

namespace Quorin {
namespace Tool {

std::string IdOf(const Conf::IPreset& preset);
std::string NameOf(const Conf::IPreset& preset);
/// The base id, or "" when the preset has none.
std::string BaseIdOf(const Conf::IPreset& preset);
/// The container name ("matroska"), or "" when there is none.
std::string ContainerOf(const Conf::IPreset& preset);
/// The default file extension of the container, or "" for an unknown one.
std::string ExtensionOf(const Conf::IPreset& preset);
std::list<std::string> TagsOf(const Conf::IPreset& preset);
/// The preset's exported tree without the tag list, which TagsOf gives.
Core::Property TreeWithoutTags(const Conf::IPreset& preset);

/// The type of a stream node ("video"), or "" when it has none.
std::string StreamTypeOf(const Core::Property& stream);
/// The codec id of an audio or video stream node, or "" for other streams
/// and for streams that name no codec.
std::string StreamCodecOf(const Core::Property& stream);
/// The streams in short: "video h264, audio aac, subtitlesText".
std::string StreamsSummary(const Conf::IPreset& preset);

/// "1 preset", "2 presets": `count` and the noun, in the plural unless `count` is 1.
std::string Counted(std::size_t count, const std::string& noun);

/// `items` joined with `separator`.
std::string Join(const std::list<std::string>& items, const std::string& separator);

} // namespace Tool
} // namespace Quorin
