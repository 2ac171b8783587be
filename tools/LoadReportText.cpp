#include "tools/LoadReportText.h"

#include "tools/LibraryText.h"
#include "tools/TerminalText.h"

namespace Quorin {
namespace Tool {

std::string SkippedText(const Conf::SkippedPreset& skipped) {
    const std::string place =
        "line " + std::to_string(skipped.place.line) + ", column " + std::to_string(skipped.place.column);
    const std::string id = skipped.hasId ? "id \"" + Escaped(skipped.id.str()) + "\", " : "";
    return "presets[" + std::to_string(skipped.position) + "] (" + id + place +
           "): " + Escaped(WithoutTypeName(skipped.reason.str()));
}

} // namespace Tool
} // namespace Quorin
