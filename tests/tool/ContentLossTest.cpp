// What a rewrite from the library's tree would drop or change of an element,
// found by comparing the element's text with the library's text of it.
#include "tools/ContentLoss.h"

#include <gtest/gtest.h>

using Quorin::Tool::ContentLoss;
using Quorin::Tool::ContentLosses;

namespace {

std::string Describe(const std::vector<ContentLoss>& losses) {
    std::string text;
    for (const ContentLoss& loss : losses)
        text += std::to_string(loss.offset) + " " + loss.path + ": " + loss.what + "\n";
    return text;
}

} // namespace

TEST(ContentLoss, NamesEachMemberThatTheRenderingLacksOrHoldsOtherwise) {
    struct Case {
        std::string element;
        std::string rendered;
        std::string losses; // offset, path and what, a line each
    };
    const Case cases[] = {
        // Order, layout, the library's own additions and equal numbers written otherwise are no loss.
        {R"({"b": 1.0, "a": "x", "e": 1e3, "r": "30000/1001"})",
         "{\n    \"a\": \"x\",\n    \"b\": 1.00000,\n    \"e\": 1000.00,\n    \"r\": \"30000/1001\",\n    \"tags\": "
         "{}\n}",
         ""},
        {R"({"tags": {"web": {"x": 1}}})", R"({"tags": {"web": {}}})", "18 tags/web/x: a rewrite drops it\n"},
        {R"({"c": {"s": {"v": {"fps": 29.97002997}}}})", R"({"c": {"s": {"v": {"fps": 29.9700}}}})",
         "19 c/s/v/fps: a rewrite changes 29.97002997 to 29.9700\n"},
        {R"({"n": 2})", R"({"n": 2.00000})", "1 n: a rewrite changes 2 to 2.00000\n"},
        {R"({"s": "25"})", R"({"s": "25/1"})", "1 s: a rewrite changes \"25\" to \"25/1\"\n"},
        // The opening quote of a name that holds escaped quotes and backslashes.
        {R"({"a\"b\\": [1, {"x": null}], "k": 1})", R"({"k": 1})", "1 a\"b\\: a rewrite drops it (an array)\n"},
        {"{\"a\\u0000b\": 1}", R"({"a": 1})", "1 a: a rewrite keeps it under its name cut at the zero character\n"},
        {R"({"o": {"x": 1}, "o": {"y": 2}})", R"({"o": {"x": 1, "y": 2}})", ""},
        {R"({"o": 1, "o": {"y": 2}})", R"({"o": {"y": 2}})",
         "1 o: a rewrite drops it (a later member of the same name replaces it)\n"},
        // A name cut at its zero character is replaced by a later member of the cut name.
        {"{\"a\\u0000x\": 1, \"b\": 2, \"a\": 3}", R"({"a": 3, "b": 2})",
         "1 a: a rewrite keeps it under its name cut at the zero character\n"
         "1 a: a rewrite drops it (a later member of the same name replaces it)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ContentLosses(c.element, c.rendered)), c.losses) << c.element;
}

TEST(ContentLoss, AnElementTooDeepToCompareIsOneLossNotACrash) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "{\"a\": ";
    deep += "1" + std::string(100000, '}');
    const auto losses = ContentLosses(deep, deep);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].what, "nested too deeply to compare with what a rewrite keeps");
}
