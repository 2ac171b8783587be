#pragma once

// Private to the JSON serializer.

#include <cmath>

#include <rapidjson/prettywriter.h>

#include "Conf/Presets/PresetDoubleText.h"

namespace Quorin {
namespace Conf {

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
