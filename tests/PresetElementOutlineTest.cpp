/*
 * Checks the outline that ReadPresetOutline makes of a JSON text: names, kinds, decoded text and
 * byte offsets, the cut at a given depth, and the refusal of malformed input. Expected offsets are
 * searched for in the source text instead of being counted by hand. The last test loads the same
 * element through the preset serializer as well and compares the member KeptMember picks with the
 * value the loaded tree holds.
 */
#include "Conf/Presets/PresetElementOutline.h"

#include <stdexcept>

#include <boost/pointer_cast.hpp>
#include <gtest/gtest.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"

using namespace Quorin;
using Conf::KeptMember;
using Conf::OutlineMember;
using Conf::OutlineValue;
using Conf::ReadPresetOutline;
using Kind = OutlineValue::Kind;

namespace {

// The member of `object` named `name`; fails the test when there is none.
const OutlineMember& Member(const OutlineValue& object, const std::string& name) {
    // With repeated names the first one is returned, so this suits only objects whose names are
    // distinct.
    for (const OutlineMember& member : object.members)
        if (member.name == name)
            return member;
    // gtest reports an exception that leaves a test body as a failure, so callers need no check of
    // their own.
    throw std::logic_error("no member " + name);
}

} // namespace

// Names and strings are decoded whole, numbers kept as written, and each
// offset is that of the value's first byte or the name's opening quote.
TEST(PresetElementOutline, ReadsEachMemberWithItsPlaceNameKindAndText) {
    // The text mixes an escaped null in a name, an escaped quote in a string, and a newline and a
    // tab between members, so offsets must count raw bytes and not decoded characters.
    const std::string text =
        "{\"k\\u0000x\": 1,\n \"d\": 29.97002997, \"s\": \"a\\\"b\",\t\"o\": {\"n\": null, \"t\": true},"
        " \"a\": [false, 18446744073709551616]}";
    const std::optional<OutlineValue> root = ReadPresetOutline(text, 8);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->kind, Kind::Object);
    EXPECT_EQ(root->offset, 0U);
    ASSERT_EQ(root->members.size(), 5U);
    // The explicit length 3 keeps the embedded null; without it the string would end after "k".
    EXPECT_EQ(root->members[0].name, std::string("k\0x", 3));
    EXPECT_EQ(root->members[0].offset, 1U);
    EXPECT_EQ(root->members[0].value.offset, text.find('1'));
    struct Expected {
        std::string name;
        Kind kind;
        std::string text;
        std::string at; // the text the value starts with
    };
    const Expected expected[] = {{"d", Kind::Number, "29.97002997", "29.97"},
                                 {"s", Kind::String, "a\"b", "\"a\\\""},
                                 {"o", Kind::Object, "", "{\"n\""}};
    for (const Expected& e : expected) {
        const OutlineMember& member = Member(*root, e.name);
        // The colon is part of the search so that a name is found and not a string value with the
        // same letters.
        EXPECT_EQ(member.offset, text.find("\"" + e.name + "\":")) << e.name;
        EXPECT_EQ(member.value.kind, e.kind) << e.name;
        EXPECT_EQ(member.value.text, e.text) << e.name;
        EXPECT_EQ(member.value.offset, text.find(e.at)) << e.name;
    }
    const OutlineValue& object = Member(*root, "o").value;
    ASSERT_EQ(object.members.size(), 2U);
    EXPECT_EQ(object.members[0].value.kind, Kind::Null);
    EXPECT_EQ(object.members[0].value.offset, text.find("null"));
    EXPECT_EQ(object.members[1].value.text, "true");
    EXPECT_EQ(object.members[1].value.offset, text.find("true"));
    const OutlineValue& array = Member(*root, "a").value;
    ASSERT_EQ(array.elements.size(), 2U);
    EXPECT_EQ(array.elements[0].offset, text.find("false"));
    // This number is 2 to the power 64, one more than an unsigned 64-bit integer holds, so it
    // survives only as text.
    EXPECT_EQ(array.elements[1].text, "18446744073709551616");
    EXPECT_EQ(array.elements[1].offset, text.find("1844"));
}

TEST(PresetElementOutline, KeepsWhatLiesDeeperThanTheDepthWithoutItsContent) {
    // With depth 2 the root is the first level and the values of "a" and "l" the second. The
    // object "b" and the inner array are on the third, so they keep their kind but are marked cut
    // and have no content.
    const std::optional<OutlineValue> root = ReadPresetOutline(R"({"a": {"b": {"c": 1}}, "l": [[2]]})", 2);
    ASSERT_TRUE(root);
    const OutlineValue& a = Member(*root, "a").value;
    EXPECT_FALSE(a.cut);
    const OutlineValue& b = Member(a, "b").value;
    EXPECT_TRUE(b.cut);
    EXPECT_EQ(b.kind, Kind::Object);
    EXPECT_TRUE(b.members.empty());
    ASSERT_EQ(Member(*root, "l").value.elements.size(), 1U);
    EXPECT_TRUE(Member(*root, "l").value.elements[0].cut);
}

TEST(PresetElementOutline, ReadsNothingOfATextThatIsNotJson) {
    // In turn: no text, a member without a value, text after the root, and a trailing comma. The
    // result is empty for each, with no partial outline.
    for (const char* text : {"", "{\"a\": }", "{\"a\": 1} x", "[1,]"})
        EXPECT_FALSE(ReadPresetOutline(text, 8)) << text;
}

// KeptMember names the member whose value the loaded preset's tree holds,
// over the repeats a file may have: the two must never disagree.
TEST(PresetElementOutline, TheKeptMemberIsTheOneTheLoadedTreeHolds) {
    struct Case {
        std::string members;  // of the member "v", in the text of an element
        std::string expected; // the kept member's value as the text writes it; "" for none set
    };
    // The last value the tree can hold wins: null, arrays and 9223372036854775808, one past the
    // signed 64-bit range, leave an earlier value in place. 18446744073709551616 does replace
    // true, as a double, so "184" is just the leading digits that both forms share.
    const Case cases[] = {
        {R"("v": 1)", "1"},
        {R"("v": 1, "v": 2)", "2"},
        {R"("v": 1, "v": null)", "1"},
        {R"("v": null, "v": "b")", "\"b\""},
        {R"("v": 1, "v": [3])", "1"},
        {R"("v": true, "v": 9223372036854775808)", "true"},
        {R"("v": true, "v": 18446744073709551616)", "184"},
        {R"("v": "a", "v": false, "v": null)", "false"},
        {R"("v": 1.5, "v": [], "v": null)", "1.5"},
        {R"("v": null, "v": [])", ""},
    };
    for (const Case& c : cases) {
        // The id, name and container are there so that the element loads as a preset and is not
        // skipped.
        const std::string element = R"({"id": "i", "name": "n", "container": {}, )" + c.members + "}";
        const std::string text = R"({"schemaVersion": 0, "presets": [)" + element + "]}";
        std::vector<boost::intrusive_ptr<Conf::IPreset>> presets;
        const auto serializer =
            boost::dynamic_pointer_cast<Conf::PresetSerializerJson>(Conf::PresetSerializerJson::Create());
        ASSERT_TRUE(serializer);
        serializer->Load(Core::DataInputString::Create(&text), presets);
        ASSERT_EQ(presets.size(), 1U) << c.members;
        const Core::Property tree = presets[0]->GetPropertyTree();
        // The outline is read from the element alone, not from the whole list, so its offsets
        // index into `element` below.
        const std::optional<OutlineValue> outline = ReadPresetOutline(element, 8);
        ASSERT_TRUE(outline);
        const OutlineMember* kept = KeptMember(*outline, "v");
        ASSERT_NE(kept, nullptr) << c.members;
        // Compares as many characters as the expectation has, so a shortened one such as "184"
        // works as a prefix.
        EXPECT_EQ(element.substr(kept->value.offset, c.expected.size()), c.expected) << c.members;
        const auto child = tree.FindChild("v");
        // When no repeat could be set, the tree has no such child, and KeptMember still answers
        // with the last of them.
        if (c.expected.empty()) {
            EXPECT_EQ(child, tree.end()) << c.members;
            EXPECT_EQ(kept, &outline->members.back()) << c.members;
            continue;
        }
        ASSERT_NE(child, tree.end()) << c.members;
        // Renders the held value the way the file writes it. Doubles are cut to three characters
        // because to_string adds six decimals: 1.5 becomes "1.500000" and then "1.5".
        const std::string held = child->GetType() == PROPERTY_TYPE_STRING ? "\"" + child->GetString() + "\""
                                 : child->GetType() == PROPERTY_TYPE_BOOL ? (child->GetBool() ? "true" : "false")
                                 : child->GetType() == PROPERTY_TYPE_DOUBLE
                                     ? std::to_string(child->GetDouble()).substr(0, 3)
                                     : std::to_string(child->GetInt64());
        EXPECT_EQ(held, c.expected) << c.members;
    }
    // A name that does not occur at all gives null, unlike one whose values could not be set.
    EXPECT_EQ(KeptMember(*ReadPresetOutline(R"({"w": 1})", 1), "v"), nullptr);
}
