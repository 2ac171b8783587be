/*
 * Loads a preset list and indexes it by id, so that Find can turn a preset of another file into
 * its position here.
 */
#include "tools/diff/IndexedFile.h"

#include "tools/output/PresetFacts.h"

namespace Quorin {
namespace Tool {

IndexedFile::IndexedFile(const std::string& path) : m_file(LoadedPresetList::Load(path)) {
    for (std::size_t i = 0; i < Size(); ++i) {
        std::vector<std::size_t>& indexes = m_ids[IdOf(*m_file.GetPresets()[i])];
        // Taken before the push: ids a, b, a give occurrences 0, 0, 1.
        m_occurrences.push_back(indexes.size());
        indexes.push_back(i);
    }
}

std::optional<std::size_t> IndexedFile::Find(const ListedPreset& listed) const {
    const auto found = m_ids.find(IdOf(*listed.preset));
    if (found == m_ids.end() || listed.occurrence >= found->second.size())
        return std::nullopt;
    return found->second[listed.occurrence];
}

} // namespace Tool
} // namespace Quorin
