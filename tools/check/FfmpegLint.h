#pragma once

#include <vector>

#include "tools/check/PresetLint.h"
#include "tools/files/LoadedPresetList.h"

namespace Quorin {
namespace Tool {

/// What makes the presets of `file` unusable with the FFmpeg libraries of
/// this machine, one warning each at the preset's place: a container with no
/// muxer, a stream's codec with no encoder, a codec the container cannot hold
/// as FFmpeg answers ("unusable here: no encoder 'libfdk_aac' in this build
/// of FFmpeg (stream 1, audio)"). Streams that name no codec are not asked about.
/// @throw ToolError in one line when this build or installation has no
/// media module to ask.
std::vector<LintFinding> LintForThisFfmpeg(const LoadedPresetList& file);

} // namespace Tool
} // namespace Quorin
