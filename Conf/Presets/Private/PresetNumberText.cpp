#include "Conf/Presets/Private/PresetNumberText.h"

#include <cmath>
#include <limits>

namespace Quorin {
namespace Conf {

namespace {

// Saturates well beyond any exponent that still names a finite nonzero double.
constexpr long long kExponentCap = 1000000000;

long long ExponentOf(std::string_view text) {
    const std::size_t mark = text.find_first_of("eE");
    if (mark == std::string_view::npos)
        return 0;
    std::size_t at = mark + 1;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+')
        ++at;
    long long exponent = 0;
    for (; at < text.size() && exponent < kExponentCap; ++at)
        exponent = exponent * 10 + (text[at] - '0');
    return negative ? -exponent : exponent;
}

// Whether the text names a magnitude of at least one: the power of ten of
// its first nonzero digit, plus its exponent, is not negative.
bool IsAtLeastOne(std::string_view text) {
    const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos)
        point = mantissa.size();
    const long long power =
        first < point ? static_cast<long long>(point - first - 1) : -static_cast<long long>(first - point);
    return power + ExponentOf(text) >= 0;
}

} // namespace

double PresetDoubleOf(std::string_view text) {
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc())
        return value;
    // Out of range: the value is left as it was.
    value = IsAtLeastOne(text) ? std::numeric_limits<double>::infinity() : 0.0;
    return text.front() == '-' ? -value : value;
}

} // namespace Conf
} // namespace Quorin
