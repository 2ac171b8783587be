/*
 * Finds the name in a list that a typed word was most likely meant to be, by the number of edits
 * between them. The shorter NearestName derives the allowance from the typed length and calls the
 * longer one, which measures each name with EditDistance and returns an empty string when none is
 * near enough.
 */
#include "tools/NearestName.h"

#include <algorithm>

namespace Quorin {
namespace Tool {

namespace {

// Edits between two words: insertions, deletions, replacements and swaps of
// neighbours, the usual slips of a typist.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Without this case "ab" against "ba" would cost two replacements; as a swap it costs
            // 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

} // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& names) {
    return NearestName(typed, names, typed.size() <= 3 ? 1 : 2);
}

std::string NearestName(const std::string& typed, const std::vector<std::string>& names, std::size_t allowed) {
    std::string nearest;
    // Starting one above the allowance lets the strict comparison reject names too far away and
    // keep the first of equals.
    std::size_t best = allowed + 1;
    for (const std::string& name : names) {
        const std::size_t distance = EditDistance(typed, name);
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

} // namespace Tool
} // namespace Quorin
