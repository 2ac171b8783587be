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
