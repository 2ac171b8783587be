#pragma once

// What the comparison of two files or two presets finds, for the renderings
// to show: the text for people and the JSON for scripts.

#include <cstddef>
#include <list>
#include <string>
#include <vector>

#include "Conf/Presets/IPreset.h"
#include "tools/diff/TreeDiff.h"

namespace Quorin {
namespace Tool {

/// How two presets differ: their settings, then their tag lists.
struct PresetChanges {
    std::vector<Difference> settings;
    bool tagsDiffer = false;
    std::list<std::string> tagsBefore;
    std::list<std::string> tagsAfter;

    bool Empty() const { return settings.empty() && !tagsDiffer; }
};

/// A preset as one file lists it: the first of its id, or a later one.
struct ListedPreset {
    const Conf::IPreset* preset = nullptr;
    std::size_t occurrence = 0; ///< how many presets of its file stand before it with its id
};

/// A preset of the first file and what became of it in the second.
struct PresetPair {
    ListedPreset before;
    ListedPreset after;
    PresetChanges changes;
};

/// How two files differ.
struct FileChanges {
    std::vector<ListedPreset> added;
    std::vector<ListedPreset> removed;
    std::vector<PresetPair> renamed; ///< a new id whose base id is the old one, which the second file lacks
    std::vector<PresetPair> changed; ///< one id, other settings
    bool reordered = false;          ///< the presets both hold stand in another order

    bool Empty() const { return added.empty() && removed.empty() && renamed.empty() && changed.empty() && !reordered; }
};

} // namespace Tool
} // namespace Quorin
