// Loads a preset list and prints each preset with its streams.
#include <iostream>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/FileDataInput.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " PRESETS.json\n";
        return 2;
    }
    std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>> presets;
    Quorin::Conf::PresetSerializerJson::Create()->Load(Quorin::Core::FileDataInput::Create(argv[1]), presets);
    for (const auto& preset : presets) {
        std::cout << preset->GetName() << " (" << preset->GetId() << ") ." << preset->GetOutputFileExtension() << "\n";
        for (unsigned int i = 0; i < preset->GetStreamCount(); ++i)
            std::cout << "  stream " << i << ": " << preset->GetStreamType(i) << "\n";
    }
}
