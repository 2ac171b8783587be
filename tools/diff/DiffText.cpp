/*
 * Prints the outcome of a comparison as lines for people, one for each preset or setting
 * concerned. PrintFileChanges names the presets and hands the settings of renamed and changed ones
 * to PrintChanges, which can also be called alone for two presets. When nothing differs, neither
 * prints a line.
 */
#include "tools/diff/DiffText.h"

#include "tools/output/PresetFacts.h"
#include "tools/output/PropertyText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

// "2nd", "11th", "23rd".
std::string Ordinal(std::size_t number) {
    const std::size_t last = number % 10;
    // The tens digit decides before the last one does: 112 % 100 / 10 is 1, so it gives "112th",
    // while 122 gives "122nd".
    const bool teen = number % 100 / 10 == 1;
    const char* suffix = teen || last == 0 || last > 3 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : "rd";
    return std::to_string(number) + suffix;
}

// A preset after the first of its id is told apart from the first.
std::string Label(const ListedPreset& listed) {
    const IPreset& preset = *listed.preset;
    // The stored count starts at 0, so an occurrence of 1 reads ", the 2nd preset with this id".
    return IdOf(preset) + " (\"" + NameOf(preset) + "\")" +
           (listed.occurrence == 0 ? "" : ", the " + Ordinal(listed.occurrence + 1) + " preset with this id");
}

// Values of two kinds can read alike (the integer 1, the string "1"); then
// each is followed by its kind.
std::string DifferenceText(const Difference& difference) {
    std::string before = DiffValueText(difference.before);
    std::string after = DiffValueText(difference.after);
    const bool onlyKind = OnlyKindChanged(difference);
    // A missing side has no type to name, hence the test of both sides before they are
    // dereferenced; OnlyKindChanged is true only when both exist.
    if (onlyKind || (before == after && difference.before && difference.after)) {
        before += " (" + TypeName(difference.before->GetType()) + ")";
        after += " (" + TypeName(difference.after->GetType()) + ")";
    }
    return difference.path + ": " + before + " -> " + after + (onlyKind ? ", only the kind changed" : "");
}

std::string TagsText(const std::list<std::string>& tags) { return tags.empty() ? "(none)" : Join(tags, ", "); }

} // namespace

void PrintChanges(const PresetChanges& changes, const std::string& indent) {
    for (const Difference& difference : changes.settings)
        PrintLine(indent + DifferenceText(difference));
    if (changes.tagsDiffer)
        PrintLine(indent + "tags: " + TagsText(changes.tagsBefore) + " -> " + TagsText(changes.tagsAfter));
}

void PrintFileChanges(const FileChanges& changes) {
    for (const ListedPreset& listed : changes.added)
        PrintLine("added: " + Label(listed));
    for (const ListedPreset& listed : changes.removed)
        PrintLine("removed: " + Label(listed));
    for (const PresetPair& pair : changes.renamed) {
        PrintLine("renamed: " + Label(pair.before) + " -> " + Label(pair.after));
        PrintChanges(pair.changes, "    ");
    }
    for (const PresetPair& pair : changes.changed) {
        // One label is enough here, as the id is the same in both files.
        PrintLine("changed: " + Label(pair.before));
        PrintChanges(pair.changes, "    ");
    }
    if (changes.reordered)
        PrintLine("the presets that both files hold stand in another order");
}

} // namespace Tool
} // namespace Quorin
