#include "Conf/Presets/PresetSerializerJson.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include <boost/exception/get_error_info.hpp>
#include <glog/logging.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "Conf/Presets/LineCounter.h"
#include "Conf/Presets/Preset.h"
#include "Conf/Presets/Private/PackedTags.h"
#include "Conf/Presets/Private/PresetInputBuffer.h"
#include "Conf/Presets/Private/PresetJsonErrors.h"
#include "Conf/Presets/Private/PresetJsonWriter.h"
#include "Conf/Presets/Private/PresetListReader.h"
#include "Conf/Presets/Private/PresetLoadOutcomes.h"
#include "Conf/Presets/Private/PresetTextStream.h"
#include "Core/JsonQuorinStreamOut.h"
#include "host/CallStack.h"
#include "host/DataOutputString.h"
#include "host/FileDataOutput.h"
#include "host/Private/PropertyWalk.h"

namespace Quorin {
namespace Conf {

const char* PresetSerializerJson::SCHEMA_VERSION_KEY = "schemaVersion";
int PresetSerializerJson::SCHEMA_VERSION = 0;
const int PresetSerializerJson::MAX_PRESET_DEPTH = 256;

// A preset's tree as GetPropertyTree exports it. A Preset's own stored tree
// and tags are read in place instead of copied; any other preset, or one
// whose export would raise, gives its copy.
class ExportedTree {
public:
    static ExportedTree Of(const IPreset& preset) {
        // Of exactly this type, the whole object is the Preset: no search
        // of the class hierarchy is needed to reach it.
        if (typeid(preset) == typeid(Preset)) {
            const auto& own = *static_cast<const Preset*>(dynamic_cast<const void*>(&preset));
            if (own.m_tree.GetType() == PROPERTY_TYPE_NODE)
                return ExportedTree(own);
        }
        return ExportedTree(preset.GetPropertyTree());
    }

    const Core::Property& Tree() const { return m_copy ? *m_copy : *m_tree; }
    /// The Preset's packed tags (Private/PackedTags.h), or none for a copy.
    const std::string* Tags() const { return m_tags; }
    /// Whether Save may write the tree without checking it first.
    bool KnownWritable() const {
        return m_preset != nullptr && m_preset->m_knownWritable.load(std::memory_order_relaxed);
    }
    /// Marks the Preset whose tree this is, once its check passed: until it
    /// changes, later saves need not check it again.
    void MarkChecked() const {
        if (m_preset != nullptr)
            m_preset->m_knownWritable.store(true, std::memory_order_relaxed);
    }

private:
    explicit ExportedTree(const Preset& preset) : m_tree(&preset.m_tree), m_tags(&preset.m_tags), m_preset(&preset) {}
    explicit ExportedTree(Core::Property copy) : m_copy(std::make_unique<Core::Property>(std::move(copy))) {}

    const Core::Property* m_tree = nullptr;
    const std::string* m_tags = nullptr;
    const Preset* m_preset = nullptr;
    std::unique_ptr<Core::Property> m_copy;
};

namespace {

// A number that became an infinity stops the parser; to a reader that
// number is too big, as the parser says of the larger ones.
const char* ParserMessage(const rapidjson::ParseResult& parsed) {
    rapidjson::ParseErrorCode code = parsed.Code();
    if (code == rapidjson::kParseErrorTermination)
        code = rapidjson::kParseErrorNumberTooBig;
    return rapidjson::GetParseError_En(code);
}

// Tells `report` what the parser said and where it stopped, and raises.
[[noreturn]] void RefuseText(const char* text, const rapidjson::ParseResult& parsed, PresetListReader& reader,
                             PresetLoadReport* report) {
    if (report != nullptr && parsed.IsError()) {
        report->parserMessage = ParserMessage(parsed);
        reader.LineAndColumn(parsed.Offset(), report->line, report->column);
    } else if (report != nullptr) {
        report->parserMessage = "The document root is not an object or an array.";
        const std::size_t root = std::strspn(text, " \t\n\r");
        LineCounter lines(text);
        lines.MoveTo(root);
        report->line = lines.Line();
        report->column = lines.ColumnOf(root);
    }
    BOOST_THROW_EXCEPTION(JsonError("Parse error"));
}

// Reads `text` in place into `reader` and checks the frame of the document,
// raising as Load does.
void ReadDocument(PresetInputBuffer& input, PresetListReader& reader, PresetLoadReport* report) {
    char* const text = input.Data();
    PresetTextStream stream(text, &input);
    reader.ReadFrom(input, stream);
    if (report != nullptr)
        reader.TrackPlaces();
    const rapidjson::ParseResult parsed = reader.Parse();
    const PresetListReader::Frame& frame = reader.GetFrame();
    if (report != nullptr) {
        report->schemaVersion = frame.version;
        report->schemaVersionMember = frame.versionMember;
    }
    // A preset list text has an object or an array at its root; this parser
    // also takes a lone scalar, which is no such text.
    if (parsed.IsError() || frame.root == PresetListReader::Root::None || frame.root == PresetListReader::Root::Scalar)
        RefuseText(text, parsed, reader, report);
    if (frame.root != PresetListReader::Root::Object)
        BOOST_THROW_EXCEPTION(JsonError(kRootIsNoObject));
    if (!frame.versionIsZero)
        BOOST_THROW_EXCEPTION(JsonError("Unknown schema version"));
    if (!frame.presetsIsArray)
        BOOST_THROW_EXCEPTION(JsonError(kRequiredNodesMissing));
}

// What Save writes must load back, and the loader skips an element nested
// too deeply: such a tree is refused before the first byte, as a double
// without a JSON form is (the walk raises for that one itself).
void RefuseUnwritable(const Core::Property& tree) {
    Core::WalkCheckOnly check;
    const Core::Property* const tooDeep =
        Core::WalkProperty(tree, check, static_cast<std::size_t>(PresetSerializerJson::MAX_PRESET_DEPTH),
                           [](Core::WalkCheckOnly&) { return 0u; });
    if (tooDeep == nullptr)
        return;
    using Core::PropertyException;
    Core::MethodIsNotApplicable error;
    error << PropertyException::PropertyNameInfo(tooDeep->GetName())
          << PropertyException::PropertyTypeInfo(tooDeep->GetType())
          << PropertyException::MethodNameInfo("PresetSerializerJson::Save") << DescriptionInfo(kNestedTooDeep);
    error << CallStackInfo(GetCallStack());
    BOOST_THROW_EXCEPTION(error);
}

// The tags as IPreset::GetPropertyTree puts them back: a last member "tags"
// of the root, with an empty object per tag. Returns the members added.
template <typename Handler>
rapidjson::SizeType WriteTags(Handler& handler, const std::string* tags) {
    if (tags == nullptr)
        return 0;
    handler.Key(TAGS_KEY, static_cast<rapidjson::SizeType>(std::strlen(TAGS_KEY)));
    handler.StartObject();
    PackedTags::ForEach(*tags, [&handler](std::string_view tag) {
        handler.Key(tag.data(), static_cast<rapidjson::SizeType>(tag.size()));
        handler.StartObject();
        handler.EndObject();
    });
    handler.EndObject();
    return 1;
}

// One element, by the writer of the whole list and by ElementText alike.
template <typename Writer>
void WriteElement(Writer& writer, const ExportedTree& tree) {
    Core::WalkProperty(tree.Tree(), writer, Core::WALK_ANY_DEPTH,
                       [&tree](Writer& handler) { return WriteTags(handler, tree.Tags()); });
}

// The text of one element alone: every line feed of the layout (strings
// hold theirs escaped) becomes `lineEnd` followed by `indent`.
class IndentingStream {
public:
    typedef char Ch;

    IndentingStream(std::string& text, const std::string& indent, const std::string& lineEnd)
        : m_text(text), m_indent(indent), m_lineEnd(lineEnd) {}

    void Put(Ch c) {
        if (c != '\n') {
            m_text += c;
            return;
        }
        m_text += m_lineEnd;
        m_text += m_indent;
    }
    void Flush() {}

private:
    std::string& m_text;
    const std::string& m_indent;
    const std::string& m_lineEnd;
};

// The whole text through the pretty writer, every character one Write of one
// byte to `output`. Flattened: the writer calls Write for every character,
// and the compiler then brings a final output's Write in everywhere.
template <typename Output>
__attribute__((flatten)) void WriteList(boost::intrusive_ptr<Output> output, const std::vector<ExportedTree>& trees) {
    using Stream = Core::JsonQuorinStreamOut<Output>;
    Stream stream(std::move(output));
    PresetJsonWriter<Stream> writer(stream);
    writer.StartObject();
    writer.Key(PresetSerializerJson::SCHEMA_VERSION_KEY);
    writer.Int(PresetSerializerJson::SCHEMA_VERSION);
    writer.Key(PRESETS_KEY);
    writer.StartArray();
    for (const ExportedTree& tree : trees)
        WriteElement(writer, tree);
    writer.EndArray();
    writer.EndObject();
}

// The library's own outputs get a writer of their own type; any other
// output is written through IDataOutput.
void WriteListTo(boost::intrusive_ptr<Core::IDataOutput> output, const std::vector<ExportedTree>& trees) {
    if (auto* text = dynamic_cast<Core::DataOutputString*>(output.get()))
        return WriteList(boost::intrusive_ptr<Core::DataOutputString>(text), trees);
    if (auto* file = dynamic_cast<Core::FileDataOutput*>(output.get()))
        return WriteList(boost::intrusive_ptr<Core::FileDataOutput>(file), trees);
    WriteList(std::move(output), trees);
}

} // namespace

boost::intrusive_ptr<IPresetSerializer> PresetSerializerJson::Create() {
    return boost::intrusive_ptr<IPresetSerializer>(new PresetSerializerJson());
}

int PresetSerializerJson::AddRef() const { return m_refCount.AddRefImpl(); }

int PresetSerializerJson::GetRefCount() const { return m_refCount.GetRefCountImpl(); }

int PresetSerializerJson::Release() const { return m_refCount.ReleaseOwner(this); }

void PresetSerializerJson::Load(boost::intrusive_ptr<Core::IDataInput> input,
                                std::vector<boost::intrusive_ptr<IPreset>>& result) {
    LoadDocument(*input, result, nullptr);
}

void PresetSerializerJson::Load(boost::intrusive_ptr<Core::IDataInput> input,
                                std::vector<boost::intrusive_ptr<IPreset>>& result, PresetLoadReport& report) {
    report = PresetLoadReport();
    try {
        LoadDocument(*input, result, &report);
    } catch (const Core::JsonException& e) {
        ForgetElements(report);
        report.refused = true;
        if (const auto* text = boost::get_error_info<Core::JsonException::ParseErrorInfo>(e))
            report.frameError = *text;
        throw;
    } catch (...) {
        ForgetElements(report);
        throw;
    }
}

// The report is filled as the elements are read; a document refused after
// them reports none.
void PresetSerializerJson::ForgetElements(PresetLoadReport& report) {
    report.skipped.clear();
    report.loaded.clear();
    report.losses.clear();
    report.presetsArray = ElementPlace();
}

void PresetSerializerJson::LoadDocument(Core::IDataInput& input, std::vector<boost::intrusive_ptr<IPreset>>& result,
                                        PresetLoadReport* report) {
    LOG(INFO) << "Loading presetsD";
    const std::uint64_t size = input.GetSize();
    if (size == 0) {
        LOG(INFO) << "Presets file is empty. Nothing to load";
        return;
    }
    // Sanitizer builds abort on a failed allocation of this size instead of
    // raising: the buffer takes the nothrow form and says so by a null.
    PresetInputBuffer buffer(size);
    if (buffer.Data() == nullptr)
        BOOST_THROW_EXCEPTION(JsonError("Presets input is too large"));
    buffer.ReadFrom(input);

    PresetLoadOutcomes outcomes(report, true);
    PresetListReader reader(outcomes, false);
    ReadDocument(buffer, reader, report);
    outcomes.Deliver(result);
}

void PresetSerializerJson::LoadVersion0(rapidjson::Document& document,
                                        std::vector<boost::intrusive_ptr<IPreset>>& result) {
    LoadPresets(document, result, nullptr);
}

void PresetSerializerJson::LoadVersion0(rapidjson::Document& document,
                                        std::vector<boost::intrusive_ptr<IPreset>>& result, PresetLoadReport& report) {
    LoadPresets(document, result, &report);
}

void PresetSerializerJson::LoadPresets(const rapidjson::Document& document,
                                       std::vector<boost::intrusive_ptr<IPreset>>& result, PresetLoadReport* report) {
    if (!document.IsObject())
        BOOST_THROW_EXCEPTION(JsonError(kRootIsNoObject));
    const auto presets = document.FindMember(PRESETS_KEY);
    if (presets == document.MemberEnd() || !presets->value.IsArray())
        BOOST_THROW_EXCEPTION(JsonError(kRequiredNodesMissing));
    PresetLoadOutcomes outcomes(report, false);
    PresetListReader reader(outcomes, true);
    reader.Walk(presets->value);
    outcomes.Deliver(result);
}

void PresetSerializerJson::CreateProperty(rapidjson::Value& value, const std::string& name, Core::Property& node) {
    PresetListReader reader(node, name);
    reader.Walk(value);
}

void PresetSerializerJson::AddValue(rapidjson::Value& value, const std::string& name, Core::Property& node) {
    if (!value.IsObject())
        CreateProperty(value, name, node);
}

std::string PresetSerializerJson::ElementText(const IPreset& preset, const std::string& indent,
                                              const std::string& lineEnd) {
    const ExportedTree tree = ExportedTree::Of(preset);
    if (!tree.KnownWritable()) {
        RefuseUnwritable(tree.Tree());
        tree.MarkChecked();
    }
    std::string text;
    IndentingStream stream(text, indent, lineEnd);
    PresetJsonWriter<IndentingStream> writer(stream);
    WriteElement(writer, tree);
    return text;
}

void PresetSerializerJson::Save(boost::intrusive_ptr<Core::IDataOutput> output,
                                const std::vector<boost::intrusive_ptr<IPreset>>& presets) {
    const std::vector<boost::intrusive_ptr<const IPreset>> constPresets(presets.begin(), presets.end());
    Save(output, constPresets);
}

void PresetSerializerJson::Save(boost::intrusive_ptr<Core::IDataOutput> output,
                                const std::vector<boost::intrusive_ptr<const IPreset>>& presets) {
    std::vector<ExportedTree> trees;
    trees.reserve(presets.size());
    // Every tree is checked before the first byte: a preset that cannot be
    // written leaves the output untouched.
    for (const auto& preset : presets) {
        const ExportedTree& tree = trees.emplace_back(ExportedTree::Of(*preset));
        if (!tree.KnownWritable()) {
            RefuseUnwritable(tree.Tree());
            tree.MarkChecked();
        }
    }

    WriteListTo(std::move(output), trees);
}

} // namespace Conf
} // namespace Quorin
