// Loading a preset list, against parsers of the same text into their own trees.
// The text is the compact form of the list, as a host's other tools write it.

#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <jansson.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include "Conf/Presets/PresetSerializerJson.h"
#include "bench/ListSizes.h"
#include "bench/PresetListGenerator.h"
#include "host/DataInputString.h"

namespace Quorin {
namespace Bench {
namespace {

const std::string& Text(const benchmark::State& state) {
    return PresetListGenerator::CompactText(static_cast<std::size_t>(state.range(0)));
}

// Every timed load first releases the list of the load before it, as the
// baselines release their documents: the list of an untimed load is there
// for the first.
void LoadText(benchmark::State& state, const std::string& text) {
    const auto serializer = Conf::PresetSerializerJson::Create();
    PresetList presets;
    serializer->Load(Core::DataInputString::Create(&text), presets);
    for (auto _ : state) {
        presets.clear();
        serializer->Load(Core::DataInputString::Create(&text), presets);
        benchmark::DoNotOptimize(presets.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["presets"] = static_cast<double>(presets.size());
}

void BM_Load(benchmark::State& state) { LoadText(state, Text(state)); }
QUORIN_LIST_BENCHMARK(BM_Load);

// The same list with every other element lacking "id": its member is renamed
// "iD", found as the first member of a preset, so that both texts have the
// same bytes but two.
std::string EveryOtherIdRenamed(std::string text) {
    const std::string member = "{\"id\":";
    bool rename = false;
    for (auto at = text.find(member); at != std::string::npos; at = text.find(member, at + member.size())) {
        if (rename)
            text[at + member.size() - 3] = 'D';
        rename = !rename;
    }
    return text;
}

void BM_LoadEveryOtherRefused(benchmark::State& state) {
    static const std::string text = EveryOtherIdRenamed(Text(state));
    LoadText(state, text);
}
BENCHMARK(BM_LoadEveryOtherRefused)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.85)
    ->Repetitions(ListRepetitions());

void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& text = Text(state);
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str());
        if (document.HasParseError())
            state.SkipWithError("RapidJSON refused the text");
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
QUORIN_LIST_BENCHMARK(BM_RapidJsonParse);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = Text(state);
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
QUORIN_LIST_BENCHMARK(BM_NlohmannParse);

void BM_JanssonLoad(benchmark::State& state) {
    const std::string& text = Text(state);
    for (auto _ : state) {
        json_error_t error;
        json_t* document = json_loadb(text.data(), text.size(), 0, &error);
        if (document == nullptr)
            state.SkipWithError("jansson refused the text");
        benchmark::DoNotOptimize(document);
        json_decref(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
QUORIN_LIST_BENCHMARK(BM_JanssonLoad);

void BM_PropertyTreeReadJson(benchmark::State& state) {
    const std::string& text = Text(state);
    for (auto _ : state) {
        std::istringstream input(text);
        boost::property_tree::ptree tree;
        boost::property_tree::read_json(input, tree);
        benchmark::DoNotOptimize(&tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
QUORIN_LIST_BENCHMARK(BM_PropertyTreeReadJson);

} // namespace
} // namespace Bench
} // namespace Quorin
