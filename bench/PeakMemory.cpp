// Writes a generated preset list to a file, or loads one and reports the
// peak resident memory of the process beside the file's size.

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <boost/exception/get_error_info.hpp>
#include <glog/logging.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "bench/PresetListGenerator.h"
#include "host/DataStreamException.h"
#include "host/FileDataInput.h"
#include "host/FileDataOutput.h"

namespace {

// The one sentence that a raise of the library or its host layer carries.
std::string Reason(const Quorin::Exception& e) {
    // get_error_info gives null when the exception carries no value of the asked kind, so the
    // parser's own message is taken where there is one, then the general description, and the
    // fixed sentence when both are absent.
    if (const std::string* text = boost::get_error_info<Quorin::Core::JsonException::ParseErrorInfo>(e))
        return *text;
    if (const std::string* text = boost::get_error_info<Quorin::DescriptionInfo>(e))
        return *text;
    return "not a preset list";
}

void Write(std::size_t count, const std::string& path) {
    const auto output = Quorin::Core::FileDataOutput::Create(path);
    Quorin::Conf::PresetSerializerJson::Create()->Save(output, Quorin::Bench::PresetListGenerator().MakePresets(count));
    output->Commit();
    std::cout << "wrote " << count << " presets to " << path << "\n";
}

void WriteCompact(std::size_t count, const std::string& path) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the message is printed. ListText builds its presets as Write does, so both ways
    // hold the same list for one count.
    std::ofstream(path, std::ios::binary)
        << Quorin::Bench::PresetListGenerator::Compact(Quorin::Bench::PresetListGenerator::ListText(count));
    std::cout << "wrote " << count << " presets without white space to " << path << "\n";
}

// The resident memory of the process now: its code, its libraries and what
// it holds before the load.
unsigned long long ResidentBytes() {
    // The second field of statm is the resident size in pages: 2,000 pages of 4,096 bytes give
    // 8,192,000. If the file cannot be opened, resident keeps its zero and the result is zero too.
    unsigned long long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

void Measure(const std::string& path) {
    // Taken before the serializer or the list exists, so that peak_bytes less before_bytes
    // approximates what the load added.
    const unsigned long long beforeBytes = ResidentBytes();
    std::vector<boost::intrusive_ptr<Quorin::Conf::IPreset>> presets;
    Quorin::Conf::PresetSerializerJson::Create()->Load(Quorin::Core::FileDataInput::Create(path), presets);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto fileBytes = std::filesystem::file_size(path);
    // Linux counts ru_maxrss in units of 1,024 bytes, and it is the high mark of the whole process
    // life, so memory already given back by the end of the load still counts.
    const auto peakBytes = static_cast<unsigned long long>(usage.ru_maxrss) * 1024;
    std::cout << "presets " << presets.size() << " file_bytes " << fileBytes << " peak_bytes " << peakBytes
              << " before_bytes " << beforeBytes << " peak_to_file "
              << static_cast<double>(peakBytes) / static_cast<double>(fileBytes) << "\n";
}

} // namespace

int main(int argc, char** argv) {
    google::InitGoogleLogging(argv[0]);
    FLAGS_minloglevel = google::GLOG_WARNING;
    CLI::App app{"Loads a preset list and prints the peak resident memory of the load beside the file's size.\n"
                 "Example: quorin_peak_memory --generate 100000 list.json && quorin_peak_memory list.json"};
    std::string path;
    std::size_t generate = 0;
    bool compact = false;
    app.add_option("file", path, "the preset list file")->required();
    app.add_option("--generate", generate, "write a generated list of this many presets to the file instead");
    app.add_flag("--compact", compact, "with --generate: write the list without white space");
    CLI11_PARSE(app, argc, argv);
    try {
        // Measuring is what is left when generate is zero, so --compact alone, or --generate 0,
        // loads the file.
        if (generate > 0 && compact)
            WriteCompact(generate, path);
        else if (generate > 0)
            Write(generate, path);
        else
            Measure(path);
    } catch (const Quorin::Exception& e) {
        std::cerr << "quorin_peak_memory: " << path << ": " << Reason(e) << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Failures from outside the library end here, such as file_size raising on a path it
        // cannot read.
        std::cerr << "quorin_peak_memory: " << path << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
