/*
 * Makes arbitrary bytes printable and measures them. Escaped walks the text, asking SequenceLength
 * whether a sequence starts at the current byte, and either copies the whole sequence or turns one
 * byte into an escape through Hex. DisplayWidth is separate from that walk and counts the bytes
 * that do not continue a sequence.
 */
#include "tools/EscapedText.h"

namespace Quorin {
namespace Tool {

namespace {

// The length of the UTF-8 sequence at `i`, or 0 when none starts there.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they start nothing. The size
    // check keeps the loop below inside the text.
    if (length == 0 || i + length > text.size() || (length == 2 && lead < 0xC2))
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

std::string Hex(unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    return std::string("\\x") + digits[byte >> 4] + digits[byte & 0xF];
}

} // namespace

std::string Escaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(text, i);
        // C1 controls (U+0080 to U+009F) steer terminals as C0 ones do.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0 || byte < 0x20 || byte == 0x7F || c1) {
            // Only one byte is consumed, so C2 85 takes two rounds: C2 becomes \xc2, then 85, now
            // a lone continuation byte, becomes \x85.
            out += Hex(byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::size_t DisplayWidth(std::string_view text) {
    std::size_t width = 0;
    for (char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

} // namespace Tool
} // namespace Quorin
