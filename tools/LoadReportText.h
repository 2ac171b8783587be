#pragma once

#include <string>

#include "Conf/Presets/PresetLoadReport.h"

namespace Quorin {
namespace Tool {

/// One skipped element: its index in "presets", its id if it has one, where
/// it stands and why it was skipped, escaped for a terminal:
/// presets[3] (id "web_old", line 9, column 9): <reason>.
std::string SkippedText(const Conf::SkippedPreset& skipped);

/// Why a document was refused, with the place and the parser's message for
/// a text that does not parse: "Parse error at line 3, column 7: <message>".
std::string FrameErrorText(const Conf::PresetLoadReport& report);

} // namespace Tool
} // namespace Quorin
