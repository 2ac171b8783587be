/*
 * Adds the "diff" subcommand and carries it out, comparing either two preset files or two presets
 * of one file. The command's callback settles the arguments and stores an action; running that
 * action loads the input, builds a plain description of the differences, and only then prints it.
 * Text and JSON are two renderings of that same description, and its Empty() also decides the exit
 * status, so output and status cannot disagree. The description of two files borrows pointers to
 * their presets, so both loaded files have to stay alive until printing is done.
 */
#include "tools/DiffCommand.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "host/PropertySerializer.h"
#include "tools/PresetFacts.h"
#include "tools/PresetFile.h"
#include "tools/PropertyText.h"
#include "tools/SharedOptions.h"
#include "tools/TerminalText.h"
#include "tools/ToolOutput.h"
#include "tools/TreeDiff.h"

namespace Quorin {
namespace Tool {

namespace {

using Conf::IPreset;
using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

struct DiffOptions {
    // Holds two entries (two files) or three (a file and two ids) by the time RunDiff reads it; a
    // single entry from the command line is completed in the command's callback.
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

/// A preset of the first file and what became of it in the second.
struct PresetPair {
    // Both pointers are borrowed from the loaded files and own nothing. Pairs that reach the
    // printing functions have both set, which is why those dereference them without a test.
    const IPreset* before = nullptr;
    const IPreset* after = nullptr;
    PresetChanges changes;
};

/// How two files differ.
struct FileChanges {
    // These pointers, like those in the pairs below, are valid only while the IndexedFile they
    // came from exists.
    std::vector<const IPreset*> added;
    std::vector<const IPreset*> removed;
    std::vector<PresetPair> renamed; ///< a new id whose base id is the old one, which the second file lacks
    std::vector<PresetPair> changed; ///< one id, other settings
    bool reordered = false;          ///< the ids both hold stand in another order

    // Decides both the exit status and the "same" value in JSON. A new kind of difference has to
    // be added here too, or files differing only in that way would count as equal.
    bool Empty() const { return added.empty() && removed.empty() && renamed.empty() && changed.empty() && !reordered; }
};

// `skipIdentity` leaves out the identity that a rename changes as a matter of course.
PresetChanges Compare(const IPreset& a, const IPreset& b, bool skipIdentity = false) {
    // Settings and tags are compared separately: the trees are taken without tags, and the tags
    // are compared as whole lists. List comparison goes position by position, so lists holding a,
    // b and b, a count as different.
    PresetChanges changes;
    // With `skipIdentity` a difference is dropped only if its whole path equals one of the three
    // names; a longer path that merely contains "name" is kept. The reference is non-const so that
    // kept entries can be moved out of the temporary result.
    for (Difference& difference : DiffTrees(TreeWithoutTags(a), TreeWithoutTags(b)))
        if (!skipIdentity || (difference.path != "id" && difference.path != "baseId" && difference.path != "name"))
            changes.settings.push_back(std::move(difference));
    changes.tagsBefore = TagsOf(a);
    changes.tagsAfter = TagsOf(b);
    changes.tagsDiffer = changes.tagsBefore != changes.tagsAfter;
    return changes;
}

// A file with the position of the first preset of each of its ids; of
// several presets with one id, the first stands for them.
class IndexedFile {
public:
    // The index is built from m_file, not from the path again, so positions in m_ids always refer
    // to the presets held here.
    explicit IndexedFile(const std::string& path) : m_file(PresetFile::Load(path)), m_ids(m_file.IdIndex()) {}

    const Presets& GetPresets() const { return m_file.GetPresets(); }
    /// The first preset with `id`, or null.
    const IPreset* Find(const std::string& id) const {
        // Uses find rather than operator[], which would add an entry for an unknown id and could
        // not be called in a const method. The returned pointer belongs to m_file.
        const auto found = m_ids.find(id);
        return found == m_ids.end() ? nullptr : GetPresets()[found->second].get();
    }
    // `index` must be a valid position. For ids x, y, x the map holds x at 0 and y at 1, so
    // positions 0 and 1 give true, and position 2 gives false because 0 is not 2.
    bool IsFirstOfItsId(std::size_t index) const { return m_ids.at(IdOf(*GetPresets()[index])) == index; }

private:
    // Must stay declared before m_ids: members are initialised in declaration order, and the
    // constructor reads m_file to fill m_ids.
    PresetFile m_file;
    std::unordered_map<std::string, std::size_t> m_ids;
};

// Presets of `from` whose ids `to` lacks.
std::vector<const IPreset*> Missing(const IndexedFile& from, const IndexedFile& to) {
    // Keeps the order of `from`, and lists a repeated id once for each preset that carries it.
    // Swapping the two arguments turns removed presets into added ones.
    std::vector<const IPreset*> missing;
    for (const auto& preset : from.GetPresets())
        if (to.Find(IdOf(*preset)) == nullptr)
            missing.push_back(preset.get());
    return missing;
}

// A removed preset and an added one whose base id is its id are one preset
// renamed: a new name gives a new id and keeps the old one as base id.
void PairRenames(FileChanges& changes) {
    // Collects the presets that find no partner. It is a separate list because the loop is still
    // walking changes.removed, which is replaced only at the end.
    std::vector<const IPreset*> removed;
    for (const IPreset* before : changes.removed) {
        // Takes the first added preset that fits. If x was removed and both y and z have base id
        // x, with y first, then x is paired with y, and z stays in the added list.
        const auto after = std::find_if(changes.added.begin(), changes.added.end(),
                                        [&](const IPreset* added) { return BaseIdOf(*added) == IdOf(*before); });
        if (after == changes.added.end()) {
            removed.push_back(before);
            continue;
        }
        // Has to come before the erase, which invalidates `after`. Identity paths are skipped, so
        // a preset that was only renamed ends up with an empty list of changes.
        changes.renamed.push_back({before, *after, Compare(*before, **after, true)});
        // Each added preset can be the new form of one removed preset at most; taking it out also
        // keeps it from being printed as added.
        changes.added.erase(after);
    }
    changes.removed = removed;
}

std::vector<PresetPair> Changed(const IndexedFile& a, const IndexedFile& b) {
    std::vector<PresetPair> changed;
    for (std::size_t i = 0; i < a.GetPresets().size(); ++i) {
        const IPreset& preset = *a.GetPresets()[i];
        // Find gives the first preset with the id in `b`, and the test below lets through only the
        // first one in `a`, so an id is compared once, first against first. An id that `b` lacks
        // is already covered by the removed or renamed lists.
        const IPreset* other = b.Find(IdOf(preset));
        if (other == nullptr || !a.IsFirstOfItsId(i))
            continue;
        PresetChanges changes = Compare(preset, *other);
        if (!changes.Empty())
            changed.push_back({&preset, other, std::move(changes)});
    }
    return changed;
}

// The ids that both files hold, in the order of `a`.
std::vector<std::string> CommonIds(const IndexedFile& a, const IndexedFile& b) {
    std::vector<std::string> ids;
    for (const auto& preset : a.GetPresets())
        if (b.Find(IdOf(*preset)) != nullptr)
            ids.push_back(IdOf(*preset));
    return ids;
}

FileChanges CompareFiles(const IndexedFile& a, const IndexedFile& b) {
    FileChanges changes;
    changes.added = Missing(b, a);
    changes.removed = Missing(a, b);
    // Runs after both lists are filled, since it takes matching entries out of each of them.
    PairRenames(changes);
    changes.changed = Changed(a, b);
    // Ids that only one file holds are left out first, so adding or removing a preset does not
    // count as a move. With x, y, z against z, w, x the lists are x, z and z, x, which differ;
    // with x, y, z against x, w, z both are x, z.
    changes.reordered = CommonIds(a, b) != CommonIds(b, a);
    return changes;
}

// Text for people.

std::string Label(const IPreset& preset) { return Escaped(IdOf(preset)) + " (\"" + Escaped(NameOf(preset)) + "\")"; }

// Values of two kinds can read alike (the integer 1, the string "1"); then
// each is followed by its kind.
std::string DifferenceText(const Difference& difference) {
    std::string before = DiffValueText(difference.before);
    std::string after = DiffValueText(difference.after);
    // The branch below reads the type of both values, so it relies on OnlyKindChanged being true
    // only when both are present. For equal texts the presence of both is tested explicitly,
    // because a missing value has no kind to name.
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
    for (const IPreset* preset : changes.added)
        PrintLine("added: " + Label(*preset));
    for (const IPreset* preset : changes.removed)
        PrintLine("removed: " + Label(*preset));
    for (const PresetPair& pair : changes.renamed) {
        // For a plain rename no indented lines follow, as its list of changes is empty.
        PrintLine("renamed: " + Label(*pair.before) + " -> " + Label(*pair.after));
        PrintChanges(pair.changes, "    ");
    }
    for (const PresetPair& pair : changes.changed) {
        PrintLine("changed: " + Label(*pair.before));
        PrintChanges(pair.changes, "    ");
    }
    if (changes.reordered)
        PrintLine("the presets that both files hold stand in another order");
}

// JSON for scripts: what the text says, each value in its JSON form.

void WriteString(JsonWriter& writer, const std::string& text) {
    // The length is passed along so that text containing a NUL character is written whole instead
    // of ending there.
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
}

// A value as the file would hold it; a double the file cannot hold (not
// finite) as its text.
void WriteValue(JsonWriter& writer, const std::optional<Core::Property>& node) {
    if (!node) {
        writer.Null();
        return;
    }
    // The value is first built in a document of its own. If Save throws halfway, nothing has
    // reached `writer` yet, so the text can still be written as the single value for the key that
    // the caller has opened.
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
    writer.Key("path");
    WriteString(writer, difference.path);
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
    // The array is written even when it is empty, so a script can read "changes" without testing
    // for it.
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

void WriteIdentity(JsonWriter& writer, const IPreset& preset) {
    // Writes bare keys, so the caller must have an object open. WriteChanged relies on this to put
    // "changes" beside them in the same object.
    writer.Key("id");
    WriteString(writer, IdOf(preset));
    writer.Key("name");
    WriteString(writer, NameOf(preset));
}

void WriteIdentityObject(JsonWriter& writer, const IPreset& preset) {
    writer.StartObject();
    WriteIdentity(writer, preset);
    writer.EndObject();
}

void WritePresets(JsonWriter& writer, const char* key, const std::vector<const IPreset*>& presets) {
    writer.Key(key);
    writer.StartArray();
    for (const IPreset* preset : presets)
        WriteIdentityObject(writer, *preset);
    writer.EndArray();
}

void WriteRenamed(JsonWriter& writer, const std::vector<PresetPair>& renamed) {
    writer.Key("renamed");
    writer.StartArray();
    for (const PresetPair& pair : renamed) {
        writer.StartObject();
        writer.Key("from");
        WriteIdentityObject(writer, *pair.before);
        writer.Key("to");
        WriteIdentityObject(writer, *pair.after);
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
        // Both presets of the pair have the same id, so the one from the first file identifies
        // them.
        WriteIdentity(writer, *pair.before);
        WriteChanges(writer, pair.changes);
        writer.EndObject();
    }
    writer.EndArray();
}

void PrintJson(const std::function<void(JsonWriter&)>& write) {
    // The buffer is declared before the writer because the writer keeps a reference to it. `write`
    // must add complete key and value pairs and close whatever it opens, since the outer object is
    // opened and closed here.
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    write(writer);
    writer.EndObject();
    // The qualifier is needed: the plain name would find this function, which hides the one
    // declared directly in Tool.
    Tool::PrintJson(buffer.GetString());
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
    // JSON is printed even when nothing differs, with "same" set to true; only the text form stays
    // silent then.
    if (options.json)
        PrintFileChangesJson(changes);
    else if (!options.quiet)
        PrintFileChanges(changes);
    return changes.Empty() ? 0 : 1;
}

int DiffPresets(const std::string& path, const std::string& idA, const std::string& idB, const DiffOptions& options) {
    const PresetFile file = PresetFile::Load(path);
    // What Find returns goes straight in as a position, as in Edit of tools/EditCommands.cpp, so
    // an unknown id has to be dealt with inside Find.
    const auto& a = file.GetPresets()[file.Find(idA)];
    const auto& b = file.GetPresets()[file.Find(idB)];
    // Identity is not skipped here, unlike for a rename, so differences at "id", "baseId" and
    // "name" are reported and lead to status 1.
    const PresetChanges changes = Compare(*a, *b);
    if (options.json)
        PrintPresetChangesJson(changes);
    else if (!options.quiet)
        PrintChanges(changes, "");
    return changes.Empty() ? 0 : 1;
}

int RunDiff(const DiffOptions& options) {
    // Expects two or three entries and does not test for fewer; the command's callback and the
    // limit of three on the option see to that.
    const std::vector<std::string>& arguments = options.arguments;
    if (arguments.size() == 2)
        return DiffFiles(arguments[0], arguments[1], options);
    return DiffPresets(arguments[0], arguments[1], arguments[2], options);
}

} // namespace

void AddDiffCommand(CLI::App& app, Action& action) {
    // Shared because the parser writes into these fields after this function has returned, and the
    // stored action reads them later still; the callback and the action each hold a reference.
    auto options = std::make_shared<DiffOptions>();
    CLI::App* diff = app.add_subcommand("diff", "Compare two files (A B), or two presets of one file (FILE ID1 ID2)");
    diff->add_option("ARGUMENTS", options->arguments, "A B, or FILE ID1 ID2")
        ->required()
        ->expected(1, 3)
        ->option_text("A B | FILE ID1 ID2");
    CLI::Option* json = AddJsonFlag(*diff, options->json, "Print the differences as one JSON object");
    // Excluding --json makes giving both a parse error, so the diff functions need no rule for the
    // two together.
    AddQuietFlag(*diff, options->quiet, "Print nothing; the exit status says whether they differ")->excludes(json);
    diff->footer("Of two files, names the presets added, removed, renamed (a new id whose base id is\n"
                 "the old one) and changed, with one line per setting that differs: both values, a\n"
                 "double with the digits that tell it apart, and the kinds when only the kind changed\n"
                 "(2.0 and 2). As diff and cmp do, prints nothing when there is no difference.\n"
                 "Exit status 0 when there is no difference, 1 when there is one, 2 when a file\n"
                 "cannot be read or is refused.\n"
                 "With --json: {\"same\", \"added\", \"removed\", \"renamed\", \"changed\", \"reordered\"} for\n"
                 "two files, {\"same\", \"changes\"} for two presets; each change has \"path\", \"before\",\n"
                 "\"after\" (null where missing), \"beforeKind\", \"afterKind\", \"onlyKindChanged\".\n"
                 "Examples:\n  quorin-presets diff old.json new.json\n"
                 "  quorin-presets diff examples/presets.json web_h264_720p web_h264_1080p\n"
                 "  quorin-presets diff old.json new.json --json\n"
                 "  quorin-presets diff -q old.json new.json || echo changed");
    // Runs once the command line is parsed and only stores the action. `action` is captured by
    // reference, so it has to outlive the parsing.
    diff->callback([options, &action] {
        // As cmp: one file is compared with standard input, when that is no terminal.
        if (options->arguments.size() == 1 && !IsStandardInputPiped())
            throw CLI::ArgumentMismatch::AtLeast("ARGUMENTS", 2, 1);
        // Standard input becomes the second file: "diff old.json" turns into old.json and "-", so
        // presets found only in the input are reported as added.
        if (options->arguments.size() == 1)
            options->arguments.push_back("-");
        action = [options] { return RunDiff(*options); };
    });
}

} // namespace Tool
} // namespace Quorin
