#include "Conf/Presets/PresetFiles.h"

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/FileDataInput.h"
#include "host/FileDataOutput.h"

namespace Quorin {
namespace Conf {

namespace {

boost::intrusive_ptr<PresetSerializerJson> Serializer() {
    return boost::dynamic_pointer_cast<PresetSerializerJson>(PresetSerializerJson::Create());
}

template <class Presets>
void Save(const std::string& path, const Presets& presets) {
    const auto output = Core::FileDataOutput::Create(path);
    PresetSerializerJson::Create()->Save(output, presets);
    output->Commit();
}

} // namespace

std::vector<boost::intrusive_ptr<IPreset>> LoadPresetFile(const std::string& path) {
    std::vector<boost::intrusive_ptr<IPreset>> presets;
    PresetSerializerJson::Create()->Load(Core::FileDataInput::Create(path), presets);
    return presets;
}

std::vector<boost::intrusive_ptr<IPreset>> LoadPresetFile(const std::string& path, PresetLoadReport& report) {
    report = PresetLoadReport();
    std::vector<boost::intrusive_ptr<IPreset>> presets;
    Serializer()->Load(Core::FileDataInput::Create(path), presets, report);
    return presets;
}

void SavePresetFile(const std::string& path, const std::vector<boost::intrusive_ptr<const IPreset>>& presets) {
    Save(path, presets);
}

void SavePresetFile(const std::string& path, const std::vector<boost::intrusive_ptr<IPreset>>& presets) {
    Save(path, presets);
}

} // namespace Conf
} // namespace Quorin
