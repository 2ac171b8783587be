// The name a typist most likely meant: the fewest insertions, deletions,
// replacements and swaps of neighbours, within the edits allowed.
#include "tools/check/NearestName.h"

#include <gtest/gtest.h>

using Quorin::Tool::NearestName;

TEST(NearestName, TakesTheFirstOfTheClosestNamesWithinTheEditsAllowed) {
    struct Case {
        std::string typed;
        std::vector<std::string> names;
        std::size_t allowed;
        std::string nearest;
    };
    const Case cases[] = {
        {"lsit", {"list", "lost"}, 2, "list"},     // a swap is one edit
        {"ab", {"ba"}, 1, "ba"},                   // even of the whole word
        {"xabcy", {"xbacy"}, 1, "xbacy"},          // in its middle
        {"list", {"lost", "list"}, 2, "list"},     // the same name beats a near one
        {"cat", {"bat", "cab"}, 1, "bat"},         // of two as close, the first
        {"cat", {"dog", "cart"}, 1, "cart"},       // an insertion
        {"codecID", {"codecId"}, 0, ""},           // no edit allowed
        {"a", {"abcd"}, 2, ""},                    // three insertions
        {"abcdefgh", {"badcfehg"}, 2, ""},         // four swaps
        {"abcdefgh", {"badcefgh"}, 2, "badcefgh"}, // two swaps
        {std::string(100000, 'n') + "ame", {"name"}, 2, ""},
        {"", {"id", "x"}, 1, "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestName(c.typed, c.names, c.allowed), c.nearest) << c.typed.substr(0, 20);
}
