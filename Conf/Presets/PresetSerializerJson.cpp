#include "Conf/Presets/PresetSerializerJson.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetJsonWriter.h"
#include "host/FormatKeys.h"
#include "host/PropertySerializer.h"
#include "host/Ratio.h"

namespace Quorin {
namespace Conf {

const char* const PresetSerializerJson::SCHEMA_VERSION_KEY = "schemaVersion";
const int PresetSerializerJson::SCHEMA_VERSION = 0;
const int PresetSerializerJson::MAX_PRESET_DEPTH = 256;

// A preset's tree as GetPropertyTree exports it. A Preset's own stored tree
// and tags are read in place instead of copied; any other preset, or one
// whose export would raise, gives its copy.
class ExportedTree {
public:
    static ExportedTree Of(const IPreset& preset) {
        const auto* own = dynamic_cast<const Preset*>(&preset);
        if (own != nullptr && typeid(preset) == typeid(Preset) && own->m_tree.GetType() == PROPERTY_TYPE_NODE)
            return ExportedTree(own->m_tree, own->m_tags);
        return ExportedTree(preset.GetPropertyTree());
    }

    const Core::Property& Tree() const { return m_copy ? *m_copy : *m_tree; }
    const std::list<std::string>* Tags() const { return m_tags; }

private:
    ExportedTree(const Core::Property& tree, const std::list<std::string>& tags) : m_tree(&tree), m_tags(&tags) {}
    explicit ExportedTree(Core::Property copy) : m_copy(std::make_unique<Core::Property>(std::move(copy))) {}

    const Core::Property* m_tree = nullptr;
    const std::list<std::string>* m_tags = nullptr;
    std::unique_ptr<Core::Property> m_copy;
};

namespace {

const char* const kPresetsKey = "presets";

Core::JsonException JsonError(const char* text) {
    Core::JsonException error;
    error << Core::JsonException::ParseErrorInfo(text);
    return error;
}

// True when `value` has objects or arrays nested more than `depth` levels,
// `value` itself being the first. Recursion stops at `depth` levels.
bool NestedDeeperThan(const rapidjson::Value& value, int depth) {
    if (!value.IsObject() && !value.IsArray())
        return false;
    if (depth == 0)
        return true;
    if (value.IsArray())
        return std::any_of(value.Begin(), value.End(),
                           [&](const rapidjson::Value& v) { return NestedDeeperThan(v, depth - 1); });
    return std::any_of(value.MemberBegin(), value.MemberEnd(),
                       [&](const auto& member) { return NestedDeeperThan(member.value, depth - 1); });
}

// Passes the parser's events on to the document, refusing a number that the
// parser turned into an infinity: "1.0e+310" gets past its check of the
// exponent, and a tree holding an infinity could never be saved again.
class FiniteNumbers {
public:
    explicit FiniteNumbers(rapidjson::Document& document) : m_document(document) {}

    bool Double(double d) { return std::isfinite(d) && m_document.Double(d); }
    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t u) { return m_document.Uint64(u); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.String(text, length, copy);
    }
    bool StartObject() { return m_document.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_document.Key(text, length, copy); }
    bool EndObject(rapidjson::SizeType count) { return m_document.EndObject(count); }
    bool StartArray() { return m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return m_document.EndArray(count); }

private:
    rapidjson::Document& m_document;
};

// Parses a zero-terminated text into `document`. The iterative parser takes
// the same texts as the recursive one, but deep nesting costs heap, not stack.
bool Parse(const char* text, rapidjson::Document& document) {
    bool parsed = false;
    auto generate = [&](rapidjson::Document& handler) {
        rapidjson::Reader reader;
        rapidjson::StringStream stream(text);
        FiniteNumbers filter(handler);
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, filter).IsError();
        return parsed;
    };
    document.Populate(generate);
    return parsed;
}

// Raises, as the tree's conversion to JSON would, for a double without a JSON form.
void CheckWritable(const Core::Property& tree) {
    std::vector<const Core::Property*> pending{&tree};
    while (!pending.empty()) {
        const Core::Property& node = *pending.back();
        pending.pop_back();
        if (node.GetType() == PROPERTY_TYPE_DOUBLE && !std::isfinite(node.GetDouble()))
            BOOST_THROW_EXCEPTION(node.NotApplicable("PropertySerializer::Save"));
        for (const Core::Property& child : node)
            pending.push_back(&child);
    }
}

bool HasRequiredMembers(const rapidjson::Value& element) {
    return element.IsObject() && element.HasMember(IPreset::KEY_ID.c_str()) &&
           element.HasMember(IPreset::KEY_NAME.c_str()) &&
           element.HasMember(IFormatFile::TAG_CONTAINER.c_str());
}

} // namespace

boost::intrusive_ptr<IPresetSerializer> PresetSerializerJson::Create() {
    return boost::intrusive_ptr<IPresetSerializer>(new PresetSerializerJson());
}

int PresetSerializerJson::AddRef() const { return m_refCount.AddRefImpl(); }

int PresetSerializerJson::GetRefCount() const { return m_refCount.GetRefCountImpl(); }

int PresetSerializerJson::Release() const {
    const int left = m_refCount.ReleaseImpl();
    if (left == 0)
        delete this;
    return left;
}

void PresetSerializerJson::Load(boost::intrusive_ptr<Core::IDataInput> input,
                                std::vector<boost::intrusive_ptr<IPreset>>& result) {
    LOG(INFO) << "Loading presetsD";
    const std::uint64_t size = input->GetSize();
    if (size == 0) {
        LOG(INFO) << "Presets file is empty. Nothing to load";
        return;
    }
    std::vector<unsigned char> buffer;
    if (size > buffer.max_size() - 1)
        BOOST_THROW_EXCEPTION(JsonError("Presets input is too large"));
    buffer.assign(static_cast<std::size_t>(size) + 1, 0);
    input->Read(buffer.data(), size);

    rapidjson::Document document;
    // A preset list text has an object or an array at its root; this parser
    // also takes a lone scalar, which is no such text.
    if (!Parse(reinterpret_cast<const char*>(buffer.data()), document) ||
        !(document.IsObject() || document.IsArray()))
        BOOST_THROW_EXCEPTION(JsonError("Parse error"));
    if (!document.IsObject())
        BOOST_THROW_EXCEPTION(JsonError("Root is not an object"));
    const auto version = document.FindMember(SCHEMA_VERSION_KEY);
    if (version == document.MemberEnd() || !version->value.IsInt64() || version->value.GetInt64() != 0)
        BOOST_THROW_EXCEPTION(JsonError("Unknown schema version"));
    LoadVersion0(document, result);
}

void PresetSerializerJson::LoadVersion0(rapidjson::Document& document,
                                        std::vector<boost::intrusive_ptr<IPreset>>& result) {
    const auto presets = document.FindMember(kPresetsKey);
    if (presets == document.MemberEnd() || !presets->value.IsArray())
        BOOST_THROW_EXCEPTION(JsonError("Not all required nodes are found"));
    for (rapidjson::Value& element : presets->value.GetArray()) {
        try {
            if (!HasRequiredMembers(element))
                BOOST_THROW_EXCEPTION(JsonError("Not all required nodes are found in current preset"));
            if (NestedDeeperThan(element, MAX_PRESET_DEPTH))
                BOOST_THROW_EXCEPTION(JsonError("Preset is nested too deeply"));
            Core::Property node("root");
            CreateProperty(element, "root", node);
            result.push_back(Preset::Create(node));
        } catch (const Quorin::Exception& e) {
            LOG(ERROR) << boost::diagnostic_information(e);
        }
    }
}

void PresetSerializerJson::CreateProperty(rapidjson::Value& value, const std::string& name,
                                          Core::Property& node) {
    if (!value.IsObject()) {
        AddValue(value, name, node);
        return;
    }
    for (auto& member : value.GetObject()) {
        const std::string memberName(member.name.GetString()); // up to a zero character
        if (member.value.IsObject())
            CreateProperty(member.value, memberName, node.SetChild(memberName));
        else
            CreateProperty(member.value, memberName, node);
    }
}

void PresetSerializerJson::AddValue(rapidjson::Value& value, const std::string& name, Core::Property& node) {
    if (value.IsBool()) {
        node.SetChildT<bool>(name, value.GetBool());
    } else if (value.IsDouble()) {
        node.SetChildT<double>(name, value.GetDouble());
    } else if (value.IsInt64()) {
        node.SetChildT<long long>(name, value.GetInt64());
    } else if (value.IsString()) {
        const std::string text(value.GetString(), value.GetStringLength());
        boost::rational<long long> ratio(0, 1);
        if (Core::RatioFromString(text, ratio))
            node.SetChildT<boost::rational<long long>>(name, ratio);
        else
            node.SetChildT<std::string>(name, text);
    }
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
    for (const auto& preset : presets)
        trees.push_back(ExportedTree::Of(*preset));
    for (const ExportedTree& tree : trees)
        CheckWritable(tree.Tree());

    Core::JsonQuorinStreamOut stream(output);
    PresetJsonWriter writer(stream);
    writer.StartObject();
    writer.Key(SCHEMA_VERSION_KEY);
    writer.Int(SCHEMA_VERSION);
    writer.Key(kPresetsKey);
    writer.StartArray();
    for (const ExportedTree& tree : trees)
        writer.WriteTree(tree.Tree(), tree.Tags());
    writer.EndArray();
    writer.EndObject();
}

} // namespace Conf
} // namespace Quorin
