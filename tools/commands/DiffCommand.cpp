#include "tools/commands/DiffCommand.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include <rapidjson/document.h>

#include "host/PropertySerializer.h"
#include "tools/cli/SharedOptions.h"
#include "tools/diff/TreeDiff.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/output/JsonOutput.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/PropertyText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;

struct DiffOptions {
    std::vector<std::string> arguments;
    bool json = false;
    bool quiet = false;
};

/// How two presets differ: their settings, then their tag lists.
struct PresetChanges {
    std::vector<Difference> settings;
    bool tagsDiffer = false;
    std::list<std::string> tagsBefore;
    std::list<std::string> tagsAfter;

    bool Empty() const { return settings.empty() && !tagsDiffer; }
};

/// A preset as one file lists it: the first of its id, or a later one.
struct Listed {
    const IPreset* preset = nullptr;
    std::size_t occurrence = 0; ///< how many presets of its file stand before it with its id
};

/// A preset of the first file and what became of it in the second.
struct PresetPair {
    Listed before;
    Listed after;
    PresetChanges changes;
};

/// How two files differ.
struct FileChanges {
    std::vector<Listed> added;
    std::vector<Listed> removed;
    std::vector<PresetPair> renamed; ///< a new id whose base id is the old one, which the second file lacks
    std::vector<PresetPair> changed; ///< one id, other settings
    bool reordered = false;          ///< the presets both hold stand in another order

    bool Empty() const { return added.empty() && removed.empty() && renamed.empty() && changed.empty() && !reordered; }
};

// `skipIdentity` leaves out the identity that a rename changes as a matter of course.
PresetChanges Compare(const IPreset& a, const IPreset& b, bool skipIdentity = false) {
    PresetChanges changes;
    for (Difference& difference : DiffTrees(TreeWithoutTags(a), TreeWithoutTags(b)))
        if (!skipIdentity || (difference.path != "id" && difference.path != "baseId" && difference.path != "name"))
            changes.settings.push_back(std::move(difference));
    changes.tagsBefore = TagsOf(a);
    changes.tagsAfter = TagsOf(b);
    changes.tagsDiffer = changes.tagsBefore != changes.tagsAfter;
    return changes;
}

// A file whose presets are matched with another's by id and, where an id
// repeats, by their order among the presets of that id: the second "a" of
// one file is the second "a" of the other.
class IndexedFile {
public:
    explicit IndexedFile(const std::string& path);

    std::size_t Size() const { return m_file.GetPresets().size(); }
    Listed At(std::size_t index) const { return {m_file.GetPresets()[index].get(), m_occurrences[index]}; }
    /// The index of the preset that stands for `listed` of another file, if this file has one.
    std::optional<std::size_t> Find(const Listed& listed) const;

private:
    LoadedPresetList m_file;
    std::unordered_map<std::string, std::vector<std::size_t>> m_ids; ///< id -> the indexes of its presets
    std::vector<std::size_t> m_occurrences;
};

IndexedFile::IndexedFile(const std::string& path) : m_file(LoadedPresetList::Load(path)) {
    for (std::size_t i = 0; i < Size(); ++i) {
        std::vector<std::size_t>& indexes = m_ids[IdOf(*m_file.GetPresets()[i])];
        m_occurrences.push_back(indexes.size());
        indexes.push_back(i);
    }
}

std::optional<std::size_t> IndexedFile::Find(const Listed& listed) const {
    const auto found = m_ids.find(IdOf(*listed.preset));
    if (found == m_ids.end() || listed.occurrence >= found->second.size())
        return std::nullopt;
    return found->second[listed.occurrence];
}

// Presets of `from` that `to` has no counterpart of.
std::vector<Listed> Missing(const IndexedFile& from, const IndexedFile& to) {
    std::vector<Listed> missing;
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
    std::vector<Listed> removed;
    for (const Listed& before : changes.removed) {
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
            {before, changes.added[after], Compare(*before.preset, *changes.added[after].preset, true)});
    }
    std::vector<Listed> added;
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
        PresetChanges changes = Compare(*a.At(i).preset, *b.At(*other).preset);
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

FileChanges CompareFiles(const IndexedFile& a, const IndexedFile& b) {
    FileChanges changes;
    changes.added = Missing(b, a);
    changes.removed = Missing(a, b);
    PairRenames(changes);
    changes.changed = Changed(a, b);
    changes.reordered = Reordered(a, b);
    return changes;
}

// Text for people.

// "2nd", "11th", "23rd".
std::string Ordinal(std::size_t number) {
    const std::size_t last = number % 10;
    const bool teen = number % 100 / 10 == 1;
    const char* suffix = teen || last == 0 || last > 3 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : "rd";
    return std::to_string(number) + suffix;
}

// A preset after the first of its id is told apart from the first.
std::string Label(const Listed& listed) {
    const IPreset& preset = *listed.preset;
    return IdOf(preset) + " (\"" + NameOf(preset) + "\")" +
           (listed.occurrence == 0 ? "" : ", the " + Ordinal(listed.occurrence + 1) + " preset with this id");
}

// Values of two kinds can read alike (the integer 1, the string "1"); then
// each is followed by its kind.
std::string DifferenceText(const Difference& difference) {
    std::string before = DiffValueText(difference.before);
    std::string after = DiffValueText(difference.after);
    const bool onlyKind = OnlyKindChanged(difference);
    if (onlyKind || (before == after && difference.before && difference.after)) {
        before += " (" + TypeName(difference.before->GetType()) + ")";
        after += " (" + TypeName(difference.after->GetType()) + ")";
    }
    return difference.path + ": " + before + " -> " + after + (onlyKind ? ", only the kind changed" : "");
}

std::string TagsText(const std::list<std::string>& tags) { return tags.empty() ? "(none)" : Join(tags, ", "); }

void PrintChanges(const PresetChanges& changes, const std::string& indent) {
    for (const Difference& difference : changes.settings)
        PrintLine(indent + DifferenceText(difference));
    if (changes.tagsDiffer)
        PrintLine(indent + "tags: " + TagsText(changes.tagsBefore) + " -> " + TagsText(changes.tagsAfter));
}

void PrintFileChanges(const FileChanges& changes) {
    for (const Listed& listed : changes.added)
        PrintLine("added: " + Label(listed));
    for (const Listed& listed : changes.removed)
        PrintLine("removed: " + Label(listed));
    for (const PresetPair& pair : changes.renamed) {
        PrintLine("renamed: " + Label(pair.before) + " -> " + Label(pair.after));
        PrintChanges(pair.changes, "    ");
    }
    for (const PresetPair& pair : changes.changed) {
        PrintLine("changed: " + Label(pair.before));
        PrintChanges(pair.changes, "    ");
    }
    if (changes.reordered)
        PrintLine("the presets that both files hold stand in another order");
}

// JSON for scripts: what the text says, each value in its JSON form.

// A value as the file would hold it; a double the file cannot hold (not
// finite) as its text.
void WriteValue(JsonWriter& writer, const std::optional<Core::Property>& node) {
    if (!node) {
        writer.Null();
        return;
    }
    rapidjson::Document document;
    try {
        Core::PropertySerializer::Save(*node, document, document.GetAllocator());
    } catch (const Quorin::Exception&) {
        WriteString(writer, ValueText(*node));
        return;
    }
    document.Accept(writer);
}

void WriteKind(JsonWriter& writer, const std::optional<Core::Property>& node) {
    if (node)
        WriteString(writer, TypeName(node->GetType()));
    else
        writer.Null();
}

void WriteDifference(JsonWriter& writer, const Difference& difference) {
    writer.StartObject();
    WriteMember(writer, "path", difference.path);
    writer.Key("before");
    WriteValue(writer, difference.before);
    writer.Key("after");
    WriteValue(writer, difference.after);
    writer.Key("beforeKind");
    WriteKind(writer, difference.before);
    writer.Key("afterKind");
    WriteKind(writer, difference.after);
    writer.Key("onlyKindChanged");
    writer.Bool(OnlyKindChanged(difference));
    writer.EndObject();
}

void WriteTags(JsonWriter& writer, const std::list<std::string>& tags) {
    writer.StartArray();
    for (const std::string& tag : tags)
        WriteString(writer, tag);
    writer.EndArray();
}

// The tags as one more change, at the path "tags", their lists as arrays.
void WriteChanges(JsonWriter& writer, const PresetChanges& changes) {
    writer.Key("changes");
    writer.StartArray();
    for (const Difference& difference : changes.settings)
        WriteDifference(writer, difference);
    if (changes.tagsDiffer) {
        writer.StartObject();
        writer.Key("path");
        writer.String("tags");
        writer.Key("before");
        WriteTags(writer, changes.tagsBefore);
        writer.Key("after");
        WriteTags(writer, changes.tagsAfter);
        writer.EndObject();
    }
    writer.EndArray();
}

void WriteIdentity(JsonWriter& writer, const Listed& listed) {
    WriteMember(writer, "id", IdOf(*listed.preset));
    WriteMember(writer, "name", NameOf(*listed.preset));
    writer.Key("occurrence");
    writer.Uint64(listed.occurrence + 1);
}

void WriteIdentityObject(JsonWriter& writer, const Listed& listed) {
    writer.StartObject();
    WriteIdentity(writer, listed);
    writer.EndObject();
}

void WritePresets(JsonWriter& writer, const char* key, const std::vector<Listed>& presets) {
    writer.Key(key);
    writer.StartArray();
    for (const Listed& listed : presets)
        WriteIdentityObject(writer, listed);
    writer.EndArray();
}

void WriteRenamed(JsonWriter& writer, const std::vector<PresetPair>& renamed) {
    writer.Key("renamed");
    writer.StartArray();
    for (const PresetPair& pair : renamed) {
        writer.StartObject();
        writer.Key("from");
        WriteIdentityObject(writer, pair.before);
        writer.Key("to");
        WriteIdentityObject(writer, pair.after);
        WriteChanges(writer, pair.changes);
        writer.EndObject();
    }
    writer.EndArray();
}

void WriteChanged(JsonWriter& writer, const std::vector<PresetPair>& changed) {
    writer.Key("changed");
    writer.StartArray();
    for (const PresetPair& pair : changed) {
        writer.StartObject();
        WriteIdentity(writer, pair.before);
        WriteChanges(writer, pair.changes);
        writer.EndObject();
    }
    writer.EndArray();
}

void PrintJson(const std::function<void(JsonWriter&)>& write) {
    JsonOutput output;
    output.Writer().StartObject();
    write(output.Writer());
    output.Writer().EndObject();
    output.Finish();
}

void PrintFileChangesJson(const FileChanges& changes) {
    PrintJson([&](JsonWriter& writer) {
        writer.Key("same");
        writer.Bool(changes.Empty());
        WritePresets(writer, "added", changes.added);
        WritePresets(writer, "removed", changes.removed);
        WriteRenamed(writer, changes.renamed);
        WriteChanged(writer, changes.changed);
        writer.Key("reordered");
        writer.Bool(changes.reordered);
    });
}

void PrintPresetChangesJson(const PresetChanges& changes) {
    PrintJson([&](JsonWriter& writer) {
        writer.Key("same");
        writer.Bool(changes.Empty());
        WriteChanges(writer, changes);
    });
}

// As diff and cmp: nothing printed when there is no difference; with
// --quiet, the status alone.
int DiffFiles(const std::string& pathA, const std::string& pathB, const DiffOptions& options) {
    const IndexedFile a(pathA);
    const IndexedFile b(pathB);
    const FileChanges changes = CompareFiles(a, b);
    if (options.json)
        PrintFileChangesJson(changes);
    else if (!options.quiet)
        PrintFileChanges(changes);
    return changes.Empty() ? 0 : 1;
}

int DiffPresets(const std::string& path, const std::string& idA, const std::string& idB, const DiffOptions& options) {
    const LoadedPresetList file = LoadedPresetList::Load(path);
    const auto& a = file.GetPresets()[file.Find(idA)];
    const auto& b = file.GetPresets()[file.Find(idB)];
    const PresetChanges changes = Compare(*a, *b);
    if (options.json)
        PrintPresetChangesJson(changes);
    else if (!options.quiet)
        PrintChanges(changes, "");
    return changes.Empty() ? 0 : 1;
}

int RunDiff(const DiffOptions& options) {
    const std::vector<std::string>& arguments = options.arguments;
    if (arguments.size() == 2)
        return DiffFiles(arguments[0], arguments[1], options);
    return DiffPresets(arguments[0], arguments[1], arguments[2], options);
}

} // namespace

void AddDiffCommand(CLI::App& app, Action& action) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App* diff = app.add_subcommand("diff", "Compare two files (A B), or two presets of one file (FILE ID1 ID2)");
    diff->add_option("ARGUMENTS", options->arguments, "A B, or FILE ID1 ID2")
        ->required()
        ->expected(1, 3)
        ->option_text("A B | FILE ID1 ID2");
    CLI::Option* json = AddJsonFlag(*diff, options->json, "Print the differences as one JSON object");
    AddQuietFlag(*diff, options->quiet, "Print nothing; the exit status says whether they differ")->excludes(json);
    diff->footer("Of two files, names the presets added, removed, renamed (a new id whose base id is\n"
                 "the old one) and changed, with one line per setting that differs: both values, a\n"
                 "double with the digits that tell it apart, and the kinds when only the kind changed\n"
                 "(2.0 and 2). As diff and cmp do, prints nothing when there is no difference.\n"
                 "Exit status 0 when there is no difference, 1 when there is one, 2 when a file\n"
                 "cannot be read or is refused. Where an id repeats, its presets are matched in\n"
                 "their order (the second \"a\" of A with the second \"a\" of B), and a later one is\n"
                 "named with its place among them (\"the 2nd preset with this id\").\n"
                 "With --json: {\"same\", \"added\", \"removed\", \"renamed\", \"changed\", \"reordered\"} for\n"
                 "two files, each preset with \"id\", \"name\" and \"occurrence\" (1 for the first of its\n"
                 "id); {\"same\", \"changes\"} for two presets; each change has \"path\", \"before\",\n"
                 "\"after\" (null where missing), \"beforeKind\", \"afterKind\", \"onlyKindChanged\".\n"
                 "Examples:\n  quorin-presets diff old.json new.json\n"
                 "  quorin-presets diff examples/presets.json web_h264_720p web_h264_1080p\n"
                 "  quorin-presets diff old.json new.json --json\n"
                 "  quorin-presets diff -q old.json new.json || echo changed");
    diff->callback([options, &action] {
        // As cmp: one file is compared with standard input, when that is no terminal.
        if (options->arguments.size() == 1 && !IsStandardInputPiped())
            throw CLI::ArgumentMismatch::AtLeast("ARGUMENTS", 2, 1);
        if (options->arguments.size() == 1)
            options->arguments.push_back("-");
        action = [options] { return RunDiff(*options); };
    });
}

} // namespace Tool
} // namespace Quorin
