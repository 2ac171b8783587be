// The escaping and the column count that every printed file text goes through.
#include "tools/TerminalText.h"

#include <gtest/gtest.h>

using Quorin::Tool::DisplayWidth;
using Quorin::Tool::Escaped;
using Quorin::Tool::PaddedTo;
using Quorin::Tool::TerminalJson;

TEST(TerminalText, EscapesControlsDelInvalidUtf8AndBidiFormattingAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // The literal before "evil" is split because a hex escape takes in every hex digit that
    // follows, and the e would join it. The text with a zero byte gives its length, 5, or it would
    // end at that byte.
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
        // Escaping twice must equal escaping once. That holds because a backslash is left as it
        // is, as the last case shows; doubling it would make the text grow on each pass.
        EXPECT_EQ(Escaped(Escaped(c.text)), Escaped(c.text)) << c.escaped;
    }
}

TEST(TerminalText, CountsTheColumnsATerminalGivesEachCodePoint) {
    struct Case {
        std::string text;
        std::size_t width;
    };
    // Bytes and columns differ: the two CJK characters take six bytes and four columns, and the
    // combining accent adds none to its e.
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
    // The character fills two columns, so two spaces bring it to four. Counting its three bytes
    // would add only one.
    EXPECT_EQ(PaddedTo("\xe6\x97\xa5", 4), "\xe6\x97\xa5  ");
    // Text wider than the column is returned whole, never cut.
    EXPECT_EQ(PaddedTo("long", 2), "long");
}

TEST(TerminalText, JsonBecomesValidUtf8WithoutRawDelC1OrBidiFormatting) {
    EXPECT_EQ(TerminalJson("[\"a\xff\", \"\x7f\xc2\x9b\", \"\xc3\xa9\\u001b\"]"),
              "[\"a\\ufffd\", \"\\u007f\\u009b\", \"\xc3\xa9\\u001b\"]");
    EXPECT_EQ(TerminalJson("[\"\xe2\x80\x8f\xd8\x9c\xe2\x81\xa6\"]"), "[\"\\u200f\\u061c\\u2066\"]");
}
