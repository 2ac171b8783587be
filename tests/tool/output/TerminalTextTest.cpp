// The escaping and the column count that every printed file text goes through.
#include "tools/output/TerminalText.h"

#include <gtest/gtest.h>

using Quorin::Tool::DecodeUtf8;
using Quorin::Tool::DisplayWidth;
using Quorin::Tool::Escaped;
using Quorin::Tool::PaddedTo;
using Quorin::Tool::TerminalJson;

// The edges of each length: the least and greatest code point, the overlong
// form below it, surrogates, above U+10FFFF, a cut-off sequence.
TEST(TerminalText, DecodesExactlyTheValidUtf8Sequences) {
    struct Case {
        std::string bytes;
        // Bytes that the valid sequence takes, or 0 when the text does not begin with one.
        std::size_t length;
        char32_t point;
    };
    // \xc2\x80 gives 2 * 64 + 0 = 0x80, the least value that needs two bytes. \xc1\xbf would give
    // 64 + 63 = 0x7F, which fits in one byte, so it is refused as overlong; \xed\xa0\x80 would
    // give the surrogate 0xD800.
    const Case cases[] = {
        {"A", 1, 0x41},
        {"\x7f", 1, 0x7F},
        {"\xc2\x80", 2, 0x80},
        {"\xdf\xbf", 2, 0x7FF},
        {"\xc1\xbf", 0, 0},
        {"\xc2\x41", 0, 0},
        {"\xe0\xa0\x80", 3, 0x800},
        {"\xe0\x9f\xbf", 0, 0},
        {"\xed\x9f\xbf", 3, 0xD7FF},
        {"\xed\xa0\x80", 0, 0},
        {"\xed\xbf\xbf", 0, 0},
        {"\xee\x80\x80", 3, 0xE000},
        {"\xef\xbf\xbf", 3, 0xFFFF},
        {"\xf0\x90\x80\x80", 4, 0x10000},
        {"\xf0\x8f\xbf\xbf", 0, 0},
        {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
        {"\xf4\x90\x80\x80", 0, 0},
        {"\xf5\x80\x80\x80", 0, 0},
        {"\xf0\x9f\x8e", 0, 0},
        {"\x80", 0, 0},
        {"\xff", 0, 0},
    };
    for (const Case& c : cases) {
        char32_t point = 0;
        // The added text shows that only the first sequence is measured. Its "t" is no
        // continuation byte, so it cannot complete the cut-off \xf0\x9f\x8e.
        EXPECT_EQ(DecodeUtf8(c.bytes + "tail", point), c.length) << Escaped(c.bytes);
        // After a failure the value left in point is not tested, so callers should look at the
        // length first.
        if (c.length != 0) {
            EXPECT_EQ(point, c.point) << Escaped(c.bytes);
        }
    }
}

TEST(TerminalText, EscapesControlsDelInvalidUtf8AndBidiFormattingAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[2J\x07", "\\x1b[2J\\x07"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x85 \xc2\x9b", "c1 \\u0085 \\u009b"},
        {"\xe2\x80\xae"
         "evil",
         "\\u202eevil"},
        // The marks, the other embeddings and overrides, and the isolates.
        {"\xe2\x80\x8e \xe2\x80\x8f \xd8\x9c", "\\u200e \\u200f \\u061c"},
        {"\xe2\x80\xaa \xe2\x80\xab \xe2\x80\xac \xe2\x80\xad", "\\u202a \\u202b \\u202c \\u202d"},
        {"\xe2\x81\xa6 \xe2\x81\xa7 \xe2\x81\xa8 \xe2\x81\xa9", "\\u2066 \\u2067 \\u2068 \\u2069"},
        {"bad \xff \xc3", "bad \\xff \\xc3"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9 e\xcc\x81 \xf0\x9f\x8e\xac",
         "\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9 e\xcc\x81 \xf0\x9f\x8e\xac"},
        {"back\\slash \"quote\"", "back\\slash \"quote\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Escaped(c.text), c.escaped) << c.escaped;
        // Escaping twice changes nothing, because a backslash is left as it is. The price is that
        // a file's own text \x1b looks the same as an escaped ESC.
        EXPECT_EQ(Escaped(Escaped(c.text)), Escaped(c.text)) << c.escaped;
    }
}

TEST(TerminalText, CountsTheColumnsATerminalGivesEachCodePoint) {
    struct Case {
        std::string text;
        std::size_t width;
    };
    // An invalid byte counts as one column here, although its escaped form \xff takes four. Text
    // that will be printed escaped has to be measured after escaping.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xe6\x97\xa5\xe6\x9c\xac", 4}, // two CJK characters
        {"e\xcc\x81", 1},                // e and a combining acute accent
        {"\xf0\x9f\x8e\xac", 2},         // an emoji
        {"\xc3\xa9t\xc3\xa9", 3},
        {"\xff", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DisplayWidth(c.text), c.width) << Escaped(c.text);
    // The character takes 2 columns and 3 bytes, so two spaces fill it up to 4.
    EXPECT_EQ(PaddedTo("\xe6\x97\xa5", 4), "\xe6\x97\xa5  ");
    // Text wider than the column is kept whole, never cut.
    EXPECT_EQ(PaddedTo("long", 2), "long");
}

TEST(TerminalText, JsonBecomesValidUtf8WithoutRawDelC1OrBidiFormatting) {
    EXPECT_EQ(TerminalJson("[\"a\xff\", \"\x7f\xc2\x9b\", \"\xc3\xa9\\u001b\"]"),
              "[\"a\\ufffd\", \"\\u007f\\u009b\", \"\xc3\xa9\\u001b\"]");
    EXPECT_EQ(TerminalJson("[\"\xe2\x80\x8f\xd8\x9c\xe2\x81\xa6\"]"), "[\"\\u200f\\u061c\\u2066\"]");
}
