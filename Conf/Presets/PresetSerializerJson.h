#pragma once

#include <string>

#include <boost/core/noncopyable.hpp>
#include <rapidjson/fwd.h>

#include "Conf/Presets/IPresetSerializer.h"
#include "host/RefCountImpl.h"

namespace Quorin {
namespace Conf {

/// Preset lists as versioned JSON documents:
/// {"schemaVersion": 0, "presets": [ {preset tree}, ... ]}.
class QUORIN_PRESETS_EXPORT PresetSerializerJson : public virtual IPresetSerializer,
                                                   private boost::noncopyable {
public:
    /// Name of the root member that holds the schema version.
    static const char* const SCHEMA_VERSION_KEY;
    /// The schema version that Save writes.
    static const int SCHEMA_VERSION;
    /// Elements nested deeper than this (objects and arrays) are refused
    /// instead of converted; real presets are under ten levels deep.
    static const int MAX_PRESET_DEPTH;

    /// A new serializer; the returned handle holds the only reference.
    static boost::intrusive_ptr<IPresetSerializer> Create();

    int AddRef() const override;
    int GetRefCount() const override;
    int Release() const override;

    void Load(boost::intrusive_ptr<Core::IDataInput> input,
              std::vector<boost::intrusive_ptr<IPreset>>& result) override;
    void Save(boost::intrusive_ptr<Core::IDataOutput> output,
              const std::vector<boost::intrusive_ptr<const IPreset>>& presets) override;
    void Save(boost::intrusive_ptr<Core::IDataOutput> output,
              const std::vector<boost::intrusive_ptr<IPreset>>& presets) override;

    /// Reads the presets of a version 0 document.
    /// @throw Core::JsonException when the root has no "presets" array.
    void LoadVersion0(rapidjson::Document& document, std::vector<boost::intrusive_ptr<IPreset>>& result);
    /// Applies one JSON value to `node`: an object's members become children.
    void CreateProperty(rapidjson::Value& value, const std::string& name, Core::Property& node);
    /// Sets the scalar child `name` of `node`; nulls, arrays and integers
    /// beyond the signed 64-bit range set nothing.
    void AddValue(rapidjson::Value& value, const std::string& name, Core::Property& node);

private:
    PresetSerializerJson() = default;
    ~PresetSerializerJson() override = default;

    RefCountImpl m_refCount;
};

} // namespace Conf
} // namespace Quorin
