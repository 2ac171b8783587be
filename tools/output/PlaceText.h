#pragma once

// How the tool names a place in a preset list, in every message that points
// into one: "presets[3] (id \"web_old\", line 9, column 5)".

#include <cstddef>
#include <string>

namespace Quorin {
namespace Tool {

/// "line 9, column 5"; both count from 1.
std::string LineColumnText(std::size_t line, std::size_t column);

/// "presets[3] (`detail`)": an element of the list by its index, with what
/// else tells it apart (its id, its line and column).
std::string ElementPlaceText(std::size_t position, const std::string& detail);

} // namespace Tool
} // namespace Quorin
