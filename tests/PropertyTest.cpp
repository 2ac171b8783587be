/*
 * Pins down how a Property tree behaves: typed values, named children in insertion order, lookups,
 * copies, moves and removal. A node carries a number for its kind, 0 for empty, 1 to 5 for values
 * and 6 for a node that holds children, and the tests use it to see what an operation turned a
 * node into. Several cases hold pointers to children while siblings come and go, since a child
 * must keep its address while it exists. Others build wide, very deep or multi-threaded trees to
 * exercise lookup, stack use and memory release.
 */
#include "Core/Interfaces/Property.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TestSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORIN_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUORIN_TEST_ASAN)
#include <sanitizer/allocator_interface.h>
#endif

using Quorin::Core::MethodIsNotApplicable;
using Quorin::Core::Property;
using Quorin::Core::PropertyException;
using Ratio = boost::rational<long long>;

namespace {

// The bytes the process holds from the heap now.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(QUORIN_TEST_ASAN)
    // The sanitizer puts its own allocator in place of malloc, so glibc's figures would not follow
    // the allocations made here.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // glibc counts blocks that it maps straight from the system in hblkhd and not in uordblks, so
    // large allocations show up only in the sum.
    return info.uordblks + info.hblkhd;
#endif
}

// Children's names in order.
std::vector<std::string> Names(const Property& node) {
    std::vector<std::string> names;
    for (const Property& child : node)
        names.push_back(child.GetName());
    return names;
}

} // namespace

TEST(Property, ConstructorsGiveTheTypes) {
    EXPECT_EQ(Property().GetType(), 0);
    EXPECT_EQ(Property("n").GetType(), 6);
    EXPECT_EQ(Property("n", true).GetType(), 1);
    EXPECT_EQ(Property("n", 5LL).GetType(), 2);
    EXPECT_EQ(Property("n", 0.5).GetType(), 3);
    // A string literal converts to bool by a built-in conversion, which beats the one to
    // std::string; type 4 shows that the text still arrives as text and not as type 1.
    EXPECT_EQ(Property("n", "text").GetType(), 4);
    EXPECT_EQ(Property("n", Ratio(1, 2)).GetType(), 5);
}

TEST(Property, SetChildTReplacesInPlaceOrAppends) {
    Property root("root");
    root.SetChildT<std::string>("a", "1");
    root.SetChildT<long long>("b", 2);
    root.SetChildT<std::string>("c", "3");
    Property& replaced = root.SetChildT<double>("b", 2.5);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"a", "b", "c"}));
    // The replaced child is still the second one, and the returned reference is to the node in the
    // tree, not to a copy of it.
    EXPECT_EQ(&replaced, &root[1ul]);
    EXPECT_EQ(root["b"].GetType(), 3);
    EXPECT_EQ(root["b"].GetDouble(), 2.5);
}

TEST(Property, SetChildTChangesOnlyTheFirstOfDuplicates) {
    Property root("root");
    // Duplicates have to be made with CreateChildT; a second SetChildT would find the first x and
    // replace its value.
    root.CreateChildT<long long>("x", 1);
    root.CreateChildT<long long>("x", 2);
    root.SetChildT<long long>("x", 3);
    ASSERT_EQ(root.Count(), 2);
    // The ul suffix marks an index. A plain 0 is also a null pointer constant, so it could be
    // taken for a name as well.
    EXPECT_EQ(root[0ul].GetInt64(), 3);
    EXPECT_EQ(root[1ul].GetInt64(), 2);
}

TEST(Property, CreateChildTAlwaysAppends) {
    Property root("root");
    root.CreateChildT<bool>("flag", true);
    Property& second = root.CreateChildT<Ratio>("flag", Ratio(30000, 1001));
    EXPECT_EQ(Names(root), (std::vector<std::string>{"flag", "flag"}));
    EXPECT_EQ(&second, &root[1ul]);
    // A lookup by name stops at the first match, so it finds the bool and not the ratio appended
    // after it under the same name.
    EXPECT_EQ(root["flag"].GetBool(), true);
    EXPECT_EQ(second.GetRatio(), Ratio(30000, 1001));
}

TEST(Property, SetChildTAndCreateChildTRefuseNodesNotOfType6) {
    // The first of these has type 0. SetChild would turn such a node into type 6, but SetChildT
    // and CreateChildT refuse it just as they refuse a node with a value.
    for (Property node : {Property(), Property("v", "text"), Property("v", 1LL)}) {
        EXPECT_THROW(node.SetChildT<std::string>("a", "b"), MethodIsNotApplicable);
        EXPECT_THROW(node.CreateChildT<long long>("a", 1), MethodIsNotApplicable);
        EXPECT_EQ(node.Count(), 0);
    }
}

// The setters that take a name as a view (a parser's keys, held in its
// text) build the same trees as SetChild and SetChildT, and refuse the same.
TEST(Property, SettersTakingAViewOfTheNameMatchSetChildAndSetChildT) {
    // The names lie end to end with no terminator between them: x at 0, b at 1, flag at 2, num at
    // 6, real at 9 and rate at 13. A setter that read past the view's size would make a child
    // called "numrealrate" instead of "num".
    const std::string text = "xbflagnumrealrate";
    const auto view = [&](std::size_t at, std::size_t size) { return std::string_view(text).substr(at, size); };
    Property byView("root");
    byView.SetChildValue(view(0, 1), "1");
    byView.SetChild(view(1, 1)).SetChildValue(view(0, 1), std::string("a text longer than fits in a node"));
    byView.SetChildValue(view(2, 4), true);
    byView.SetChildValue(view(6, 3), 7LL);
    byView.SetChildValue(view(9, 4), 2.5);
    byView.SetChildValue(view(13, 4), Ratio(30000, 1001));
    byView.SetChildValue(view(6, 3), 8LL); // replaces in place
    byView.SetChild(view(1, 1));           // finds the node made before
    // A value held as a view, short and long, new and replacing.
    const std::string_view longText = "a view longer than fits in a node";
    // view(2, 1) is the "f" of flag, so b gains a second child f beside its x. The next two lines
    // then replace the values of both x nodes, one with a short text and one with a long one.
    byView.SetChild(view(1, 1)).SetChildValue(view(2, 1), longText);
    byView.SetChildValue(view(0, 1), view(2, 4));
    byView["b"].SetChildValue(view(0, 1), longText);
    Property byText("root");
    byText.SetChildT<std::string>("x", "flag");
    byText.SetChild("b").SetChildT<std::string>("x", std::string(longText));
    byText["b"].SetChildT<std::string>("f", std::string(longText));
    byText.SetChildT<bool>("flag", true);
    byText.SetChildT<long long>("num", 8);
    byText.SetChildT<double>("real", 2.5);
    byText.SetChildT<Ratio>("rate", Ratio(30000, 1001));
    // Equality covers values and nested children, and the names are listed again below so that a
    // difference in order is easy to read from the failure.
    EXPECT_EQ(byView, byText);
    EXPECT_EQ(Names(byView), (std::vector<std::string>{"x", "b", "flag", "num", "real", "rate"}));

    Property value("v", 1LL);
    // The record carries the name SetChildT although SetChildValue was called, for a bool and for
    // a view alike. Code that reads MethodNameInfo sees one name for both setters.
    EXPECT_RAISES_RECORD(value.SetChildValue(view(0, 1), false), MethodIsNotApplicable,
                         PropertyException::MethodNameInfo, "SetChildT");
    EXPECT_RAISES_RECORD(value.SetChildValue(view(0, 1), view(0, 1)), MethodIsNotApplicable,
                         PropertyException::MethodNameInfo, "SetChildT");
    EXPECT_THROW(value.SetChild(view(0, 1)), MethodIsNotApplicable);
    EXPECT_EQ(value.Count(), 0);
    Property empty;
    // An empty node is not refused here: SetChild makes it a node of type 6, while the same call
    // on the integer above raises.
    empty.SetChild(view(0, 1));
    EXPECT_EQ(empty.GetType(), 6);
}

TEST(Property, MissingAndWrongLookupsAreDefined) {
    const Property root("root", "value");
    // The const lookup by name does not raise, even though this root holds text and can have no
    // children. It gives an empty node of type 0, on which further lookups give the same again, so
    // a chain of names can be read without checks.
    const Property& missing = root["nothing"];
    EXPECT_EQ(missing.GetType(), 0);
    EXPECT_EQ(missing.GetString(), "");
    EXPECT_EQ(missing["deeper"]["still"].GetString(), "");
    const Property other("other");
    EXPECT_EQ(&missing, &other["x"]) << "one shared empty node";

    // Lookup by index is strict where lookup by name is lenient: there is no child 0 under a
    // value, so this raises instead of giving the shared empty node.
    EXPECT_RAISES_RECORD((void)root[0ul], MethodIsNotApplicable, PropertyException::MethodNameInfo, "operator[]");
    Property branch("branch");
    branch.SetChild("only");
    // The one child has index 0, so 1 is the first index out of range.
    EXPECT_THROW((void)branch[1ul], MethodIsNotApplicable);
    EXPECT_THROW(branch.RemoveChild(5ul), MethodIsNotApplicable);
    EXPECT_EQ(branch.Count(), 1);
}

TEST(Property, ValueReadsOfTheWrongKindRaise) {
    const Property text("t", "abc");
    const Property number("n", 7LL);
    const Property real("d", 1.5);
    const Property node("node");
    const Property empty;
    EXPECT_RAISES_RECORD(text.GetInt64(), MethodIsNotApplicable, PropertyException::MethodNameInfo, "GetInt64");
    // The record names the node that was read, which tells a caller which of many values had the
    // wrong kind.
    EXPECT_RAISES_RECORD(real.GetString(), MethodIsNotApplicable, PropertyException::PropertyNameInfo, "d");
    EXPECT_THROW(number.GetRatio(), MethodIsNotApplicable);
    // An integer is not widened to a double on reading; the stored type and the getter must match.
    EXPECT_THROW(number.GetDouble(), MethodIsNotApplicable);
    EXPECT_THROW(node.GetString(), MethodIsNotApplicable);
    // An empty node reads as "" through GetString but has no integer to give, so the numeric
    // getter raises.
    EXPECT_THROW(empty.GetInt64(), MethodIsNotApplicable);
    EXPECT_THROW(text.GetBool(), MethodIsNotApplicable);
    // GetString also writes out a ratio. It refuses the double and the type 6 node above, so it is
    // not a general conversion to text.
    EXPECT_EQ(Property("r", Ratio(-1, 2)).GetString(), "-1/2");
    try {
        text.GetInt64();
        FAIL() << "no raise";
    } catch (const MethodIsNotApplicable& e) {
        // The recorded type is that of the node, 4 for text, and not the type that the getter
        // asked for.
        EXPECT_EQ(*boost::get_error_info<PropertyException::PropertyTypeInfo>(e), 4);
        EXPECT_NE(boost::get_error_info<Quorin::CallStackInfo>(e), nullptr);
    }
}

TEST(Property, WritableLookupMakesTheChildButNotUnderAValue) {
    Property root;
    // On a node that is not const, operator[] makes what it does not find. Both steps add a child,
    // and root goes from type 0 to 6 on the way. Use a const reference to look without changing
    // the tree.
    Property& made = root["container"]["streams"];
    EXPECT_EQ(root.GetType(), 6);
    EXPECT_EQ(made.GetType(), 6);
    EXPECT_TRUE(root.ChildExistsByPath("container/streams"));
    Property leaf("leaf", 1LL);
    // A node that holds a value refuses to gain children by any of these three routes; nothing
    // turns it into a branch silently.
    EXPECT_THROW(leaf["x"], MethodIsNotApplicable);
    EXPECT_THROW(leaf.SetChild("x"), MethodIsNotApplicable);
    EXPECT_THROW(leaf.Add(Property("x")), MethodIsNotApplicable);
}

TEST(Property, SetChildWithANodeCopiesValueAndChildrenUnderTheGivenName) {
    Property root("root");
    // target starts as an integer, so the copy below has to replace a value with children and
    // still keep its place before fresh.
    root.SetChildT<long long>("target", 1);
    Property source("someOtherName");
    source.SetChildT<std::string>("inner", "x");
    root.SetChild("target", source);
    root.SetChild("fresh", source);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"target", "fresh"}));
    EXPECT_EQ(root["target"]["inner"].GetString(), "x");
    EXPECT_EQ(root["fresh"]["inner"].GetString(), "x");
    // Changing the source afterwards would show through in root if the two still had nodes in
    // common.
    source.SetChildT<std::string>("inner", "changed");
    EXPECT_EQ(root["fresh"]["inner"].GetString(), "x") << "a copy, not a share";
}

TEST(Property, CopiesAreDeepAndAssignmentKeepsTheName) {
    Property original("a");
    original.SetChild("b").SetChildT<std::string>("c", "deep");
    Property copy(original);
    copy["b"].SetChildT<std::string>("c", "changed");
    EXPECT_EQ(original["b"]["c"].GetString(), "deep");

    Property target("kept");
    // Unlike the copy constructor, assignment takes the value and children but leaves the name, so
    // a child can be assigned to without changing the name its parent finds it by.
    target = original;
    EXPECT_EQ(target.GetName(), "kept");
    EXPECT_EQ(target["b"]["c"].GetString(), "deep");
    // Giving text to a node with children drops those children and changes the type from 6 to 4.
    target["b"] = std::string("now a value");
    EXPECT_EQ(target["b"].GetType(), 4);
    EXPECT_EQ(target["b"].Count(), 0);
}

TEST(Property, RemovingShiftsLaterChildrenAndKeepsReferencesToOthers) {
    Property root("root");
    for (const char* name : {"a", "b", "c"})
        root.SetChild(name);
    // This reference is taken before a sibling is added and two are removed. c moves from index 2
    // to index 0 in the list, but the node itself must stay where it is.
    Property& c = root["c"];
    root.Add(Property("d"));
    root.RemoveChild(0ul);
    // Removing a name that is not there does nothing, while RemoveChild with an index out of range
    // raises.
    root.RemoveChild("missing");
    root.RemoveChild("b");
    EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(&c, &root[0ul]);
    root.RemoveAll();
    EXPECT_EQ(root.Count(), 0);
    // An emptied node stays a node of type 6 and does not go back to type 0.
    EXPECT_EQ(root.GetType(), 6);
}

// Past the first room for children and past the name index's threshold, so
// that the list of children is moved and indexed while references are held.

// A node holds its first children itself and moves them to a block as more
// come: every count on both sides of that, each child removed in turn, the
// node copied, moved and emptied, keeps the children and references to them.
TEST(Property, ChildrenStayInOrderAcrossEveryCountOfChildren) {
    for (int count = 0; count <= 6; ++count) {
        // A removed of -1 stands for no removal, so each count is also tried untouched. For counts
        // 0 to 6 that makes 1 + 2 + ... + 7 = 28 combinations.
        for (int removed = -1; removed < count; ++removed) {
            SCOPED_TRACE("count " + std::to_string(count) + ", removed " + std::to_string(removed));
            Property root("root");
            root.SetChild("first"); // makes the root a node of type 6 even when it keeps no child
            root.RemoveChild(0ul);
            std::vector<std::string> names;
            // The addresses are kept beside the names and both lists lose the same entry on a
            // removal, so names[i] and held[i] go on describing one child.
            std::vector<const Property*> held;
            for (int i = 0; i < count; ++i) {
                names.push_back("c" + std::to_string(i));
                held.push_back(&root.SetChildT<long long>(names.back(), i));
            }
            if (removed >= 0) {
                root.RemoveChild(static_cast<unsigned long>(removed));
                names.erase(names.begin() + removed);
                held.erase(held.begin() + removed);
            }
            ASSERT_EQ(Names(root), names);
            for (std::size_t i = 0; i < held.size(); ++i)
                EXPECT_EQ(&root[names[i]], held[i]) << names[i];
            const Property copy(root);
            EXPECT_EQ(Names(copy), names);
            EXPECT_TRUE(copy == root);
            // A move hands over the child nodes themselves, so the addresses noted under root must
            // now be found under moved, at the same indexes.
            Property moved(std::move(root));
            ASSERT_EQ(Names(moved), names);
            for (std::size_t i = 0; i < held.size(); ++i)
                EXPECT_EQ(&moved[static_cast<unsigned long>(i)], held[i]) << names[i];
            EXPECT_EQ(root.Count(), 0); // NOLINT(bugprone-use-after-move): left without children
            // Taking children from the end walks the count back down through the change of
            // storage, which the earlier removals crossed at most once.
            while (moved.Count() > 0)
                moved.RemoveChild(static_cast<unsigned long>(moved.Count() - 1));
            EXPECT_EQ(moved.GetType(), 6);
            EXPECT_FALSE(moved.ChildExists("c0"));
            // A node that grew and was emptied must accept a new child, and a stale name such as
            // c0 must not be found.
            moved.SetChildT<long long>("again", 1);
            EXPECT_EQ(Names(moved), std::vector<std::string>{"again"});
            EXPECT_FALSE(copy == moved);
        }
    }
}
TEST(Property, ReferencesToChildrenStayValidAsManySiblingsComeAndGo) {
    Property root("root");
    Property& first = root.SetChildT<std::string>("first", "kept");
    std::vector<const Property*> held;
    for (int i = 0; i < 200; ++i)
        held.push_back(&root.SetChildT<long long>("n" + std::to_string(i), i));
    // The even names go, n0 to n198, which leaves holes among the children before the next loop
    // appends n200 to n299.
    for (int i = 0; i < 200; i += 2)
        root.RemoveChild("n" + std::to_string(i));
    for (int i = 200; i < 300; ++i)
        root.CreateChildT<long long>("n" + std::to_string(i), i);
    EXPECT_EQ(&first, &root["first"]);
    EXPECT_EQ(first.GetStringValue(), "kept");
    for (int i = 1; i < 200; i += 2) {
        // root is not const, so a lost name would be made anew by this lookup; comparing the
        // address catches that, and the integer shows that the node's content is intact.
        ASSERT_EQ(held[i], &root["n" + std::to_string(i)]) << i;
        EXPECT_EQ(held[i]->GetInt64(), i);
    }
    // first plus 200 children, less the 100 removed, plus the 100 appended.
    EXPECT_EQ(root.Count(), 201);
}

// Each thread takes nodes from its own chunks; a chunk must go back whole
// whichever thread frees its last node (a sanitizer build reports a leak or
// a double free otherwise).
TEST(Property, TreesMadeOnOneThreadAreReleasedOnAnother) {
    auto made = std::make_unique<Property>("root");
    std::thread maker([&] {
        for (int i = 0; i < 5000; ++i)
            made->SetChild("c" + std::to_string(i)).SetChildT<std::string>("v", "a text past the short size");
    });
    // The join makes the maker's writes visible to this thread. The tree is handed from thread to
    // thread, with no two using it at once.
    maker.join();
    // The copy gets nodes of its own on this thread, so it must survive the release of the
    // original elsewhere.
    Property copy(*made);
    std::thread releaser([&] { made.reset(); });
    releaser.join();
    EXPECT_EQ(copy.Count(), 5000);
    EXPECT_EQ(copy["c4999"]["v"].GetStringValue(), "a text past the short size");
}

// A tree made on a thread that has ended, released here: the frees of each
// chunk are given back together, and the last chunk must go as well once
// the release is over, not at this thread's next free.
TEST(Property, ReleasingATreeGivesBackEveryChunk) {
    std::unique_ptr<Property> made;
    const std::size_t before = HeapInUse();
    std::thread maker([&] {
        // Few names, so that none stays behind in the process's name table.
        made = std::make_unique<Property>("root");
        // 600 children with 100 values each and the root make 60601 nodes, enough for the tree to
        // stand out clearly from other heap use.
        for (int i = 0; i < 600; ++i) {
            Property& node = made->Add(Property("n"));
            for (long long j = 0; j < 100; ++j)
                node.CreateChildT<long long>("v", j);
        }
    });
    maker.join();
    // If the tree did not show in the figure, the check after the release would pass without
    // proving anything, so a clear rise of 2 MiB is required first.
    ASSERT_GT(HeapInUse(), before + 2 * 1024 * 1024);
    made.reset();
    // The 256 KiB of slack allows for small allocations that outlive the tree, yet is an eighth of
    // the rise required above, so a tree that stayed behind would exceed it.
    EXPECT_LT(HeapInUse(), before + 256 * 1024);
}

// Room freed on the thread that made it is handed out again while that
// thread still cuts from the same chunk: subtrees made and dropped in turn
// over many chunks, with some kept and some freed on another thread, must
// leave every kept node as it was (a sanitizer build also reports a slot
// handed out twice, or a chunk lost or freed too early).
TEST(Property, RoomOfDroppedNodesIsReusedWithoutTouchingKeptOnes) {
    Property kept("kept");
    auto elsewhere = std::make_unique<Property>("elsewhere");
    for (int i = 0; i < 40000; ++i) {
        // scratch is destroyed at the end of each pass, so its 1 to 7 subtrees free their room
        // just before the next pass allocates. That is what interleaves reused room with kept
        // nodes.
        Property scratch("scratch");
        for (int j = 0; j < 1 + i % 7; ++j)
            scratch.SetChild("s" + std::to_string(j)).SetChildT<long long>("v", j);
        Property& node = (i % 3 == 0 ? *elsewhere : kept).SetChild("k" + std::to_string(i));
        node.SetChildT<long long>("i", i);
        node.SetChildT<std::string>("t", std::to_string(i));
    }
    std::thread releaser([&] { elsewhere.reset(); });
    releaser.join();
    // Of the numbers 0 to 39999, 13334 are divisible by 3, counting 0, and those nodes went to
    // elsewhere. That leaves 26666 here.
    ASSERT_EQ(kept.Count(), 40000 - 13334);
    for (const Property& node : kept) {
        // The number is stored three times, as integer, as text and in the node's name. A slot
        // handed out twice would make these disagree.
        const long long i = node["i"].GetInt64();
        ASSERT_EQ(node.GetName(), "k" + std::to_string(i));
        ASSERT_EQ(node["t"].GetStringValue(), std::to_string(i));
        ASSERT_EQ(node.Count(), 2);
    }
}

TEST(Property, LookupsOnWideNodesMatchASearchInOrder) {
    Property root("root");
    // k0 to k9 are made three times and k10 to k24 twice, so removing a first child of a name
    // leaves a later one that lookups must now find.
    for (int i = 0; i < 60; ++i)
        root.CreateChildT<long long>("k" + std::to_string(i % 25), i);
    root.SetChild("late", Property("ignored"));
    // Each name is searched for by a plain walk through the children, and ChildExists and
    // FindChild must agree with it down to the address. The walk reads the current list, so the
    // same check holds after any change.
    auto check = [&](const char* when) {
        for (int k = 0; k < 26; ++k) {
            const std::string name = k == 25 ? "late" : "k" + std::to_string(k);
            const Property* first = nullptr;
            for (const Property& child : root) {
                if (!first && child.GetName() == name)
                    first = &child;
            }
            EXPECT_EQ(root.ChildExists(name), first != nullptr) << when << ' ' << name;
            if (first) {
                EXPECT_EQ(&*root.FindChild(name), first) << when << ' ' << name;
            }
        }
    };
    check("built");
    root.RemoveChild("k3");
    root.RemoveChild(0ul);
    check("after removals");
    root.RemoveChild(30ul); // a later one of its name
    // The last child is late, the one name without a repeat, so the check that follows expects it
    // to be gone.
    root.RemoveChild(static_cast<unsigned long>(root.Count() - 1));
    check("after removing later children");
    // These are the first k1, k2, k4, k5 and k6. A lookup that remembered them must move on to
    // their later repeats.
    for (int i = 0; i < 5; ++i)
        root.RemoveChild(0ul);
    root.CreateChildT<long long>("k9", 99); // a repeat of a name after removals
    check("after removing the first ones");
    Property copy(root);
    root = copy;
    check("after assignment");
    // Shrinking from the end takes the node back to few children, and lookups must stay right
    // through the change.
    while (root.Count() > 10)
        root.RemoveChild(static_cast<unsigned long>(root.Count() - 1));
    check("narrow again");
    root.RemoveAll();
    EXPECT_FALSE(root.ChildExists("k1"));
}

namespace {

// A chain root/a/a/... of `depth` nodes under the root, built without recursion.
Property Chain(std::size_t depth) {
    Property root("root");
    Property* node = &root;
    for (std::size_t i = 0; i < depth; ++i)
        node = &node->SetChild("a");
    node->SetChildT<long long>("leaf", 7);
    return root;
}

} // namespace

TEST(Property, DeepTreesAreCopiedComparedAndDestroyedWithoutOverflowingTheStack) {
    constexpr std::size_t kDepth = 1000000;
    // The trees are held by pointer so that their destruction happens at a chosen point inside the
    // test, one after the other.
    auto original = std::make_unique<Property>(Chain(kDepth));
    auto copy = std::make_unique<Property>(*original);
    EXPECT_TRUE(*copy == *original);
    // The walk goes through a const pointer, so a missing level gives the empty node and GetInt64
    // raises, instead of the lookup making the level.
    const Property* leaf = copy.get();
    for (std::size_t i = 0; i < kDepth; ++i)
        leaf = &(*leaf)["a"];
    EXPECT_EQ((*leaf)["leaf"].GetInt64(), 7);
    Property assigned("other");
    assigned = *original;
    // assigned keeps the name other, so the comparison starts one level down, where both nodes are
    // called a.
    EXPECT_TRUE(assigned["a"] == (*original)["a"]);
    original.reset();
    copy.reset();
}

TEST(Property, MoveAssignmentFromOwnDescendantTakesItsContent) {
    Property root("root");
    root.SetChildT<long long>("sibling", 1);
    Property& child = root.SetChild("child");
    child.SetChildT<std::string>("inner", "kept");
    child.SetChild("deeper").SetChildT<long long>("x", 2);
    // The source lives inside the target. Its content has to be taken before root lets go of its
    // old children, or the source would be destroyed first. sibling and the emptied child go with
    // those old children.
    root = std::move(root["child"]);
    EXPECT_EQ(root.GetName(), "root");
    EXPECT_EQ(Names(root), (std::vector<std::string>{"inner", "deeper"}));
    EXPECT_EQ(root["inner"].GetString(), "kept");
    EXPECT_EQ(root["deeper"]["x"].GetInt64(), 2);
}

TEST(Property, MoveAssignmentIntoOwnDescendantIsRefusedAndChangesNothing) {
    Property root("root");
    root.SetChild("child").SetChild("grandchild").SetChildT<long long>("x", 1);
    const Property before(root);
    Property& grandchild = root["child"]["grandchild"];
    // Taking root's children into a node that is itself below root would leave a loop cut off from
    // any owner. The refusal must come before anything is moved, which the snapshot in before
    // confirms.
    EXPECT_RAISES_RECORD(grandchild = std::move(root), MethodIsNotApplicable, PropertyException::MethodNameInfo,
                         "operator=");
    EXPECT_TRUE(root == before);
}

TEST(Property, AMovedFromNodeIsAnEmptyNodeThatKeepsItsName) {
    // The same steps run on a narrow and a wider node, because a moved-from child must remain
    // findable by name however the parent keeps its children.
    for (int width : {4, 20}) {
        Property root("root");
        for (int i = 0; i < width; ++i)
            root.SetChild("k" + std::to_string(i)).SetChildT<long long>("v", i);
        const Property taken(std::move(root["k1"]));
        EXPECT_EQ(taken["v"].GetInt64(), 1);
        EXPECT_EQ(root.Count(), width) << width;
        // Existence is checked before root["k1"] is used again, since that lookup would make a
        // missing child and hide the loss.
        EXPECT_TRUE(root.ChildExists("k1")) << width;
        // Moving out leaves type 0, unlike RemoveAll, which leaves type 6. The child itself stays
        // in its place under the parent.
        EXPECT_EQ(root["k1"].GetType(), 0) << width;
        EXPECT_EQ(root["k1"].Count(), 0) << width;
        EXPECT_EQ(&root["k2"], &root[2ul]) << width;

        Property target("target");
        target = std::move(root["k2"]);
        EXPECT_EQ(target["v"].GetInt64(), 2);
        EXPECT_EQ(root["k2"].GetType(), 0) << width;
        EXPECT_EQ(root["k2"].GetName(), "k2") << width;
    }
}

// Strings up to 15 bytes are held in the node, longer ones in a block of
// their own: every way a value is made, copied, moved and replaced must
// keep the bytes, on both sides of that line.
TEST(Property, StringValuesKeepTheirBytesInAndOutOfTheNode) {
    // The sizes are 0, 1, 10, 15, 16 and 300, so the limit is met exactly and passed by one. The
    // text of 10 bytes has a zero inside and loses its tail if a length is ever taken from a
    // terminator.
    const std::vector<std::string> texts = {
        "", "a", std::string("nul\0inside", 10), "fifteen bytes..", "sixteen bytes...", std::string(300, 'x')};
    for (const std::string& text : texts) {
        Property node("n", text);
        EXPECT_EQ(node.GetStringValue(), text) << text.size();
        EXPECT_EQ(node.GetString(), text) << text.size();
        const Property copy(node);
        EXPECT_TRUE(copy == node) << text.size();
        Property moved(std::move(node));
        EXPECT_EQ(moved.GetStringValue(), text) << text.size();
        EXPECT_EQ(node.GetType(), 0) << text.size(); // NOLINT(bugprone-use-after-move): left empty
        // Each old text meets each new one, 36 pairs, so values go from node to block, block to
        // node and block to block. The integer afterwards replaces a text of either kind.
        for (const std::string& other : texts) {
            Property target("t", other);
            target = text;
            EXPECT_EQ(target.GetStringValue(), text) << other.size() << " to " << text.size();
            target = 5LL;
            EXPECT_EQ(target.GetInt64(), 5);
        }
        Property root("root");
        root.SetChildValue("v", std::string("before, and long enough"));
        root.SetChildValue("v", std::string(text));
        EXPECT_EQ(root["v"].GetStringValue(), text) << text.size();
        // A const char* carries no length, so this constructor stops at the first zero: the text
        // with a zero inside becomes "nul", and the expected side is cut in the same way.
        EXPECT_EQ(Property("n", text.c_str()).GetStringValue(), text.c_str());
    }
    // These differ in the last of 15 bytes and the next pair only in length, so a comparison that
    // covered part of the text or ignored its size would call them equal.
    EXPECT_FALSE(Property("n", "fifteen bytes..") == Property("n", "fifteen bytes.!"));
    EXPECT_FALSE(Property("n", std::string(300, 'x')) == Property("n", std::string(299, 'x')));
}

// Names past the shared table's length limit are each node's own: copies,
// renames, moves, lookups and removals must handle both kinds alike.
TEST(Property, LongAndShortNamesBehaveAlike) {
    const std::string longName(200, 'k');
    // The first 200 bytes equal longName, so a lookup that compared a prefix would mix up the two
    // children.
    const std::string otherLong = longName + "2";
    Property root("root");
    root.SetChildT<long long>(longName, 1);
    root.SetChildT<long long>("short", 2);
    root.SetChild(otherLong, Property("ignored", 3LL));
    EXPECT_EQ(Names(root), (std::vector<std::string>{longName, "short", otherLong}));
    EXPECT_EQ(root[longName].GetInt64(), 1);
    EXPECT_EQ(root[otherLong].GetInt64(), 3);

    Property copy(root);
    EXPECT_TRUE(copy == root);
    // The copy loses its child while the original must still find its own, so a long name must not
    // be released on behalf of both.
    copy.RemoveChild(longName);
    EXPECT_FALSE(copy.ChildExists(longName));
    EXPECT_TRUE(root.ChildExists(longName));
    Property taken(std::move(root[otherLong]));
    EXPECT_EQ(taken.GetName(), otherLong);
    EXPECT_EQ(root[otherLong].GetName(), otherLong) << "a moved-from node keeps its name";
    Property named(Property(longName, std::string("value")));
    EXPECT_EQ(named.GetName(), longName);
}
