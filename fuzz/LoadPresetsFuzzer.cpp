// Feeds arbitrary bytes to the preset list loader. Whatever loads must save,
// and a save of what that save loads again must give the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <glog/logging.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"

namespace {

using Presets = std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>>;

Presets Load(Quorin::Conf::IPresetSerializer& serializer, const std::string& text) {
    Presets presets;
    try {
        serializer.Load(Quorin::Core::DataInputString::Create(&text), presets);
    } catch (const Quorin::Exception&) {
    }
    return presets;
}

std::string Save(Quorin::Conf::IPresetSerializer& serializer, const Presets& presets) {
    const auto output = Quorin::Core::DataOutputString::Create();
    serializer.Save(output, presets);
    return output->GetText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        FLAGS_minloglevel = google::GLOG_FATAL; // one ERROR per skipped element would drown the run
        return true;
    }();
    (void)quiet;
    const auto serializer = Quorin::Conf::PresetSerializerJson::Create();
    const Presets loaded = Load(*serializer, std::string(reinterpret_cast<const char*>(data), size));
    if (loaded.empty())
        return 0;
    const std::string saved = Save(*serializer, loaded);
    const Presets reloaded = Load(*serializer, saved);
    if (reloaded.size() != loaded.size() || Save(*serializer, reloaded) != saved)
        std::abort();
    return 0;
}
