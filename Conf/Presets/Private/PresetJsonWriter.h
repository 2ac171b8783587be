#pragma once

// Private to the JSON serializer.

#include <cmath>
#include <cstddef>

#include <rapidjson/prettywriter.h>

#include "Conf/Presets/PresetDoubleText.h"
#include "Core/JsonQuorinStreamOut.h"
#include "host/DataOutputString.h"
#include "host/FileDataOutput.h"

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

/// Whether the writer escapes `c` in a string: the quote, the backslash and
/// the control characters, as JSON requires.
inline bool EscapedInString(char c) {
    static constexpr struct Table {
        constexpr Table() {
            for (int i = 0; i < 0x20; ++i)
                escaped[i] = true;
            escaped[static_cast<unsigned char>('"')] = true;
            escaped[static_cast<unsigned char>('\\')] = true;
        }
        bool escaped[256] = {};
    } kTable;
    return kTable.escaped[static_cast<unsigned char>(c)];
}

/// Puts the characters of `is` up to the first that the writer escapes, or
/// to the string's end at `length`, as one run of the stream; returns
/// whether characters are left.
template <typename Stream>
bool PutPlainRun(Stream& stream, rapidjson::StringStream& is, std::size_t length) {
    const char* const end = is.head_ + length;
    is.src_ = stream.PutUntil(is.src_, end, EscapedInString);
    return is.src_ != end;
}

} // namespace Conf
} // namespace Quorin

namespace rapidjson {

// The writer's hook before each character of a string, which it otherwise
// writes one at a time, each tested for escaping and for room on its own.
template <>
inline bool
Writer<Quorin::Core::JsonQuorinStreamOut<Quorin::Core::DataOutputString>>::ScanWriteUnescapedString(StringStream& is,
                                                                                                    size_t length) {
    return Quorin::Conf::PutPlainRun(*os_, is, length);
}

template <>
inline bool
Writer<Quorin::Core::JsonQuorinStreamOut<Quorin::Core::FileDataOutput>>::ScanWriteUnescapedString(StringStream& is,
                                                                                                  size_t length) {
    return Quorin::Conf::PutPlainRun(*os_, is, length);
}

} // namespace rapidjson
