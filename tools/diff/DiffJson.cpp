/*
 * Writes the outcome of a comparison to the output as one JSON object, for a whole file or for a
 * single preset. Both entry points pass a callback to PrintJson, which opens the root object, lets
 * the callback add its members and then finishes the output. The helpers share that one writer and
 * depend on its nesting, so a helper that writes bare members must be called inside an open
 * object. Settings pass through WriteDifference, and tags are added as a last entry of the same
 * array.
 */
#include "tools/diff/DiffJson.h"

#include <functional>
#include <optional>

#include <rapidjson/document.h>

#include "host/PropertySerializer.h"
#include "tools/output/JsonOutput.h"
#include "tools/output/PresetFacts.h"
#include "tools/output/PropertyText.h"

namespace Quorin {
namespace Tool {

namespace {

// A value as the file would hold it; a double the file cannot hold (not
// finite) as its text.
void WriteValue(JsonWriter& writer, const std::optional<Core::Property>& node) {
    if (!node) {
        writer.Null();
        return;
    }
    rapidjson::Document document;
    try {
        // Saving into a document of its own means that a value that raises has put nothing into
        // the writer yet, so the text can still be written in its place.
        Core::PropertySerializer::Save(*node, document, document.GetAllocator());
    } catch (const Quorin::Exception&) {
        WriteString(writer, ValueText(*node));
        return;
    }
    document.Accept(writer);
}

// Null here marks a missing side, whereas a side that exists gives the name of its type as a
// string.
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
    // This entry has neither kinds nor "onlyKindChanged", so a reader of the array must not expect
    // them in it. Both lists are written whole, not just the tags that differ.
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

// Writes members without an object around them, so that WriteChanged can put "changes" next to
// them in one object.
void WriteIdentity(JsonWriter& writer, const ListedPreset& listed) {
    WriteMember(writer, "id", IdOf(*listed.preset));
    WriteMember(writer, "name", NameOf(*listed.preset));
    writer.Key("occurrence");
    // Counted from 0 in the model and from 1 in the output: the first preset of an id gives 1.
    writer.Uint64(listed.occurrence + 1);
}

void WriteIdentityObject(JsonWriter& writer, const ListedPreset& listed) {
    writer.StartObject();
    WriteIdentity(writer, listed);
    writer.EndObject();
}

void WritePresets(JsonWriter& writer, const char* key, const std::vector<ListedPreset>& presets) {
    writer.Key(key);
    writer.StartArray();
    for (const ListedPreset& listed : presets)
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
        // The pair shares one id, so a single identity, that of the first file, stands directly in
        // the entry; a renamed pair needs two, under "from" and "to".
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

} // namespace

void PrintFileChangesJson(const FileChanges& changes) {
    PrintJson([&](JsonWriter& writer) {
        writer.Key("same");
        // A change of order alone also makes this false, with all four lists empty and "reordered"
        // true.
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

} // namespace Tool
} // namespace Quorin
