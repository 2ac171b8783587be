// Uses the installed library: loads a preset list, prints the presets tagged
// "video", then shows that a malformed tree raises PresetBadStructure, caught
// by type across the shared library boundary.
#include <iostream>
#include <string>
#include <vector>

#include <boost/exception/get_error_info.hpp>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetSerializerJson.h"
#include "Conf/Presets/TagSelector.h"
#include "Core/Exceptions.h"
#include "host/FileDataInput.h"

namespace {

using Quorin::Conf::IPreset;
using Quorin::Conf::ITagSelector;

void PrintVideoPresets(const std::vector<boost::intrusive_ptr<IPreset>>& presets) {
    ITagSelector::Items all(presets.begin(), presets.end());
    ITagSelector::Items video;
    Quorin::Conf::TagSelector::Create()->SelectItemsWithTag("video", all, video);
    for (const auto& item : video) {
        const auto& preset = dynamic_cast<const IPreset&>(*item);
        std::cout << "video: " << preset.GetId() << " (" << preset.GetName() << ")\n";
    }
    std::cout << video.size() << " of " << presets.size() << " presets tagged video\n";
}

// A tree without container, name and id must be refused.
bool RefusesMalformedTree() {
    Quorin::Core::Property tree("preset");
    tree.SetChildT<std::string>("format", "unknown");
    try {
        Quorin::Conf::Preset::Create(tree);
    } catch (const Quorin::Conf::PresetBadStructure& e) {
        const std::string* keys = boost::get_error_info<Quorin::Conf::PresetBadStructure::KeysNotFoundInfo>(e);
        std::cout << "caught PresetBadStructure: " << (keys ? *keys : std::string("(no keys)")) << "\n";
        return true;
    }
    std::cerr << "a tree without container, name and id was accepted\n";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " PRESETS.json\n";
        return 2;
    }
    try {
        std::vector<boost::intrusive_ptr<IPreset>> presets;
        Quorin::Conf::PresetSerializerJson::Create()->Load(Quorin::Core::FileDataInput::Create(argv[1]), presets);
        PrintVideoPresets(presets);
        return RefusesMalformedTree() ? 0 : 1;
    } catch (const Quorin::Exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
