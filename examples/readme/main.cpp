#include <iostream>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetListDocument.h"

using namespace Quorin::Conf;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " IN.json OUT.json\n";
        return 2;
    }
    try {
        // The document keeps the file's text; its report says what the load skipped and why.
        PresetListDocument document = PresetListDocument::Open(argv[1]);
        const PresetLoadReport& report = document.Report();
        if (report.refused) {
            std::cerr << argv[1] << ": " << Quorin::DescribeRefusal(report) << '\n';
            return 1;
        }
        for (const SkippedPreset& skipped : report.skipped)
            std::cerr << "skipped presets[" << skipped.position << "]: " << skipped.problem << '\n';

        const auto& presets = document.Presets();
        std::size_t archive = PresetListDocument::END;
        for (std::size_t i = 0; i < presets.size(); ++i) {
            if (!presets[i]->HasTag("archive"))
                continue;
            std::cout << presets[i]->GetId() << ": " << presets[i]->GetName() << '\n';
            archive = archive == PresetListDocument::END ? i : archive;
        }

        // A new name gives the preset a new id, derived from the name. Only its
        // element is written anew; Replace refuses (PresetContentLoss) when that
        // element holds what the preset does not keep.
        if (archive != PresetListDocument::END) {
            auto renamed = Preset::Create(presets[archive]->GetPropertyTree());
            renamed->SetName("My archive");
            document.Replace(archive, *renamed);
        }

        // Written to a temporary file that replaces OUT.json only when complete.
        document.SaveAs(argv[2]);
        std::cout << "saved " << presets.size() << " presets to " << argv[2] << '\n';
    } catch (const Quorin::Exception& e) {
        std::cerr << Quorin::Describe(e) << '\n';
        return 1;
    }
    return 0;
}
