#pragma once

// Private to the JSON serializer.

#include <cmath>
#include <cstddef>

#include <rapidjson/prettywriter.h>

namespace Quorin {
namespace Conf {

/// Room for the longest text that FormatPresetDouble writes, and more.
constexpr std::size_t PRESET_DOUBLE_ROOM = 32;

/// Writes the "%#g" text of a finite `value` into `text` (PRESET_DOUBLE_ROOM
/// characters, no terminating zero) and returns its length: six significant
/// digits, independent of the C locale, with a digit after the point where
/// "%#g" ends with "." ("100000.0"), so that it always reads back as a
/// floating value.
std::size_t FormatPresetDouble(double value, char* text);

/// RapidJSON's pretty writer (four spaces a level) over `Stream`, with
/// doubles written as FormatPresetDouble writes them.
template <typename Stream>
class PresetJsonWriter : public rapidjson::PrettyWriter<Stream> {
public:
    explicit PresetJsonWriter(Stream& stream) : rapidjson::PrettyWriter<Stream>(stream) {}

    /// Hides the base's shortest-form doubles; the tree walk calls this one.
    bool Double(double value) {
        if (!std::isfinite(value))
            return false; // no JSON form; the base writer refuses these the same way
        char text[PRESET_DOUBLE_ROOM];
        return this->RawValue(text, FormatPresetDouble(value, text), rapidjson::kNumberType);
    }
};

} // namespace Conf
} // namespace Quorin
