#include "Conf/Presets/PresetJsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace Quorin {
namespace Conf {

namespace {

constexpr int kSignificantDigits = 6;

} // namespace

bool PresetJsonWriter::Double(double value) {
    if (!std::isfinite(value))
        return false; // no JSON form; the base writer refuses these the same way
    const std::string text = FormatDouble(value);
    return RawValue(text.data(), text.size(), rapidjson::kNumberType);
}

std::string PresetJsonWriter::FormatDouble(double value) {
    // The exponent after rounding to six digits picks the form, as "%g" does.
    char scientific[32];
    const auto end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                   std::chars_format::scientific, kSignificantDigits - 1).ptr;
    const char* sign = std::find(scientific, end, 'e') + 1;
    int exponent = 0;
    std::from_chars(sign + 1, end, exponent);
    if (*sign == '-')
        exponent = -exponent;
    if (exponent < -4 || exponent >= kSignificantDigits)
        return std::string(scientific, end);
    char fixed[32];
    const int decimals = kSignificantDigits - 1 - exponent;
    const auto fixedEnd = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, decimals).ptr;
    std::string text(fixed, fixedEnd);
    if (decimals == 0)
        text += ".0";
    return text;
}

} // namespace Conf
} // namespace Quorin
