#pragma once

// Stands in for the tool's output layer until it lands: the same two calls.

#include <cstddef>
#include <string>
#include <string_view>

namespace Quorin {
namespace Tool {

/// `text` safe to print on a terminal: control bytes and bytes that are not
/// UTF-8 as \xNN, everything else as it is.
std::string Escaped(std::string_view text);

/// The columns `text` takes on a terminal, counted by code point.
std::size_t DisplayWidth(std::string_view text);

} // namespace Tool
} // namespace Quorin
