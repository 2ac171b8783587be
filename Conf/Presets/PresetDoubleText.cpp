#include "Conf/Presets/PresetDoubleText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <system_error>

namespace Quorin {
namespace Conf {

namespace {

constexpr int kSignificantDigits = 6;

} // namespace

// The scientific text, rounded to six digits, holds every digit of the
// fixed one as well: where its exponent picks the fixed form, as "%g" does,
// the digits are set around the point instead of formatting the value again.
std::size_t FormatPresetDouble(double value, char* text) {
    char* const end =
        std::to_chars(text, text + PRESET_DOUBLE_ROOM, value, std::chars_format::scientific, kSignificantDigits - 1)
            .ptr;
    const char* const e = std::find(text, end, 'e');
    int exponent = 0;
    std::from_chars(e + 2, end, exponent);
    if (e[1] == '-')
        exponent = -exponent;
    if (exponent < -4 || exponent >= kSignificantDigits)
        return static_cast<std::size_t>(end - text);

    char* const first = text + (text[0] == '-' ? 1 : 0);
    char digits[kSignificantDigits];
    digits[0] = first[0];
    std::memcpy(digits + 1, first + 2, kSignificantDigits - 1);
    char* out = first;
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy(digits, digits + kSignificantDigits, out);
    } else {
        out = std::copy(digits, digits + exponent + 1, out);
        *out++ = '.';
        out = std::copy(digits + exponent + 1, digits + kSignificantDigits, out);
        if (exponent == kSignificantDigits - 1)
            *out++ = '0';
    }
    return static_cast<std::size_t>(out - text);
}

} // namespace Conf
} // namespace Quorin
