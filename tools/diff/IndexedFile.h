#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/diff/DiffModel.h"
#include "tools/files/LoadedPresetList.h"

namespace Quorin {
namespace Tool {

/// A file whose presets are matched with another's by id and, where an id
/// repeats, by their order among the presets of that id: the second "a" of
/// one file is the second "a" of the other.
class IndexedFile {
public:
    /// Loads `path` as a command that only reads does.
    explicit IndexedFile(const std::string& path);

    std::size_t Size() const { return m_file.GetPresets().size(); }
    ListedPreset At(std::size_t index) const { return {m_file.GetPresets()[index].get(), m_occurrences[index]}; }
    /// The index of the preset that stands for `listed` of another file, if this file has one.
    std::optional<std::size_t> Find(const ListedPreset& listed) const;

private:
    LoadedPresetList m_file;
    std::unordered_map<std::string, std::vector<std::size_t>> m_ids; ///< id -> the indexes of its presets
    std::vector<std::size_t> m_occurrences;
};

} // namespace Tool
} // namespace Quorin
