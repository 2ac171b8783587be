/*
 * Checks a preset's identity, its tags and its hold on the tree it was made from. Create accepts a
 * property tree that is empty or has container, name and id children. Name, id and base id live in
 * that tree, while tags are taken out of it at creation, kept apart, and put back as one tags
 * child on export. An exported tree therefore recreates the preset with its tags, but a clone has
 * none. Other tests cover reference counts and calls that must fail without changing anything.
 */
#include "Conf/Presets/Preset.h"

#include <algorithm>

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include "PresetFixtures.h"
#include "TestSupport.h"

using namespace Quorin;
using Conf::IFormatFile;
using Conf::IPreset;
using Conf::Preset;
using Conf::PresetBadStructure;
using Core::Property;
using QuorinTest::PresetTree;

namespace {

// The text lists the three required keys together, so it is the same whichever of them is absent.
const std::string kMissingKeysText = "One or more required tags from (containernameid) not found in initial Property";
// An id derived from a name is "user_" followed by 32 hex digits, 37 characters in all.
const std::string kEmptyNameId = "user_D41D8CD98F00B204E9800998ECF8427E";
const std::string kAbcId = "user_900150983CD24FB0D6963F7D28E17F72";

std::list<std::string> TagsOf(const IPreset& preset) {
    std::list<std::string> tags;
    preset.GetTags(tags);
    return tags;
}

std::list<std::string> ChildNames(const Property& node) {
    std::list<std::string> names;
    for (const Property& child : node)
        names.push_back(child.GetName());
    return names;
}

Property TreeWithTags(std::initializer_list<const char*> tags) {
    Property tree = PresetTree();
    Property& node = tree.SetChild("tags");
    // CreateChildT appends even when the name is taken, which lets a test pass repeated tags. The
    // value true carries no meaning; only the child's name counts.
    for (const char* tag : tags)
        node.CreateChildT<bool>(tag, true);
    return tree;
}

} // namespace

TEST(Preset, CreateRefusesATreeLackingARequiredChild) {
    for (const std::string& key : {IFormatFile::TAG_CONTAINER, IPreset::KEY_NAME, IPreset::KEY_ID}) {
        Property tree = PresetTree();
        tree.RemoveChild(key);
        EXPECT_RAISES_RECORD(Preset::Create(tree), PresetBadStructure, PresetBadStructure::KeysNotFoundInfo,
                             kMissingKeysText)
            << "without " << key;
    }
    // A root with a name but no children does not count as empty, so the required keys are still
    // demanded. A root with an empty name and no children is accepted.
    EXPECT_RAISES_RECORD(Preset::Create(Property("named-but-childless")), PresetBadStructure,
                         PresetBadStructure::KeysNotFoundInfo, kMissingKeysText);
    Property onlyPresence("root");
    onlyPresence.SetChildT<long long>(IFormatFile::TAG_CONTAINER, 1);
    onlyPresence.SetChildT<bool>(IPreset::KEY_NAME, false);
    onlyPresence.SetChild(IPreset::KEY_ID);
    EXPECT_NO_THROW(Preset::Create(onlyPresence)) << "types and values of the three play no part";
}

TEST(Preset, EmptyTreesGiveAnEmptyContainerAndTheIdOfTheEmptyName) {
    for (const Property& empty : {Property(), Property("")}) {
        const auto preset = Preset::Create(empty);
        EXPECT_EQ(preset->GetRefCount(), 1);
        EXPECT_EQ(preset->GetName(), "");
        EXPECT_EQ(preset->GetId(), kEmptyNameId);
        EXPECT_EQ(preset->GetBaseId(), "");
        EXPECT_EQ(preset->GetContainer().GetType(), PROPERTY_TYPE_NODE);
        EXPECT_EQ(preset->GetContainer().Count(), 0);
        EXPECT_EQ(preset->GetStreamCount(), 0u);
    }
}

TEST(Preset, SetNameStoresTheNameAndDerivesTheIdFromItsPreparedForm) {
    const auto preset = Preset::Create(PresetTree());
    // The name is stored as given, spaces included. Only the id works on a prepared copy, trimmed
    // and lowercased: "  ABC " becomes "abc", so the variants below share one id.
    preset->SetName("  ABC ");
    EXPECT_EQ(preset->GetName(), "  ABC ");
    EXPECT_EQ(preset->GetId(), kAbcId);
    for (const char* same : {"abc", "ABC\t", "\n abc\r\f\v"}) {
        preset->SetName(same);
        EXPECT_EQ(preset->GetId(), kAbcId) << '"' << same << '"';
    }
    preset->SetName("");
    EXPECT_EQ(preset->GetId(), kEmptyNameId);
    // Bytes outside ASCII must pass through the preparation. Only the length is checked: 5 for the
    // prefix plus 32 digits.
    preset->SetName("A\xC3\x84");
    EXPECT_EQ(preset->GetId().size(), 37u);
}

TEST(Preset, OnlyTheFirstRenameSetsTheBaseId) {
    const auto preset = Preset::Create(PresetTree("original_id"));
    EXPECT_EQ(preset->GetBaseId(), "");
    // The first rename saves the outgoing id as the base id before deriving a new one. Later
    // renames find a base id present and leave it, so it keeps pointing at original_id.
    preset->SetName("first");
    EXPECT_EQ(preset->GetBaseId(), "original_id");
    preset->SetName("second");
    EXPECT_EQ(preset->GetBaseId(), "original_id");

    Property based = PresetTree("x");
    based.SetChildT<std::string>(IPreset::KEY_BASE_ID, "kept");
    const auto derived = Preset::Create(based);
    derived->SetName("renamed");
    EXPECT_EQ(derived->GetBaseId(), "kept");
}

TEST(Preset, SetIdAndSetBaseIdChangeOnlyTheirOwnChild) {
    const auto preset = Preset::Create(PresetTree("a", "Name"));
    // Unlike SetName, SetId records no base id.
    preset->SetId("b");
    EXPECT_EQ(preset->GetId(), "b");
    EXPECT_EQ(preset->GetBaseId(), "");
    EXPECT_EQ(preset->GetName(), "Name");
    preset->SetBaseId("base");
    EXPECT_EQ(preset->GetBaseId(), "base");
    EXPECT_EQ(preset->GetId(), "b");
}

TEST(Preset, TagsComeFromTheTagsChildInOrderWithoutRepeats) {
    const auto preset = Preset::Create(TreeWithTags({"b", "a", "b"}));
    EXPECT_EQ(TagsOf(*preset), (std::list<std::string>{"b", "a"}));
    const Property exported = preset->GetPropertyTree();
    EXPECT_EQ(ChildNames(exported["tags"]), (std::list<std::string>{"b", "a"}));
    for (const Property& tag : exported["tags"])
        EXPECT_EQ(tag.GetType(), PROPERTY_TYPE_NODE) << "tag children carry no value";
    // Clone works from the stored tree, so an empty result shows that creation removed the tags
    // child from it.
    EXPECT_TRUE(TagsOf(*preset->Clone()).empty()) << "the stored tree keeps no tags child";
}

TEST(Preset, ManyTagsComeWithoutRepeatsToo) {
    Property tree = PresetTree();
    Property& tags = tree.SetChild("tags");
    std::list<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        expected.push_back("t" + std::to_string(i));
        tags.CreateChildT<bool>(expected.back(), true);
    }
    // Adds the forty names again in reverse. The first occurrence fixes a tag's place, so the
    // expected order stays t0 to t39.
    for (int i = 39; i >= 0; --i)
        tags.CreateChildT<bool>("t" + std::to_string(i), true);
    EXPECT_EQ(TagsOf(*Preset::Create(tree)), expected);
}

TEST(Preset, AnEmptyTagsChildIsRemovedAndExportAlwaysHasOne) {
    const auto preset = Preset::Create(TreeWithTags({}));
    EXPECT_TRUE(TagsOf(*preset).empty());
    const Property exported = preset->GetPropertyTree();
    ASSERT_TRUE(exported.ChildExists("tags"));
    EXPECT_EQ(exported["tags"].Count(), 0);
    EXPECT_EQ(exported.Count(), PresetTree().Count() + 1);
}

TEST(Preset, TagEditing) {
    const auto preset = Preset::Create(PresetTree());
    for (const char* tag : {"X", "Y", "Z", "X"})
        preset->AddTag(tag);
    EXPECT_EQ(TagsOf(*preset), (std::list<std::string>{"X", "Y", "Z"}));
    EXPECT_TRUE(preset->HasTag("X"));
    // Tags are compared exactly, with no trimming or case folding, unlike the name when an id is
    // derived from it.
    EXPECT_FALSE(preset->HasTag("x"));
    EXPECT_FALSE(preset->HasTag("X "));
    preset->RemoveTag("absent");
    preset->RemoveTag("Y");
    EXPECT_EQ(TagsOf(*preset), (std::list<std::string>{"X", "Z"}));

    // Filled beforehand to show that GetTags replaces the list and returns the number of tags,
    // here 2.
    std::list<std::string> tags = {"old1", "old2", "old3"};
    EXPECT_EQ(preset->GetTags(tags), 2);
    EXPECT_EQ(tags, (std::list<std::string>{"X", "Z"}));
}

// Tags of any bytes and length, among them one that begins another, a
// length that takes two and three bytes to write, and an empty one.
TEST(Preset, TagsOfAnyBytesAndLengthAreKeptApart) {
    // The sizes sit on the edges of a length written seven bits to a byte: 127 is the last to fit
    // one byte, 128 the first to need two, and 16384 the first to need three. Strings with a zero
    // byte are given an explicit length, as construction from a plain literal would stop at that
    // byte.
    const std::list<std::string> tags = {
        "ab",
        "abc",
        "",
        std::string("\0", 1),
        std::string(127, 'x'),
        std::string(128, 'x'),
        std::string(16384, 'y'),
        std::string("a\0b", 3),
        "a",
    };
    const auto preset = Preset::Create(PresetTree());
    for (const std::string& tag : tags)
        preset->AddTag(tag);
    for (const std::string& tag : tags)
        preset->AddTag(tag);
    EXPECT_EQ(TagsOf(*preset), tags);
    for (const std::string& tag : tags)
        EXPECT_TRUE(preset->HasTag(tag)) << tag.size();
    // Each of these is close to a stored tag: the end of "ab", one byte longer than the 128, and
    // the start of "a\0b". A search that matched only part of an entry would report them.
    for (const std::string& absent : {std::string("b"), std::string(129, 'x'), std::string("a\0", 2)})
        EXPECT_FALSE(preset->HasTag(absent)) << absent.size();
    EXPECT_EQ(TagsOf(*Preset::Create(preset->GetPropertyTree())), tags);

    std::list<std::string> left = tags;
    // Removing "ab" must leave "abc", and removing "a" must leave "a\0b". The list is compared
    // after each step, so damage to a neighbour shows at once.
    for (const std::string& tag : {std::string(128, 'x'), std::string("ab"), std::string("a")}) {
        preset->RemoveTag(tag);
        left.remove(tag);
        EXPECT_EQ(TagsOf(*preset), left) << "after removing a tag of " << tag.size() << " bytes";
    }
}

TEST(Preset, ExportedTreeRecreatesTheSamePreset) {
    Property tree = TreeWithTags({"t1", "t2"});
    tree.SetChildT<double>("quality", 0.25);
    const auto preset = Preset::Create(tree);
    const auto again = Preset::Create(preset->GetPropertyTree());
    EXPECT_EQ(again->GetPropertyTree(), preset->GetPropertyTree());
    EXPECT_EQ(TagsOf(*again), TagsOf(*preset));
}

TEST(Preset, CloneKeepsTheTreeAndDropsTheTags) {
    Property tree = TreeWithTags({"t"});
    tree.SetChildT<std::string>(IPreset::KEY_BASE_ID, "base");
    const auto preset = Preset::Create(tree);
    const auto clone = preset->Clone();
    EXPECT_NE(clone.get(), preset.get());
    EXPECT_EQ(clone->GetId(), preset->GetId());
    EXPECT_EQ(clone->GetName(), preset->GetName());
    EXPECT_EQ(clone->GetBaseId(), "base");
    EXPECT_TRUE(TagsOf(*clone).empty());
    EXPECT_EQ(clone->GetRefCount(), 1);

    Property incomplete = PresetTree();
    incomplete.RemoveChild(IPreset::KEY_ID);
    // The constructor does not check for required children, so an incomplete preset can exist.
    // Clone does check, and raises.
    const boost::intrusive_ptr<IPreset> unchecked(new Preset(incomplete));
    EXPECT_THROW(unchecked->Clone(), PresetBadStructure);
}

TEST(Preset, ChangingTheCallersTreeLeavesThePresetAlone) {
    Property tree = PresetTree("id", "before");
    const auto preset = Preset::Create(tree);
    tree.SetChildT<std::string>(IPreset::KEY_NAME, "after");
    EXPECT_EQ(preset->GetName(), "before");
}

TEST(Preset, CountingStartsAtOneHandle) {
    const auto preset = Preset::Create(PresetTree());
    EXPECT_EQ(preset->GetRefCount(), 1);
    // The manual AddRef is paired with a Release, so the handle still owns the one remaining count
    // when it goes out of scope.
    EXPECT_EQ(preset->AddRef(), 2);
    EXPECT_EQ(preset->Release(), 1);
    const boost::intrusive_ptr<IPreset> second = preset;
    EXPECT_EQ(preset->GetRefCount(), 2);
}

TEST(Preset, SetIdOnAValueRootRaisesAndChangesNothing) {
    // A root that holds a value cannot take children. Both setters need to store one, and export
    // needs to add the tags child, so all three raise.
    const boost::intrusive_ptr<IPreset> preset(new Preset(Property("root", "just a value")));
    EXPECT_THROW(preset->SetId("x"), Core::MethodIsNotApplicable);
    EXPECT_THROW(preset->SetName("x"), Core::MethodIsNotApplicable);
    EXPECT_THROW(preset->GetPropertyTree(), Core::MethodIsNotApplicable) << "a value root cannot take tags";
}

TEST(Preset, AFailedSetNameChangesNothing) {
    Property tree = PresetTree();
    tree.RemoveChild(IPreset::KEY_ID);
    // Create looks only at the presence of the id, so this tree passes. SetName then has to read
    // the old id as a string for the base id, and that raises. The read must come before any
    // write, or the new name would remain beside the old id.
    tree.SetChild(IPreset::KEY_ID).SetChildT<long long>("not", 1); // an id that is no string
    const auto preset = Preset::Create(tree);
    const Property before = preset->GetPropertyTree();
    EXPECT_THROW(preset->SetName("New"), Core::MethodIsNotApplicable);
    EXPECT_EQ(preset->GetName(), "Preset One");
    EXPECT_TRUE(preset->GetPropertyTree() == before);
}

// The record names the method the preset called on the child, as a host
// that reads the tree itself would call it.
TEST(Preset, IdentityOfANumberNamesGetString) {
    Property tree = PresetTree();
    for (const std::string& key : {IPreset::KEY_ID, IPreset::KEY_NAME, IPreset::KEY_BASE_ID})
        tree.SetChildT<long long>(key, 7);
    const auto preset = Preset::Create(tree);
    using Core::MethodIsNotApplicable;
    using Core::PropertyException;
    EXPECT_RAISES_RECORD(preset->GetId(), MethodIsNotApplicable, PropertyException::MethodNameInfo, "GetString");
    EXPECT_RAISES_RECORD(preset->GetName(), MethodIsNotApplicable, PropertyException::MethodNameInfo, "GetString");
    EXPECT_RAISES_RECORD(preset->GetBaseId(), MethodIsNotApplicable, PropertyException::MethodNameInfo, "GetString");
    // With no base id in the tree, SetName has to fetch the old id to save it, and so meets the
    // number.
    tree.RemoveChild(IPreset::KEY_BASE_ID);
    EXPECT_RAISES_RECORD(Preset::Create(tree)->SetName("n"), MethodIsNotApplicable, PropertyException::MethodNameInfo,
                         "GetString");
}

TEST(Preset, EveryTagsChildIsTakenSoThatExportsStillWork) {
    Property tree = TreeWithTags({"a", "b"});
    // The tree now has a string child between two nodes of the same name. The string yields no
    // tags, and the nodes are merged in order: a and b, then c, with the second a ignored. No tags
    // child may stay in the stored tree, or the export would show more than one.
    tree.CreateChildT<std::string>("tags", "a string in the way");
    Property& third = tree.Add(Property("tags"));
    third.SetChild("c");
    third.SetChild("a");
    const auto preset = Preset::Create(tree);
    preset->AddTag("hello");
    EXPECT_EQ(TagsOf(*preset), (std::list<std::string>{"a", "b", "c", "hello"}));
    const Property exported = preset->GetPropertyTree();
    EXPECT_EQ(ChildNames(exported["tags"]), (std::list<std::string>{"a", "b", "c", "hello"}));
    EXPECT_EQ(std::count_if(exported.begin(), exported.end(), [](const Property& p) { return p.GetName() == "tags"; }),
              1);
}

TEST(Preset, CreateCopiesAndExportsATreeDeeperThanTheStackWouldFollow) {
    Property tree = PresetTree();
    Property* node = &tree[IFormatFile::TAG_CONTAINER];
    // Builds a chain a million levels deep by moving the pointer to each new child. Copying,
    // comparing, exporting and destroying such a tree must not use one call frame per level, as
    // that would exhaust an ordinary stack.
    for (int i = 0; i < 1000000; ++i)
        node = &node->SetChild("a");
    const auto preset = Preset::Create(tree);
    EXPECT_TRUE(preset->GetContainer() == tree[IFormatFile::TAG_CONTAINER]);
    const Property exported = preset->GetPropertyTree();
    EXPECT_EQ(exported.Count(), tree.Count() + 1);
}
