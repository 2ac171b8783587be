/*
 * Builds a place in two layers: the line and column text goes, alone or after an id, into the
 * element text's detail.
 */
#include "tools/output/PlaceText.h"

namespace Quorin {
namespace Tool {

std::string LineColumnText(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string ElementPlaceText(std::size_t position, const std::string& detail) {
    return "presets[" + std::to_string(position) + "] (" + detail + ")";
}

} // namespace Tool
} // namespace Quorin
