#pragma once

#include <string>

#include "Conf/Presets/PresetLoadReport.h"

namespace Quorin {
namespace Tool {

/// One skipped element: its index in "presets", its id if it has one, where
/// it stands and why it was skipped, the id and reason as the file and the
/// load give them: presets[3] (id "web_old", line 9, column 9): <reason>.
std::string SkippedText(const Conf::SkippedPreset& skipped);

/// A member's names from its element down, "container/streams/v/fps", of
/// its pointer in a load report, "/presets/3/container/streams/v/fps".
std::string MemberPath(const std::string& pointer);

} // namespace Tool
} // namespace Quorin
