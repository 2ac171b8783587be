#include <iostream>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/PresetFiles.h"
#include "Conf/Presets/PresetSelection.h"

using namespace Quorin::Conf;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " IN.json OUT.json\n";
        return 2;
    }
    PresetLoadReport report;
    try {
        // Elements that cannot become presets are skipped; the report says which and why.
        std::vector<boost::intrusive_ptr<IPreset>> presets = LoadPresetFile(argv[1], report);
        for (const SkippedPreset& skipped : report.skipped)
            std::cerr << "skipped presets[" << skipped.position << "]: " << skipped.reason << '\n';

        std::vector<boost::intrusive_ptr<IPreset>> archive;
        SelectPresetsWithTag("archive", presets, archive);
        for (const auto& preset : archive)
            std::cout << preset->GetId() << ": " << preset->GetName() << '\n';

        // A new name gives the preset a new id, derived from the name.
        if (!archive.empty())
            archive.front()->SetName("My archive");

        // Written to a temporary file that replaces OUT.json only when complete.
        SavePresetFile(argv[2], presets);
        std::cout << "saved " << presets.size() << " presets to " << argv[2] << '\n';
    } catch (const Quorin::Exception& e) {
        std::cerr << Quorin::Describe(e, report) << '\n';
        return 1;
    }
    return 0;
}
