/*
 * Turns text of unknown bytes into text that a terminal shows without obeying it, and measures how
 * many columns it takes. ForEachPoint cuts the text into valid code points and single invalid
 * bytes through DecodeUtf8, and Escaped, TerminalJson and DisplayWidth each give it their own
 * handling of a piece. Padding counts the columns of the text it is given, so text has to be
 * escaped before it is measured.
 */
#include "tools/output/TerminalText.h"

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale and uselocale are POSIX's, not <clocale>'s

namespace Quorin {
namespace Tool {

std::size_t DecodeUtf8(std::string_view text, char32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // C0 and C1 could only start overlong forms and F5 upwards would pass U+10FFFF, so they get
    // length 0, as continuation bytes do.
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || length > text.size())
        return 0;
    // The shift leaves the payload bits of the lead: for E2 80 AE, length 3 gives the mask 0x0F
    // and the value 2, and the loop then makes 0x80 and 0x202E.
    point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length, the smallest code point that needs that many bytes: E0 80 AF decodes to
    // 0x2F, below 0x800, and is refused as overlong.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000))
        return 0;
    return length;
}

namespace {

// Controls, line and paragraph separators, and the bidirectional formatting
// characters (the marks, embeddings, overrides and isolates), which reorder
// what a terminal shows around them.
bool MustEscape(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0x061C || point == 0x200E || point == 0x200F ||
           point == 0x2028 || point == 0x2029 || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

std::string Hex(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string EscapeOf(char32_t point) {
    switch (point) {
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    default:
        return point < 0x80 ? Hex("\\x%02x", point) : Hex("\\u%04x", point);
    }
}

// wcwidth reads LC_CTYPE; a locale of the tool's own for it leaves the
// process's locale, and with it LC_NUMERIC, as it is.
locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

std::size_t ColumnsOf(char32_t point) {
    if (point < 0x80)
        return 1;
    const locale_t locale = Utf8Locale();
    if (locale == static_cast<locale_t>(nullptr))
        return 1;
    // uselocale changes the calling thread only, and the previous locale must be put back before
    // returning.
    const locale_t previous = uselocale(locale);
    const int width = wcwidth(static_cast<wchar_t>(point));
    uselocale(previous);
    // wcwidth gives -1 for a character it holds unprintable; cast unchecked, that would become a
    // huge width.
    return width < 0 ? 1 : static_cast<std::size_t>(width);
}

// Passes each valid code point or invalid byte of `text` to `take`, with its
// bytes and (0 for an invalid byte) its length.
template <class Take>
void ForEachPoint(std::string_view text, Take take) {
    while (!text.empty()) {
        char32_t point = 0;
        const std::size_t length = DecodeUtf8(text, point);
        take(text.substr(0, length == 0 ? 1 : length), length == 0 ? 0 : point, length != 0);
        // An invalid sequence gives up one byte only, so the loop always advances and a good
        // character after a broken one survives: E2 80 41 yields two invalid bytes, then A.
        text.remove_prefix(length == 0 ? 1 : length);
    }
}

} // namespace

std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    ForEachPoint(text, [&](std::string_view bytes, char32_t point, bool valid) {
        if (!valid)
            escaped += Hex("\\x%02x", static_cast<unsigned char>(bytes[0]));
        else if (MustEscape(point))
            escaped += EscapeOf(point);
        else
            escaped += bytes;
    });
    return escaped;
}

std::string PreEscaped(std::string_view text) { return Escaped(text); }

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    ForEachPoint(text, [&](std::string_view, char32_t point, bool valid) { width += valid ? ColumnsOf(point) : 1; });
    return width;
}

std::string PaddedTo(std::string_view text, std::size_t width) {
    const std::size_t columns = DisplayWidth(text);
    // Text already wider than `width` is kept whole; the comparison also keeps the unsigned
    // subtraction from wrapping.
    return std::string(text) + std::string(columns < width ? width - columns : 0, ' ');
}

std::string TerminalJson(std::string_view json) {
    std::string safe;
    safe.reserve(json.size());
    ForEachPoint(json, [&](std::string_view bytes, char32_t point, bool valid) {
        if (!valid)
            safe += "\\ufffd";
        else if (point >= 0x7F && MustEscape(point))
            safe += Hex("\\u%04x", point);
        else
            safe += bytes;
    });
    return safe;
}

} // namespace Tool
} // namespace Quorin
