/*
 * Checks the functions that select presets by tag against the TagSelector, which selects items by
 * the same tags. Tagged builds presets with chosen tags, and Pointers reduces both kinds of result
 * to raw pointers, so that a comparison covers identity, order and repeats at once. RefusingPreset
 * throws from HasTag to show what the output holds when a selection stops half way. The later
 * tests pin down that the output is cleared before the input is read, partly through reference
 * counts.
 */
#include "Conf/Presets/PresetSelection.h"

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/TagSelector.h"
#include "PresetFixtures.h"

using Quorin::Conf::IPreset;
using Quorin::Conf::ITagSelector;
using Quorin::Conf::Preset;

namespace {

using Presets = std::vector<boost::intrusive_ptr<IPreset>>;

boost::intrusive_ptr<IPreset> Tagged(const std::string& id, std::initializer_list<const char*> tags) {
    auto preset = Preset::Create(QuorinTest::PresetTree(id));
    for (const char* tag : tags)
        preset->AddTag(tag);
    return preset;
}

// A preset whose HasTag refuses one tag.
class RefusingPreset : public Preset {
public:
    explicit RefusingPreset(const std::string& refused)
        : Preset(QuorinTest::PresetTree("refusing")), m_refused(refused) {}
    bool HasTag(const std::string& tag) const override {
        if (tag == m_refused)
            throw std::runtime_error("refused");
        return Preset::HasTag(tag);
    }

private:
    std::string m_refused;
};

// Both overloads return the same vector type, which lets typed and untyped results be compared
// directly. The pointers own nothing, so the presets have to outlive the returned vector.
std::vector<const Quorin::Conf::ITagMarkable*> Pointers(const Presets& presets) {
    std::vector<const Quorin::Conf::ITagMarkable*> pointers;
    for (const auto& preset : presets)
        pointers.push_back(preset.get());
    return pointers;
}

std::vector<const Quorin::Conf::ITagMarkable*> Pointers(const ITagSelector::Items& items) {
    std::vector<const Quorin::Conf::ITagMarkable*> pointers;
    for (const auto& item : items)
        pointers.push_back(item.get());
    return pointers;
}

} // namespace

// Each typed selection gives back, as presets, what the selector gives as items.
TEST(PresetSelection, SelectsWhatTheTagSelectorSelects) {
    const auto ab = Tagged("ab", {"a", "b"}), b = Tagged("b", {"b"}), ac = Tagged("ac", {"a", "c"}),
               none = Tagged("none", {});
    // ab stands in the input twice, so a selection that dropped repeats would show, and none has
    // no tags, so it belongs in the "without" results.
    const Presets input = {ab, b, ac, none, ab};
    const ITagSelector::Items items(input.begin(), input.end());
    const auto selector = Quorin::Conf::TagSelector::Create();
    using List = std::list<std::string>;
    using Typed = std::function<void(const Presets&, Presets&)>;
    using Untyped = std::function<void(const ITagSelector::Items&, ITagSelector::Items&)>;
    const struct {
        const char* name;
        Typed typed;
        Untyped untyped;
    } cases[] = {
        {"with a", [](auto& in, auto& out) { SelectPresetsWithTag("a", in, out); },
         [&](auto& in, auto& out) { selector->SelectItemsWithTag("a", in, out); }},
        {"without a", [](auto& in, auto& out) { SelectPresetsWithoutTag("a", in, out); },
         [&](auto& in, auto& out) { selector->SelectItemsWithoutTag("a", in, out); }},
        {"with A", [](auto& in, auto& out) { SelectPresetsWithTag("A", in, out); },
         [&](auto& in, auto& out) { selector->SelectItemsWithTag("A", in, out); }},
        {"with a, b",
         [](auto& in, auto& out) {
             SelectPresetsWithTags(List{"a", "b"}, in, out);
         },
         [&](auto& in, auto& out) {
             selector->SelectItemsWithTags(List{"a", "b"}, in, out);
         }},
        {"without b, c",
         [](auto& in, auto& out) {
             SelectPresetsWithoutTags(List{"b", "c"}, in, out);
         },
         [&](auto& in, auto& out) {
             selector->SelectItemsWithoutTags(List{"b", "c"}, in, out);
         }},
        {"with none", [](auto& in, auto& out) { SelectPresetsWithTags(List{}, in, out); },
         [&](auto& in, auto& out) { selector->SelectItemsWithTags(List{}, in, out); }},
    };
    for (const auto& c : cases) {
        // The typed output starts with a leftover handle while the untyped one starts empty: a
        // selection that appended to its output instead of replacing it would differ in "with a".
        Presets typed = {none};
        ITagSelector::Items untyped;
        c.typed(input, typed);
        c.untyped(items, untyped);
        EXPECT_EQ(Pointers(typed), Pointers(untyped)) << c.name;
    }
    Presets typed;
    SelectPresetsWithTag("a", input, typed);
    EXPECT_EQ(typed, (Presets{ab, ac, ab})) << "the very handles of the input, duplicates kept";
}

TEST(PresetSelection, OutputIsEmptiedBeforeTheInputIsRead) {
    const auto a = Tagged("a", {"a"});
    Presets both = {a, a};
    // Input and output are one vector here. Clearing the output therefore empties the input too,
    // nothing is left to select, and the count of a falls from 3 to the 1 held by the local
    // handle.
    SelectPresetsWithTag("a", both, both);
    EXPECT_TRUE(both.empty());
    EXPECT_EQ(a->GetRefCount(), 1);

    // No tag asked about: a null handle is copied like any other.
    const Presets withNull = {a, nullptr};
    Presets output;
    SelectPresetsWithoutTags({}, withNull, output);
    EXPECT_EQ(output, withNull);
}

TEST(PresetSelection, ARaiseFromHasTagKeepsWhatWasSelectedBefore) {
    const auto first = Tagged("first", {"a"}), last = Tagged("last", {"a"});
    const boost::intrusive_ptr<IPreset> refusing(new RefusingPreset("a"));
    const Presets input = {first, refusing, last};
    // The old handle to last must be gone afterwards, which shows the clearing, and last must not
    // come back, since the raise at refusing ends the selection before it is reached.
    Presets output = {last};
    EXPECT_THROW(SelectPresetsWithTag("a", input, output), std::runtime_error);
    EXPECT_EQ(output, (Presets{first}));
    EXPECT_EQ(last->GetRefCount(), 2) << "held by the input and this test only";
}
