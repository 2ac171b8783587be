#include "tools/diff/Comparison.h"

#include <algorithm>
#include <unordered_map>

#include "tools/output/PresetFacts.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

// Presets of `from` that `to` has no counterpart of.
std::vector<ListedPreset> Missing(const IndexedFile& from, const IndexedFile& to) {
    std::vector<ListedPreset> missing;
    for (std::size_t i = 0; i < from.Size(); ++i)
        if (!to.Find(from.At(i)))
            missing.push_back(from.At(i));
    return missing;
}

// A removed preset and an added one whose base id is its id are one preset
// renamed: a new name gives a new id and keeps the old one as base id. Each
// removed preset, in order, takes the first added one not yet taken.
void PairRenames(FileChanges& changes) {
    std::unordered_map<std::string, std::vector<std::size_t>> byBaseId;
    for (std::size_t i = 0; i < changes.added.size(); ++i)
        byBaseId[BaseIdOf(*changes.added[i].preset)].push_back(i);
    std::unordered_map<std::string, std::size_t> taken; // base id -> how many of its presets were taken
    std::vector<bool> paired(changes.added.size(), false);
    std::vector<ListedPreset> removed;
    for (const ListedPreset& before : changes.removed) {
        const std::string id = IdOf(*before.preset);
        const auto candidates = byBaseId.find(id);
        std::size_t& next = taken[id];
        if (candidates == byBaseId.end() || next == candidates->second.size()) {
            removed.push_back(before);
            continue;
        }
        const std::size_t after = candidates->second[next++];
        paired[after] = true;
        changes.renamed.push_back(
            {before, changes.added[after], ComparePresets(*before.preset, *changes.added[after].preset, true)});
    }
    std::vector<ListedPreset> added;
    for (std::size_t i = 0; i < changes.added.size(); ++i)
        if (!paired[i])
            added.push_back(changes.added[i]);
    changes.added = std::move(added);
    changes.removed = std::move(removed);
}

std::vector<PresetPair> Changed(const IndexedFile& a, const IndexedFile& b) {
    std::vector<PresetPair> changed;
    for (std::size_t i = 0; i < a.Size(); ++i) {
        const std::optional<std::size_t> other = b.Find(a.At(i));
        if (!other)
            continue;
        PresetChanges changes = ComparePresets(*a.At(i).preset, *b.At(*other).preset);
        if (!changes.Empty())
            changed.push_back({a.At(i), b.At(*other), std::move(changes)});
    }
    return changed;
}

// True when the presets that both files hold stand in another order: their
// places in `b`, taken in the order of `a`, do not rise.
bool Reordered(const IndexedFile& a, const IndexedFile& b) {
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < a.Size(); ++i)
        if (const std::optional<std::size_t> other = b.Find(a.At(i)))
            places.push_back(*other);
    return !std::is_sorted(places.begin(), places.end());
}

} // namespace

PresetChanges ComparePresets(const IPreset& a, const IPreset& b, bool skipIdentity) {
    PresetChanges changes;
    for (Difference& difference : DiffTrees(TreeWithoutTags(a), TreeWithoutTags(b)))
        if (!skipIdentity || (difference.path != "id" && difference.path != "baseId" && difference.path != "name"))
            changes.settings.push_back(std::move(difference));
    changes.tagsBefore = TagsOf(a);
    changes.tagsAfter = TagsOf(b);
    changes.tagsDiffer = changes.tagsBefore != changes.tagsAfter;
    return changes;
}

FileChanges CompareFiles(const IndexedFile& a, const IndexedFile& b) {
    FileChanges changes;
    changes.added = Missing(b, a);
    changes.removed = Missing(a, b);
    PairRenames(changes);
    changes.changed = Changed(a, b);
    changes.reordered = Reordered(a, b);
    return changes;
}

} // namespace Tool
} // namespace Quorin
