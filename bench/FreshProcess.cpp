// One load or one save of a preset list file in a process of its own, as a
// host that opens or writes a preset file does, against RapidJSON reading the
// same file into its DOM (and its PrettyWriter writing it). Prints the time
// of the one operation and the growth of the peak resident memory over what
// the process held just before it. bench/fresh_process.py runs it.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <glog/logging.h>
#include <rapidjson/document.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/FileDataInput.h"
#include "host/FileDataOutput.h"

namespace {

using Clock = std::chrono::steady_clock;
using PresetList = std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>>;

// A value of /proc/self/status, in bytes.
unsigned long long StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    unsigned long long kilobytes = 0;
    while (status >> word)
        if (word == key + ":" && status >> kilobytes)
            return kilobytes * 1024;
    return 0;
}

// Resets the high-water mark of resident memory to what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class Measure {
public:
    Measure() : m_before((ResetPeak(), StatusBytes("VmRSS"))), m_start(Clock::now()) {}
    void Print() const {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
        std::cout << "ms " << ms << " growth_bytes " << StatusBytes("VmHWM") - m_before << "\n";
    }

private:
    unsigned long long m_before;
    Clock::time_point m_start;
};

PresetList LoadOurs(const std::string& path) {
    PresetList presets;
    Quorin::Conf::PresetSerializerJson::Create()->Load(Quorin::Core::FileDataInput::Create(path), presets);
    return presets;
}

// The whole file read into memory, as a host would give it to the parser.
std::vector<char> ReadFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {};
    std::fseek(file, 0, SEEK_END);
    std::vector<char> text(static_cast<std::size_t>(std::ftell(file)) + 1, '\0');
    std::fseek(file, 0, SEEK_SET);
    const std::size_t read = std::fread(text.data(), 1, text.size() - 1, file);
    std::fclose(file);
    text.resize(read + 1);
    return text;
}

void LoadRapidJson(const std::string& path, rapidjson::Document& document) {
    const std::vector<char> text = ReadFile(path);
    document.Parse(text.data(), text.size() - 1);
}

// Written as FileDataOutput commits: a temporary file beside the target,
// synced, renamed over it, and the folder synced.
bool WritePretty(const rapidjson::Document& document, const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    static char buffer[65536];
    rapidjson::FileWriteStream stream(file, buffer, sizeof buffer);
    rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
    document.Accept(writer);
    stream.Flush();
    const bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    std::fclose(file);
    const std::string folder = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    const bool renamed = std::rename(temporary.c_str(), path.c_str()) == 0 && fsync(descriptor) == 0;
    close(descriptor);
    return written && renamed;
}

int Run(const std::string& mode, const std::string& path, const std::string& out) {
    if (mode == "load") {
        const Measure measure;
        const PresetList presets = LoadOurs(path);
        measure.Print();
        return presets.empty() ? 1 : 0;
    }
    if (mode == "rapidjson-load") {
        rapidjson::Document document;
        const Measure measure;
        LoadRapidJson(path, document);
        measure.Print();
        return document.HasParseError() ? 1 : 0;
    }
    if (mode == "save") {
        const PresetList presets = LoadOurs(path);
        const Measure measure;
        const auto output = Quorin::Core::FileDataOutput::Create(out);
        Quorin::Conf::PresetSerializerJson::Create()->Save(output, presets);
        output->Commit();
        measure.Print();
        return 0;
    }
    if (mode == "pretty-save") {
        rapidjson::Document document;
        LoadRapidJson(path, document);
        const Measure measure;
        const bool written = WritePretty(document, out);
        measure.Print();
        return written ? 0 : 1;
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_WARNING;
    if (argc < 3 || ((std::string(argv[1]) == "save" || std::string(argv[1]) == "pretty-save") && argc < 4)) {
        std::cerr << "usage: quorin_fresh_process load|rapidjson-load FILE\n"
                     "       quorin_fresh_process save|pretty-save FILE OUT\n";
        return 2;
    }
    try {
        return Run(argv[1], argv[2], argc > 3 ? argv[3] : "");
    } catch (const std::exception& e) {
        std::cerr << "quorin_fresh_process: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "quorin_fresh_process: " << argv[2] << ": not a preset list\n";
    }
    return 2;
}
