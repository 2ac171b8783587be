/*
 * Maps the address of a parser option to the kinds of its words, and answers for words past the
 * end of that list with its last kind.
 */
#include "tools/cli/ValueKinds.h"

#include <algorithm>

namespace Quorin {
namespace Tool {

CLI::Option* ValueKinds::Declare(CLI::Option* option, std::vector<ValueKind> kinds) {
    // Declaring an option again replaces its earlier kinds.
    m_kinds[option] = std::move(kinds);
    return option;
}

ValueKind ValueKinds::Of(const CLI::Option* option, std::size_t index) const {
    const auto found = m_kinds.find(option);
    if (found == m_kinds.end() || found->second.empty())
        return ValueKind::File;
    // The list is not empty here, so size() - 1 cannot wrap. With File, FileOrId, Id, index 1
    // gives FileOrId and index 5 is cut to 2, Id.
    return found->second[std::min(index, found->second.size() - 1)];
}

} // namespace Tool
} // namespace Quorin
