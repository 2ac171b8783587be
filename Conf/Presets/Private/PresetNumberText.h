#pragma once

// Private to the JSON serializer.

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace Quorin {
namespace Conf {

/// The double that a JSON number's text names, correctly rounded: a text
/// beyond the largest double gives an infinity of its sign, one below the
/// smallest a zero of its sign.
double PresetDoubleOf(std::string_view text);

/// Hands the number that `text` (valid JSON number syntax) names to
/// `handler` as the parser itself would, but with every double correctly
/// rounded: an integer within the signed or unsigned 64-bit range as
/// Int64 or Uint64, anything else as Double.
template <class Handler>
bool ReadPresetNumber(std::string_view text, Handler& handler) {
    // Most numbers are short integers: eighteen digits never overflow.
    constexpr std::size_t kSafeDigits = 18;
    const bool negative = text.front() == '-';
    std::size_t at = negative ? 1 : 0;
    std::uint64_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        digits = digits * 10 + static_cast<std::uint64_t>(text[at] - '0');
    if (at == text.size() && at - (negative ? 1 : 0) <= kSafeDigits)
        return negative ? handler.Int64(-static_cast<std::int64_t>(digits)) : handler.Uint64(digits);
    const char* const end = text.data() + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        if (text.front() == '-') {
            std::int64_t value = 0;
            if (std::from_chars(text.data(), end, value).ec == std::errc())
                return handler.Int64(value);
        } else {
            std::uint64_t value = 0;
            if (std::from_chars(text.data(), end, value).ec == std::errc())
                return handler.Uint64(value);
        }
    }
    return handler.Double(PresetDoubleOf(text));
}

} // namespace Conf
} // namespace Quorin
