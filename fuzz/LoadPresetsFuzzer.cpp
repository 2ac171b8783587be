// Feeds arbitrary bytes to the preset list loader. Whatever loads must save,
// and a save of what that save loads again must give the same bytes. A load
// with a report, which reads by another way in places, must save the same
// bytes as the load without one, and so must a load of the input put across
// the end of the loader's first window (one input in eight: that text is
// 2 MiB long).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/pointer_cast.hpp>
#include <glog/logging.h>

#include "Conf/Presets/PresetLoadReport.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"
#include "host/DataOutputString.h"

namespace {

// The loader reads a text of a mebibyte or more 2 MiB at a time.
constexpr std::size_t kWindow = 2 * 1024 * 1024;

using Presets = std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>>;

Presets Load(Quorin::Conf::IPresetSerializer& serializer, const std::string& text) {
    Presets presets;
    try {
        serializer.Load(Quorin::Core::DataInputString::Create(&text), presets);
    } catch (const Quorin::Exception&) {
    }
    return presets;
}

Presets LoadReporting(Quorin::Conf::PresetSerializerJson& serializer, const std::string& text) {
    Presets presets;
    Quorin::Conf::PresetLoadReport report;
    try {
        serializer.Load(Quorin::Core::DataInputString::Create(&text), presets, report);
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
    const auto serializer =
        boost::dynamic_pointer_cast<Quorin::Conf::PresetSerializerJson>(Quorin::Conf::PresetSerializerJson::Create());
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Presets loaded = Load(*serializer, text);
    const Presets reported = LoadReporting(*serializer, text);
    if (reported.size() != loaded.size())
        std::abort();
    const Presets across =
        size % 8 == 0 ? Load(*serializer, std::string(kWindow - std::min(size / 2, kWindow), ' ') + text) : loaded;
    if (across.size() != loaded.size())
        std::abort();
    if (loaded.empty())
        return 0;
    const std::string saved = Save(*serializer, loaded);
    if (Save(*serializer, reported) != saved || Save(*serializer, across) != saved)
        std::abort();
    const Presets reloaded = Load(*serializer, saved);
    if (reloaded.size() != loaded.size() || Save(*serializer, reloaded) != saved)
        std::abort();
    return 0;
}
