#pragma once

// How the library writes a double: the writer of preset lists, its account
// of what a rewrite changes, and a host that shows values as a file would
// hold them all use this one text.

#include <cstddef>

#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// Room for the longest text that FormatPresetDouble writes, and more.
constexpr std::size_t PRESET_DOUBLE_ROOM = 32;

/// Writes the "%#g" text of a finite `value` into `text` (PRESET_DOUBLE_ROOM
/// characters, no terminating zero) and returns its length: six significant
/// digits, independent of the C locale, with a digit after the point where
/// "%#g" ends with "." ("100000.0"), so that it always reads back as a
/// floating value.
QUORIN_PRESETS_EXPORT std::size_t FormatPresetDouble(double value, char* text);

} // namespace Conf
} // namespace Quorin
