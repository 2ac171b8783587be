/*
 * Builds the line for one skipped preset from its position, its id if present and the reason, with
 * id and reason both passed through Escaped.
 */
#include "tools/LoadReportText.h"

#include "tools/LibraryText.h"
#include "tools/PlaceText.h"
#include "tools/TerminalText.h"

namespace Quorin {
namespace Tool {

std::string SkippedText(const Conf::SkippedPreset& skipped) {
    const std::string id = skipped.hasId ? "id \"" + Escaped(skipped.id.str()) + "\", " : "";
    return ElementPlaceText(skipped.position, id + LineColumnText(skipped.place.line, skipped.place.column)) + ": " +
           Escaped(WithoutTypeName(skipped.reason.str()));
}

} // namespace Tool
} // namespace Quorin
