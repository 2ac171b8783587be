// Loads a preset list and prints each preset with its streams and tags.
#include <iostream>

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/FileDataInput.h"

namespace {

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
    FLAGS_logtostderr = true;
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " PRESETS.json\n";
        return 2;
    }
    try {
        std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>> presets;
        Quorin::Conf::PresetSerializerJson::Create()->Load(Quorin::Core::FileDataInput::Create(argv[1]), presets);
        for (const auto& preset : presets)
            Print(*preset);
        std::cout << presets.size() << " presets\n";
    } catch (const Quorin::Exception& e) {
        std::cerr << boost::diagnostic_information(e);
        return 1;
    }
    return 0;
}
