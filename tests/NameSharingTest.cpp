// Which names tree nodes share. A process of its own: the shared table only
// fills up, and the property tests fill it with thousands of keys.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Core/Interfaces/Property.h"
#include "host/Private/NameTable.h"

using Quorin::Core::NameTable;
using Quorin::Core::Property;

TEST(NameSharing, ShortNamesAreSharedAndLongOnesOwned) {
    const std::string longName(NameTable::MAX_LENGTH + 1, 'k');
    const std::string longest(NameTable::MAX_LENGTH, 'k');
    const Property a("type"), b("type"), c(longName), d(longName), e(longest), f(longest);
    EXPECT_EQ(&a.GetName(), &b.GetName());
    EXPECT_EQ(&e.GetName(), &f.GetName());
    EXPECT_NE(&c.GetName(), &d.GetName());
    EXPECT_EQ(c.GetName(), d.GetName());
    const Property copy(c);
    EXPECT_NE(&copy.GetName(), &c.GetName()) << "a copy owns its own long name";
    EXPECT_EQ(&Property(a).GetName(), &a.GetName());
}

// A name that the table does not share holds an id of its own only while its
// node lives: the id of a node that went is handed out again, on any thread,
// and the names of the nodes that live stay theirs.
TEST(NameSharing, OwnedNamesGiveTheirRoomBack) {
    const std::string longName(NameTable::MAX_LENGTH + 1, 'o');
    const Property kept(longName + "kept");
    const std::string* gone = nullptr;
    {
        const Property node(longName + "gone");
        gone = &node.GetName();
    }
    const Property next(longName + "next");
    EXPECT_EQ(&next.GetName(), gone) << "the room of a name whose node went is taken again";
    EXPECT_EQ(next.GetName(), longName + "next");
    EXPECT_EQ(kept.GetName(), longName + "kept");

    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&longName, t] {
            for (int i = 0; i < kRounds; ++i) {
                const std::string name = longName + std::to_string(t) + "_" + std::to_string(i);
                Property node(name);
                Property copy(node);
                EXPECT_EQ(node.GetName(), name);
                EXPECT_EQ(copy.GetName(), name);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const Property after(longName + "after");
    EXPECT_EQ(kept.GetName(), longName + "kept");
    EXPECT_EQ(after.GetName(), longName + "after");
}

// Threads that meet the same new names at once must all get the one shared
// copy of each (the table's insert is raced here).
TEST(NameSharing, ThreadsShareOneCopyOfEachName) {
    constexpr int kThreads = 4;
    constexpr int kNames = 600; // past a thread cache's fill, so that it starts over
    std::vector<std::vector<Property>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kNames; ++i)
                made[t].emplace_back("race" + std::to_string(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kNames; ++i) {
        ASSERT_EQ(made[0][i].GetName(), "race" + std::to_string(i));
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(&made[t][i].GetName(), &made[0][i].GetName()) << t << ' ' << i;
    }
}

// The table takes a bounded number of names: a tree with far more distinct
// keys still works, later names are the nodes' own, and names shared before
// stay shared. It fills the table, so it comes last.
TEST(NameSharing, DistinctNamesPastTheTableStayCorrect) {
    const std::size_t count = 3 * NameTable::MAX_NAMES;
    const Property early("early");
    Property root("root");
    for (std::size_t i = 0; i < count; ++i)
        root.CreateChildT<long long>("distinct" + std::to_string(i), static_cast<long long>(i));
    std::size_t shared = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = "distinct" + std::to_string(i);
        const Property& child = root[name];
        ASSERT_EQ(child.GetName(), name);
        ASSERT_EQ(child.GetInt64(), static_cast<long long>(i));
        const Property again(name);
        if (&again.GetName() == &child.GetName())
            ++shared;
    }
    EXPECT_GT(shared, 0u);
    EXPECT_LE(shared, NameTable::MAX_NAMES);
    EXPECT_EQ(&Property("early").GetName(), &early.GetName());
    EXPECT_EQ(Property(root).Count(), static_cast<int>(count));
}
