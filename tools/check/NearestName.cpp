#include "tools/check/NearestName.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Quorin {
namespace Tool {

namespace {

// Edits between two words: insertions, deletions, replacements and swaps of
// neighbours, the usual slips of a typist; `limit` + 1 once it is sure to be
// more than `limit`. Three rows of the table are kept, and the count stops
// when two rows in a row are all above the limit, as every later cell is.
std::size_t EditDistance(const std::string& a, const std::string& b, std::size_t limit) {
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> beforeLast(width), last(width), row(width);
    for (std::size_t j = 0; j < width; ++j)
        last[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j < width; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], beforeLast[j - 2] + 1);
        }
        if (*std::min_element(row.begin(), row.end()) > limit && *std::min_element(last.begin(), last.end()) > limit)
            return limit + 1;
        std::swap(beforeLast, last);
        std::swap(last, row);
    }
    return std::min(last[b.size()], limit + 1);
}

} // namespace

std::string NearestName(const std::string& typed, const std::vector<std::string>& names) {
    return NearestName(typed, names, typed.size() <= 3 ? 1 : 2);
}

std::string NearestName(const std::string& typed, const std::vector<std::string>& names, std::size_t allowed) {
    std::string nearest;
    std::size_t best = allowed + 1;
    for (const std::string& name : names) {
        if (best == 0)
            break;
        // Each edit changes the length by one at most: a word much longer or
        // shorter is not compared, however long it is.
        if (std::max(typed.size(), name.size()) - std::min(typed.size(), name.size()) > allowed)
            continue;
        const std::size_t distance = EditDistance(typed, name, best - 1);
        if (distance < best) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}

} // namespace Tool
} // namespace Quorin
