#pragma once

#include <string>

#include <boost/core/noncopyable.hpp>
#include <rapidjson/fwd.h>

#include "Conf/Presets/IPresetSerializer.h"
#include "Conf/Presets/PresetLoadReport.h"
#include "host/RefCountImpl.h"

namespace Quorin {
namespace Conf {

/// The member of a preset list's root that holds the presets, beside
/// PresetSerializerJson::SCHEMA_VERSION_KEY.
constexpr const char* PRESETS_KEY = "presets";

/// Preset lists as versioned JSON documents:
/// {"schemaVersion": 0, "presets": [ {preset tree}, ... ]}.
///
/// For the load that reports what it skipped, take the serializer as this
/// class: boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create()).
/// The class and its type information are exported, so the cast works in the host.
class QUORIN_PRESETS_EXPORT PresetSerializerJson : public virtual IPresetSerializer, private boost::noncopyable {
public:
    /// Name of the root member that holds the schema version.
    static const char* SCHEMA_VERSION_KEY;
    /// The schema version that Save writes, read at each save; nothing in the
    /// library changes it.
    static int SCHEMA_VERSION;
    /// Elements nested deeper than this (objects and arrays, the element
    /// itself being the first level) are refused by Load, and trees whose
    /// JSON form would be by Save; real presets are under ten levels deep.
    static const int MAX_PRESET_DEPTH;

    /// A new serializer; the returned handle holds the only reference.
    static boost::intrusive_ptr<IPresetSerializer> Create();

    int AddRef() const override;
    int GetRefCount() const override;
    int Release() const override;

    void Load(boost::intrusive_ptr<Core::IDataInput> input,
              std::vector<boost::intrusive_ptr<IPreset>>& result) override;
    void Save(boost::intrusive_ptr<Core::IDataOutput> output,
              const std::vector<boost::intrusive_ptr<IPreset>>& presets) override;
    void Save(boost::intrusive_ptr<Core::IDataOutput> output,
              const std::vector<boost::intrusive_ptr<const IPreset>>& presets) override;

    /// Load, which runs this same code, that also tells what it skipped:
    /// the same log lines, the same presets appended, the same exceptions.
    /// `report` is cleared first and is complete when Load returns or raises;
    /// when the document is refused (JsonException), `refused` and the frame
    /// error are set, and for a text that does not parse, where the parser stopped.
    void Load(boost::intrusive_ptr<Core::IDataInput> input, std::vector<boost::intrusive_ptr<IPreset>>& result,
              PresetLoadReport& report);

    /// One preset's element as Save writes it into a list, by the same
    /// writer: its first line unindented, each further line begun with
    /// `indent`, every line but the last ended with `lineEnd`. Save writes
    /// each element so, with eight spaces and "\n".
    /// @throw whatever Save raises for a preset that it cannot write.
    static std::string ElementText(const IPreset& preset, const std::string& indent = "",
                                   const std::string& lineEnd = "\n");

    /// Reads the presets of a version 0 document.
    /// @throw Core::JsonException when the root is no object or has no "presets" array.
    void LoadVersion0(rapidjson::Document& document, std::vector<boost::intrusive_ptr<IPreset>>& result);
    /// The same, adding each skipped element to `report`.
    void LoadVersion0(rapidjson::Document& document, std::vector<boost::intrusive_ptr<IPreset>>& result,
                      PresetLoadReport& report);
    /// Applies one JSON value to `node`: an object's members become children,
    /// named at the full length of the member names.
    /// @throw Core::JsonException when the value is nested deeper than MAX_PRESET_DEPTH.
    void CreateProperty(rapidjson::Value& value, const std::string& name, Core::Property& node);
    /// Sets the scalar child `name` of `node`; nulls, arrays and integers
    /// beyond the signed 64-bit range set nothing.
    void AddValue(rapidjson::Value& value, const std::string& name, Core::Property& node);

private:
    PresetSerializerJson() = default;

    // The whole of Load but the report's frame fields; the elements are
    // reported when there is a `report`.
    void LoadDocument(Core::IDataInput& input, std::vector<boost::intrusive_ptr<IPreset>>& result,
                      PresetLoadReport* report);
    void LoadPresets(const rapidjson::Document& document, std::vector<boost::intrusive_ptr<IPreset>>& result,
                     PresetLoadReport* report);
    static void ForgetElements(PresetLoadReport& report);
    ~PresetSerializerJson() override = default;

    RefCountImpl m_refCount;
};

} // namespace Conf
} // namespace Quorin
