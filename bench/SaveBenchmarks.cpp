// Saving a preset list, against writers of the same document from their own trees.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "bench/ListSizes.h"
#include "bench/PresetListGenerator.h"
#include "host/DataOutputString.h"
#include "host/FileDataOutput.h"

namespace Quorin {
namespace Bench {
namespace {

// The benchmark's first argument is the number of presets, so a benchmark that calls this must be
// registered with an argument.
std::size_t Count(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

// A document of one kind parsed from the list text of one size; making one
// for another size drops the previous, so that the large baselines do not
// pile up in memory.
template <typename Document, typename Parse>
const Document& Parsed(std::size_t count, Parse parse) {
    // One cache per pair of Document and Parse, since each instantiation has statics of its own.
    // The reference returned holds only until the next call with another count.
    static std::size_t parsedCount = 0;
    static std::unique_ptr<Document> document;
    if (!document || parsedCount != count) {
        // Freed before the new one is built, so that the old and the new tree of this kind are not
        // in memory together.
        document.reset();
        document = std::make_unique<Document>();
        parse(PresetListGenerator::ListText(count), *document);
        parsedCount = count;
    }
    return *document;
}

const rapidjson::Document& RapidJsonDocument(std::size_t count) {
    // Parse, unlike ParseInsitu, copies the strings, so the document does not point into the list
    // text.
    return Parsed<rapidjson::Document>(
        count, [](const std::string& text, rapidjson::Document& document) { document.Parse(text.c_str()); });
}

const nlohmann::json& NlohmannDocument(std::size_t count) {
    return Parsed<nlohmann::json>(
        count, [](const std::string& text, nlohmann::json& document) { document = nlohmann::json::parse(text); });
}

const boost::property_tree::ptree& PropertyTreeDocument(std::size_t count) {
    // A property tree holds scalars as text, so numbers and booleans are written back in quotes
    // and the output differs in size from that of the other writers.
    return Parsed<boost::property_tree::ptree>(count, [](const std::string& text, boost::property_tree::ptree& tree) {
        std::istringstream input(text);
        boost::property_tree::read_json(input, tree);
    });
}

// A folder for the saved files, removed at exit.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the unique suffix over the six X in place, so the pattern must be
        // writable and m_path is taken only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorin_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }

    std::string File(const char* name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Made at the first call, which the benchmarks make before their timed loop; the static's
// destructor removes the folder at normal exit.
const ScratchFolder& Scratch() {
    static const ScratchFolder folder;
    return folder;
}

// `bytes` is the size of one iteration's output, so call this after the loop, when the iterations
// are known: 1000 iterations of 2048 bytes count as 2048000.
void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_SaveString(benchmark::State& state) {
    const PresetList& presets = PresetListGenerator::Presets(Count(state));
    const auto serializer = Conf::PresetSerializerJson::Create();
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Each iteration saves into an output of its own, so creating and releasing it is part of
        // the time.
        const auto output = Core::DataOutputString::Create();
        serializer->Save(output, presets);
        bytes = output->GetText().size();
        benchmark::DoNotOptimize(output->GetText().data());
    }
    SetBytes(state, bytes);
}
QUORIN_LIST_BENCHMARK(BM_SaveString);

void BM_SaveFile(benchmark::State& state) {
    const PresetList& presets = PresetListGenerator::Presets(Count(state));
    const auto serializer = Conf::PresetSerializerJson::Create();
    const std::string path = Scratch().File("ours.json");
    for (auto _ : state) {
        // Creating the output and committing it are timed along with Save; every iteration writes
        // to the same path.
        const auto output = Core::FileDataOutput::Create(path);
        serializer->Save(output, presets);
        output->Commit();
    }
    // The loop does not see the text written, so the size is that of ListText, fetched outside the
    // timed part.
    SetBytes(state, PresetListGenerator::ListText(Count(state)).size());
}
QUORIN_LIST_BENCHMARK(BM_SaveFile);

void BM_RapidJsonPrettyWrite(benchmark::State& state) {
    const rapidjson::Document& document = RapidJsonDocument(Count(state));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new buffer each time keeps the text from being appended to the last one, and puts the
        // buffer's growth into the time.
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        bytes = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    SetBytes(state, bytes);
}
QUORIN_LIST_BENCHMARK(BM_RapidJsonPrettyWrite);

void BM_NlohmannDump(benchmark::State& state) {
    const nlohmann::json& document = NlohmannDocument(Count(state));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // An indent of 4 matches PrettyWriter's default of four spaces.
        const std::string text = document.dump(4);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    SetBytes(state, bytes);
}
QUORIN_LIST_BENCHMARK(BM_NlohmannDump);

void BM_NlohmannDumpFsync(benchmark::State& state) {
    const nlohmann::json& document = NlohmannDocument(Count(state));
    const std::string path = Scratch().File("nlohmann.json");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = document.dump(4);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // The order matters: fwrite fills the stdio buffer, fflush hands it to the kernel and
        // fsync waits for the device. A failed open ends the chain before the null file is used.
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fflush(file) != 0 || fsync(fileno(file)) != 0)
            state.SkipWithError("cannot write the file");
        if (file != nullptr)
            std::fclose(file);
        bytes = text.size();
    }
    SetBytes(state, bytes);
}
QUORIN_LIST_BENCHMARK(BM_NlohmannDumpFsync);

void BM_PropertyTreeWriteJson(benchmark::State& state) {
    const boost::property_tree::ptree& tree = PropertyTreeDocument(Count(state));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream output;
        boost::property_tree::write_json(output, tree);
        // The stream started empty, so the write position is the length of the text, had without
        // the copy that str() would make.
        bytes = static_cast<std::size_t>(output.tellp());
        benchmark::DoNotOptimize(bytes);
    }
    SetBytes(state, bytes);
}
QUORIN_LIST_BENCHMARK(BM_PropertyTreeWriteJson);

} // namespace
} // namespace Bench
} // namespace Quorin
