// What skipped elements cost a load: the time of a skipped element against a
// loaded one when a report is asked for and nothing is logged (as the tool
// runs), and the growth of peak memory that one load causes, against the
// size of its input, for lists of many small bad elements.

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <glog/logging.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "host/DataInputString.h"

namespace Quorin {
namespace Bench {
namespace {

using Presets = std::vector<boost::intrusive_ptr<Conf::IPreset>>;

// `count` copies of `element` with the index in place of every '#'.
std::string List(std::size_t count, const std::string& element) {
    std::string text = R"({"schemaVersion": 0, "presets": [)";
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0)
            text += ',';
        for (char c : element)
            text += c == '#' ? std::to_string(i) : std::string(1, c);
    }
    return text + "]}";
}

// A small preset, and the same bytes but for the name of its container member.
const char* const kSmall =
    R"({"id": "p#", "name": "Preset #", "container": {"container": "mp4"}, "tags": {"web": {}}})";
const char* const kNoContainer =
    R"({"id": "p#", "name": "Preset #", "containeR": {"container": "mp4"}, "tags": {"web": {}}})";

const std::size_t kTimedElements = 50000;

boost::intrusive_ptr<Conf::PresetSerializerJson> Serializer() {
    return boost::dynamic_pointer_cast<Conf::PresetSerializerJson>(Conf::PresetSerializerJson::Create());
}

void LoadReported(benchmark::State& state, const std::string& text) {
    const auto serializer = Serializer();
    Presets presets;
    Conf::PresetLoadReport report;
    for (auto _ : state) {
        presets.clear();
        serializer->Load(Core::DataInputString::Create(&text), presets, report);
        benchmark::DoNotOptimize(presets.data());
    }
    state.counters["loaded"] = static_cast<double>(presets.size());
    state.counters["skipped"] = static_cast<double>(report.skipped.size());
}

void BM_ReportedLoadLoaded(benchmark::State& state) {
    static const std::string text = List(kTimedElements, kSmall);
    LoadReported(state, text);
}
BENCHMARK(BM_ReportedLoadLoaded)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ReportedLoadSkipped(benchmark::State& state) {
    static const std::string text = List(kTimedElements, kNoContainer);
    LoadReported(state, text);
}
BENCHMARK(BM_ReportedLoadSkipped)->Unit(benchmark::kMillisecond)->MinTime(1.0);

long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, std::char_traits<char>::length(key), key) == 0)
            return std::atol(line.c_str() + std::char_traits<char>::length(key));
    return -1;
}

// In a child process, so that nothing of earlier runs is reused: freed memory
// goes back to the system first, and the kernel's peak is reset to what is
// resident, so that the peak afterwards is what the load added.
long LoadGrowthInChild(const std::string& text, bool reported, bool logged) {
    if (logged) {
        FLAGS_minloglevel = google::GLOG_INFO;
        FLAGS_logtostderr = true;
        dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
    }
    const auto serializer = Serializer();
    Presets presets;
    Conf::PresetLoadReport report;
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS:");
    if (reported)
        serializer->Load(Core::DataInputString::Create(&text), presets, report);
    else
        serializer->Load(Core::DataInputString::Create(&text), presets);
    return (StatusKb("VmHWM:") - before) * 1024;
}

long LoadGrowth(const std::string& text, bool reported, bool logged) {
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        const long growth = LoadGrowthInChild(text, reported, logged);
        _exit(write(channel[1], &growth, sizeof growth) == sizeof growth ? 0 : 1);
    }
    close(channel[1]);
    long growth = -1;
    if (child < 0 || read(channel[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return growth;
}

const std::string& MemoryText(const std::string& kind) {
    static const std::string emptyObjects = List(300000, "{}");
    static const std::string zeros = List(300000, "0");
    static const std::string noContainer = List(kTimedElements, kNoContainer);
    static const std::string badStructure = List(20000, R"({"id":"","name":"","container":null})");
    static const std::string loaded = List(kTimedElements, R"({"id":"","name":"","container":{}})");
    if (kind == "empty_objects")
        return emptyObjects;
    if (kind == "zeros")
        return zeros;
    if (kind == "no_container")
        return noContainer;
    return kind == "bad_structure" ? badStructure : loaded;
}

void BM_LoadPeakMemory(benchmark::State& state, const char* kind, bool reported, bool logged) {
    const std::string& text = MemoryText(kind);
    long growth = -1;
    for (auto _ : state)
        growth = LoadGrowth(text, reported, logged);
    if (growth < 0)
        state.SkipWithError("the child process gave no figure");
    state.counters["input_bytes"] = static_cast<double>(text.size());
    state.counters["peak_growth_bytes"] = static_cast<double>(growth);
    state.counters["growth_per_input_byte"] = static_cast<double>(growth) / static_cast<double>(text.size());
}

// One load of each kind of list: without a report, with one, each with the
// log quiet and with ERROR messages written.
#define QUORIN_PEAK_MEMORY(kind)                                                                                       \
    BENCHMARK_CAPTURE(BM_LoadPeakMemory, kind##_plain, #kind, false, false)->Iterations(1);                            \
    BENCHMARK_CAPTURE(BM_LoadPeakMemory, kind##_reported, #kind, true, false)->Iterations(1);                          \
    BENCHMARK_CAPTURE(BM_LoadPeakMemory, kind##_logged, #kind, false, true)->Iterations(1);                            \
    BENCHMARK_CAPTURE(BM_LoadPeakMemory, kind##_reported_logged, #kind, true, true)->Iterations(1)

QUORIN_PEAK_MEMORY(empty_objects);
QUORIN_PEAK_MEMORY(zeros);
QUORIN_PEAK_MEMORY(no_container);
QUORIN_PEAK_MEMORY(bad_structure);
QUORIN_PEAK_MEMORY(loaded);

} // namespace
} // namespace Bench
} // namespace Quorin
