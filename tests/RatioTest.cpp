#include "host/Ratio.h"

#include <gtest/gtest.h>

using Quorin::Core::RatioFromString;
using Quorin::Core::RatioToString;
using Ratio = boost::rational<long long>;

TEST(Ratio, AcceptsOnlyCanonicalText) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"30000/1001", true},  {"-1/2", true},          {"0/1", true},
        {"1/1", true},         {"9223372036854775807/2", true},
        {"2/4", false},        {"1:2", false},          {"5", false},
        {" 1/2", false},       {"1/2 ", false},         {"1/0", false},
        {"0/2", false},        {"-0/1", false},         {"01/2", false},
        {"1/02", false},       {"+1/2", false},         {"1/-2", false},
        {"", false},           {"/", false},            {"1/", false},
        {"/2", false},         {"-", false},            {"1/2/3", false},
        {"9223372036854775808/1", false},               {"-9223372036854775808/1", false},
        {"1/9223372036854775808", false},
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

TEST(Ratio, EmbeddedZeroIsNotARatio) {
    Ratio ratio;
    EXPECT_FALSE(RatioFromString(std::string("1/2\0", 4), ratio));
}

TEST(Ratio, ParsedValue) {
    Ratio ratio;
    ASSERT_TRUE(RatioFromString("-30000/1001", ratio));
    EXPECT_EQ(ratio.numerator(), -30000);
    EXPECT_EQ(ratio.denominator(), 1001);
}
