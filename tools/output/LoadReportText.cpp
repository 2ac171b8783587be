/*
 * Turns entries of a load report into text: where a skipped element stands, and which member a
 * JSON pointer names.
 */
#include "tools/output/LoadReportText.h"

#include "tools/output/LibraryText.h"
#include "tools/output/PlaceText.h"

namespace Quorin {
namespace Tool {

std::string SkippedText(const Conf::SkippedPreset& skipped) {
    const std::string id = skipped.hasId ? "id \"" + skipped.id.str() + "\", " : "";
    return ElementPlaceText(skipped.position, id + LineColumnText(skipped.place.line, skipped.place.column)) + ": " +
           WithoutTypeName(skipped.reason.str());
}

std::string MemberPath(const std::string& pointer) {
    std::size_t at = pointer.find('/', 1);
    // In "/presets/3/container" the slashes found are at 8 and 10, so copying starts at 11.
    // Without a third slash the path stays empty.
    at = at == std::string::npos ? at : pointer.find('/', at + 1);
    std::string path;
    for (std::size_t i = at + 1; at != std::string::npos && i < pointer.size(); ++i) {
        const bool escape = pointer[i] == '~' && i + 1 < pointer.size();
        // "~1" stands for a slash and "~0" for a tilde; ++i consumes the second character of the
        // pair.
        path += !escape ? pointer[i] : pointer[++i] == '1' ? '/' : '~';
    }
    return path;
}

} // namespace Tool
} // namespace Quorin
