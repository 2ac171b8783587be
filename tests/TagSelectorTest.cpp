/*
 * Checks how a TagSelector filters lists of items by tag: which items it keeps, in what order, and
 * how many questions it asks to decide. CountingItem stands in for a tagged object and logs each
 * HasTag call, so the tests can compare the log as well as the output. The fixture is built anew
 * for every test, so logs start empty and the output starts with stale entries that a selection
 * must clear. The last test repeats a selection with real presets.
 */
#include "Conf/Presets/TagSelector.h"

#include <set>

#include <gtest/gtest.h>

#include "Conf/Presets/Preset.h"
#include "host/FormatKeys.h"
#include "host/RefCounted.h"

using Quorin::Conf::ITagMarkable;
using Quorin::Conf::ITagSelector;
using Quorin::Conf::TagSelector;

namespace {

// An item that records every tag it is asked about.
class CountingItem : public Quorin::RefCounted<ITagMarkable> {
public:
    // The constructor is private, so an item made through here is held by an intrusive_ptr from
    // the start.
    static boost::intrusive_ptr<CountingItem> Create(std::set<std::string> tags) {
        return boost::intrusive_ptr<CountingItem>(new CountingItem(std::move(tags)));
    }
    void AddTag(const std::string& tag) override { m_tags.insert(tag); }
    std::int32_t GetTags(std::list<std::string>& tags) const noexcept override {
        tags.assign(m_tags.begin(), m_tags.end());
        return static_cast<std::int32_t>(tags.size());
    }
    bool HasTag(const std::string& tag) const override {
        // Logged before the lookup, so a question about a tag the item lacks is recorded too.
        asked.push_back(tag);
        return m_tags.count(tag) != 0;
    }
    void RemoveTag(const std::string& tag) noexcept override { m_tags.erase(tag); }

    // Mutable because HasTag is const and still has to write the log.
    mutable std::vector<std::string> asked;

private:
    explicit CountingItem(std::set<std::string> tags) : m_tags(std::move(tags)) {}
    std::set<std::string> m_tags;
};

class TagSelectorTest : public ::testing::Test {
protected:
    const boost::intrusive_ptr<ITagSelector> selector = TagSelector::Create();
    const boost::intrusive_ptr<CountingItem> ab = CountingItem::Create({"a", "b"});
    const boost::intrusive_ptr<CountingItem> b = CountingItem::Create({"b"});
    const boost::intrusive_ptr<CountingItem> ac = CountingItem::Create({"a", "c"});
    const boost::intrusive_ptr<CountingItem> none = CountingItem::Create({});
    // `ab` appears twice to show that duplicates survive. Members are initialised in declaration
    // order, so this list must stay below the items it names.
    const ITagSelector::Items items = {ab, b, ac, none, ab};
    // Starts with two leftovers, so a selection that appended instead of replacing would be
    // noticed.
    ITagSelector::Items output = {none, none};
};

} // namespace

TEST_F(TagSelectorTest, SingleTagSelectionsKeepInputOrderAndDuplicates) {
    selector->SelectItemsWithTag("a", items, output);
    EXPECT_EQ(output, (ITagSelector::Items{ab, ac, ab}));
    selector->SelectItemsWithoutTag("a", items, output);
    EXPECT_EQ(output, (ITagSelector::Items{b, none}));
    // Tags are compared case-sensitively: no item has "A", though two have "a".
    selector->SelectItemsWithTag("A", items, output);
    EXPECT_TRUE(output.empty());
    selector->SelectItemsWithTag("", items, output);
    EXPECT_TRUE(output.empty());
    // One question per selection, four in all, including the one for the empty tag.
    EXPECT_EQ(none->asked, (std::vector<std::string>{"a", "a", "A", ""}));
}

TEST_F(TagSelectorTest, ListSelections) {
    selector->SelectItemsWithTags({"a", "b"}, items, output);
    EXPECT_EQ(output, (ITagSelector::Items{ab, ab}));
    // An item is kept when it has none of the tags: `ab` and `b` fall to "b", `ac` to "c".
    selector->SelectItemsWithoutTags({"c", "b"}, items, output);
    EXPECT_EQ(output, (ITagSelector::Items{none}));
    selector->SelectItemsWithTags({"a", "a"}, items, output);
    EXPECT_EQ(output, (ITagSelector::Items{ab, ac, ab}));
}

TEST_F(TagSelectorTest, AnItemWithSomeTagsOfTheListIsDroppedByBoth) {
    // `ac` has two of the three tags: not all, so this call drops it, and not none, so the next
    // one does as well.
    selector->SelectItemsWithTags({"a", "c", "x"}, {ac}, output);
    EXPECT_TRUE(output.empty());
    selector->SelectItemsWithoutTags({"a", "c", "x"}, {ac}, output);
    EXPECT_TRUE(output.empty());
}

TEST_F(TagSelectorTest, ListSelectionsAskOnlyUntilTheAnswerIsKnown) {
    const auto hasAC = CountingItem::Create({"a", "c"});
    selector->SelectItemsWithTags({"a", "b", "c"}, {hasAC}, output);
    // The missing "b" settles it, so "c" is not asked. Below, finding "b" ends the opposite
    // selection equally early.
    EXPECT_EQ(hasAC->asked, (std::vector<std::string>{"a", "b"}));
    const auto hasB = CountingItem::Create({"b"});
    selector->SelectItemsWithoutTags({"a", "b", "c"}, {hasB}, output);
    EXPECT_EQ(hasB->asked, (std::vector<std::string>{"a", "b"}));
    const auto hasAll = CountingItem::Create({"a", "b", "c"});
    selector->SelectItemsWithTags({"a", "b", "c"}, {hasAll}, output);
    EXPECT_EQ(hasAll->asked, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TagSelectorTest, EmptyTagListsCopyTheInputWithoutAsking) {
    // The null entry must come through untouched; asking it for a tag would dereference a null
    // pointer.
    const ITagSelector::Items withNull = {ab, nullptr, b};
    selector->SelectItemsWithTags({}, withNull, output);
    EXPECT_EQ(output, withNull);
    selector->SelectItemsWithoutTags({}, withNull, output);
    EXPECT_EQ(output, withNull);
    EXPECT_TRUE(ab->asked.empty());
}

TEST_F(TagSelectorTest, OutputIsEmptiedFirstAndDropsItsReferences) {
    const int before = none->GetRefCount();
    selector->SelectItemsWithTag("a", {}, output);
    EXPECT_TRUE(output.empty());
    // The two references held by the old output are gone, while those of the fixture and its item
    // list remain.
    EXPECT_EQ(none->GetRefCount(), before - 2);

    ITagSelector::Items same = items;
    // With one list as both input and output, reading first would have given `ab`, `ac`, `ab`.
    selector->SelectItemsWithTag("a", same, same);
    EXPECT_TRUE(same.empty()) << "the input is emptied before it is read";
}

TEST_F(TagSelectorTest, SelectsPresetsByTheirTags) {
    EXPECT_EQ(selector->GetRefCount(), 1);
    Quorin::Core::Property tree("root");
    tree.SetChild(Quorin::Conf::IFormatFile::TAG_CONTAINER);
    tree.SetChildT<std::string>(Quorin::Conf::IPreset::KEY_NAME, "n");
    tree.SetChildT<std::string>(Quorin::Conf::IPreset::KEY_ID, "i");
    // A tag is the name of a child below "tags"; the child needs no value.
    tree.SetChild("tags").SetChild("web");
    const auto web = Quorin::Conf::Preset::Create(tree);
    const auto plain = web->Clone();
    // The clone is put first, yet only `web` is selected, so the clone does not answer to the
    // original's tag.
    selector->SelectItemsWithTag("web", {plain, web}, output);
    EXPECT_EQ(output, (ITagSelector::Items{web}));
}
