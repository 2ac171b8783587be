// Uses the installed library as a host does: routes the loader's log lines
// to a sink of its own, loads a preset list with a report, selects the
// presets tagged "video", renames one and saves the list atomically, reads it
// back, and prints failures with Describe: a missing file, and a malformed
// tree whose PresetBadStructure is caught by type across the library boundary.
#include <iostream>
#include <string>
#include <vector>

#include <glog/logging.h>

#include "Conf/Presets/ExceptionText.h"
#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetFiles.h"
#include "Conf/Presets/PresetSelection.h"
#include "Core/Exceptions.h"

namespace {

using Quorin::Conf::IPreset;
using Presets = std::vector<boost::intrusive_ptr<IPreset>>;

// The host's own log: every line of the library, with its severity.
class HostLog : public google::LogSink {
public:
    HostLog() { google::AddLogSink(this); }
    ~HostLog() override { google::RemoveLogSink(this); }
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    using google::LogSink::send;
    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
              const char* message, size_t length) override {
        std::cout << "log " << google::GetLogSeverityName(severity) << ": " << std::string(message, length) << "\n";
    }
};

Presets LoadVideoPresets(const std::string& path) {
    Quorin::Conf::PresetLoadReport report;
    Presets presets = Quorin::Conf::LoadPresetFile(path, report);
    Presets video;
    Quorin::Conf::SelectPresetsWithTag("video", presets, video);
    for (const auto& preset : video)
        std::cout << "video: " << preset->GetId() << " (" << preset->GetName() << ")\n";
    std::cout << video.size() << " of " << presets.size() << " presets tagged video, " << report.skipped.size()
              << " skipped\n";
    return presets;
}

void RenameAndSave(const Presets& presets, const std::string& path) {
    Presets video;
    Quorin::Conf::SelectPresetsWithTag("video", presets, video);
    video.front()->SetName("Host video");
    Quorin::Conf::SavePresetFile(path, presets);
    const Presets again = Quorin::Conf::LoadPresetFile(path);
    std::cout << "saved and read back " << again.size() << " presets, the first now " << again.front()->GetName()
              << "\n";
}

void DescribeMissingFile() {
    try {
        Quorin::Conf::LoadPresetFile("/nonexistent/presets.json");
    } catch (const Quorin::Exception& e) {
        std::cout << "missing file: " << Quorin::Describe(e) << "\n";
    }
}

// A tree without container, name and id must be refused.
bool RefusesMalformedTree() {
    Quorin::Core::Property tree("preset");
    tree.SetChildT<std::string>("format", "unknown");
    try {
        Quorin::Conf::Preset::Create(tree);
    } catch (const Quorin::Conf::PresetBadStructure& e) {
        std::cout << "caught " << Quorin::Describe(e) << "\n";
        return true;
    }
    std::cerr << "a tree without container, name and id was accepted\n";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " PRESETS.json SAVED.json\n";
        return 2;
    }
    HostLog log;
    try {
        const Presets presets = LoadVideoPresets(argv[1]);
        RenameAndSave(presets, argv[2]);
        DescribeMissingFile();
        return RefusesMalformedTree() ? 0 : 1;
    } catch (const Quorin::Exception& e) {
        std::cerr << "error: " << Quorin::Describe(e) << "\n";
        return 1;
    }
}
