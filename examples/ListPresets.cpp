// Loads a preset list and prints each preset with its streams and tags.
#include <iostream>

#include <glog/logging.h>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/PresetFiles.h"

namespace {

// The first line reads like "Web [p1] .mp4" for a name, id and extension of Web, p1 and mp4;
// streams are numbered from 0.
void Print(const Quorin::Conf::IPreset& preset) {
    std::cout << preset.GetName() << " [" << preset.GetId() << "] ." << preset.GetOutputFileExtension() << "\n";
    std::list<std::string> tags;
    preset.GetTags(tags);
    std::cout << "  tags:";
    for (const std::string& tag : tags)
        std::cout << ' ' << tag;
    std::cout << "\n";
    for (unsigned int i = 0; i < preset.GetStreamCount(); ++i)
        std::cout << "  stream " << i << ": " << preset.GetStreamType(i) << "\n";
}

} // namespace

int main(int argc, char** argv) {
    google::InitGoogleLogging(argv[0]);
    // Set before the load, so that log lines go to stderr and stdout holds only the listing.
    FLAGS_logtostderr = true;
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " PRESETS.json\n";
        // Status 2 is for wrong usage, 1 for a Quorin exception, 0 for a list printed to its end.
        return 2;
    }
    try {
        const auto presets = Quorin::Conf::LoadPresetFile(argv[1]);
        for (const auto& preset : presets)
            Print(*preset);
        std::cout << presets.size() << " presets\n";
    } catch (const Quorin::Exception& e) {
        std::cerr << argv[1] << ": " << Quorin::Describe(e) << '\n';
        return 1;
    }
    return 0;
}
