#include <iostream>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/PresetFiles.h"
#include "Conf/Presets/PresetSelection.h"
#include "Conf/Presets/StreamLosslessExplanation.h"
#include "host/FormatKeys.h"

using namespace Quorin;
using Conf::IFormatCodec;
using Conf::IFormatCodecVideo;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " PRESETS.json\n";
        return 2;
    }
    try {
        const auto presets = Conf::LoadPresetFile(argv[1]);
        std::vector<boost::intrusive_ptr<Conf::IPreset>> archive;
        Conf::SelectPresetsWithTag("archive", presets, archive);

        // The source stream: its codec, other ids of that codec, and its frame
        // size, which a preset that resizes compares with its target. The
        // values are of the five value types; an integer is a long long.
        Core::Property source("source");
        source.SetChildT(IFormatCodec::TAG_CODEC_ID, std::string("ffv1"));
        source.SetChild(Conf::IPreset::LOSSLESS_CHECK_CODEC_ID_LIST).SetChildT("fourcc", std::string("FFV1"));
        source.SetChildT(IFormatCodecVideo::TAG_WIDTH, 1920LL);
        source.SetChildT(IFormatCodecVideo::TAG_HEIGHT, 1080LL);

        for (const auto& preset : archive) {
            const Conf::LosslessExplanation verdict = Conf::ExplainStreamLossless(*preset, 0, source);
            std::cout << preset->GetId()
                      << " stream 0: " << (verdict.lossless ? "lossless" : "not lossless: " + verdict.reason) << '\n';
        }
    } catch (const Quorin::Exception& e) {
        std::cerr << Quorin::Describe(e) << '\n';
        return 1;
    }
    return 0;
}
