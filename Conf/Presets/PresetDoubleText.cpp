#include "Conf/Presets/PresetDoubleText.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace Quorin {
namespace Conf {

namespace {

constexpr int kSignificantDigits = 6;

} // namespace

std::size_t FormatPresetDouble(double value, char* text) {
    // The exponent after rounding to six digits picks the form, as "%g" does.
    char* const end =
        std::to_chars(text, text + PRESET_DOUBLE_ROOM, value, std::chars_format::scientific, kSignificantDigits - 1)
            .ptr;
    const char* sign = std::find(text, end, 'e') + 1;
    int exponent = 0;
    std::from_chars(sign + 1, end, exponent);
    if (*sign == '-')
        exponent = -exponent;
    if (exponent < -4 || exponent >= kSignificantDigits)
        return static_cast<std::size_t>(end - text);
    const int decimals = kSignificantDigits - 1 - exponent;
    char* fixedEnd = std::to_chars(text, text + PRESET_DOUBLE_ROOM, value, std::chars_format::fixed, decimals).ptr;
    if (decimals == 0) {
        *fixedEnd++ = '.';
        *fixedEnd++ = '0';
    }
    return static_cast<std::size_t>(fixedEnd - text);
}

} // namespace Conf
} // namespace Quorin
