/*
 * Checks the text form of a ratio in both directions. RatioFromString accepts exactly what
 * RatioToString writes: lowest terms, a positive denominator, no spaces, plus signs or leading
 * zeros, both numbers within long long. On refusal it returns false and leaves the output ratio as
 * it was, so callers can set a default first.
 */
#include "host/Ratio.h"

#include <limits>

#include <gtest/gtest.h>

using Quorin::Core::RatioFromString;
using Quorin::Core::RatioToString;
using Ratio = boost::rational<long long>;

TEST(Ratio, AcceptsOnlyCanonicalText) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // The range is lopsided: -9223372036854775808 fits as a numerator but 9223372036854775808 does
    // not. With a denominator of 2 the lowest value is refused too, since it reduces to
    // -4611686018427387904/1.
    const Case cases[] = {
        {"30000/1001", true},
        {"-1/2", true},
        {"0/1", true},
        {"1/1", true},
        {"9223372036854775807/2", true},
        {"2/4", false},
        {"1:2", false},
        {"5", false},
        {" 1/2", false},
        {"1/2 ", false},
        {"1/0", false},
        {"0/2", false},
        {"-0/1", false},
        {"01/2", false},
        {"1/02", false},
        {"+1/2", false},
        {"1/-2", false},
        {"", false},
        {"/", false},
        {"1/", false},
        {"/2", false},
        {"-", false},
        {"1/2/3", false},
        {"-9223372036854775808/1", true},
        {"-9223372036854775808/3", true},
        {"9223372036854775808/1", false},
        {"-9223372036854775809/1", false},
        {"1/9223372036854775808", false},
        {"-9223372036854775808/2", false},
        {"--1/2", false},
        {"-01/2", false},
        {"-/2", false},
    };
    for (const Case& c : cases) {
        Ratio ratio(7, 3);
        EXPECT_EQ(RatioFromString(c.text, ratio), c.accepted) << '"' << c.text << '"';
        if (c.accepted)
            EXPECT_EQ(RatioToString(ratio), c.text) << "accepted text must be what we write back";
        else
            EXPECT_EQ(ratio, Ratio(7, 3)) << "refused text leaves the ratio alone: " << c.text;
    }
}

TEST(Ratio, EveryWrittenTextReadsBackAsTheSameRatio) {
    constexpr long long min = std::numeric_limits<long long>::min();
    constexpr long long max = std::numeric_limits<long long>::max();
    // These pairs are in lowest terms and reach both ends of the range, where negating or reducing
    // a number could overflow.
    const Ratio ratios[] = {
        {min, 1}, {min, 3},  {min, max},     {min + 1, 1}, {max, 1},           {max, 2},
        {1, max}, {-1, max}, {max - 1, max}, {0, 1},       {min + 1, max - 1}, {-30000, 1001},
    };
    for (const Ratio& written : ratios) {
        const std::string text = RatioToString(written);
        Ratio read(7, 3);
        EXPECT_TRUE(RatioFromString(text, read)) << text;
        EXPECT_EQ(read, written) << text;
    }
}

TEST(Ratio, EmbeddedZeroIsNotARatio) {
    Ratio ratio;
    // The length of 4 includes the zero, so a parser that stopped at a terminator would accept
    // this as 1/2.
    EXPECT_FALSE(RatioFromString(std::string("1/2\0", 4), ratio));
}

TEST(Ratio, ParsedValue) {
    Ratio ratio;
    ASSERT_TRUE(RatioFromString("-30000/1001", ratio));
    EXPECT_EQ(ratio.numerator(), -30000);
    EXPECT_EQ(ratio.denominator(), 1001);
}
