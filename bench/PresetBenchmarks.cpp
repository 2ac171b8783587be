// Single preset operations and the tag selector.

#include <list>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/TagSelector.h"
#include "bench/PresetListGenerator.h"
#include "host/FormatKeys.h"

namespace Quorin {
namespace Bench {
namespace {

const std::size_t kSelectedListSize = 100000;

// Copies the cached list into the selector's own container. Both selector benchmarks call this
// before their timed loop, so neither making 100,000 presets nor copying the list is measured.
Conf::ITagSelector::Items SelectorItems() {
    const PresetList& presets = PresetListGenerator::Presets(kSelectedListSize);
    return Conf::ITagSelector::Items(presets.begin(), presets.end());
}

void BM_SelectItemsWithTags(benchmark::State& state) {
    const Conf::ITagSelector::Items items = SelectorItems();
    const auto selector = Conf::TagSelector::Create();
    Conf::ITagSelector::Items selected;
    for (auto _ : state) {
        // The two tags are turned into the call's argument anew in each iteration, so that small
        // cost is part of the time.
        selector->SelectItemsWithTags({"video", "hd"}, items, selected);
        benchmark::DoNotOptimize(selected.data());
    }
    // selected outlives the loop, so this is the size that the last call left.
    state.counters["selected"] = static_cast<double>(selected.size());
    // The rate counts the items given, not those selected: 10 iterations over 100,000 items make
    // 1,000,000.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items.size()));
}
BENCHMARK(BM_SelectItemsWithTags)->Unit(benchmark::kMillisecond);

void BM_SelectItemsWithoutTags(benchmark::State& state) {
    const Conf::ITagSelector::Items items = SelectorItems();
    const auto selector = Conf::TagSelector::Create();
    Conf::ITagSelector::Items selected;
    for (auto _ : state) {
        selector->SelectItemsWithoutTags({"archive", "mobile"}, items, selected);
        benchmark::DoNotOptimize(selected.data());
    }
    state.counters["selected"] = static_cast<double>(selected.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items.size()));
}
BENCHMARK(BM_SelectItemsWithoutTags)->Unit(benchmark::kMillisecond);

// A source stream as the host describes it: 1080p H.264 that may stay H.264 or HEVC.
Core::Property SourceStream() {
    Core::Property source("source");
    source.SetChildT<std::string>(Conf::IFormatCodec::TAG_CODEC_ID, "h264");
    source.SetChildT<long long>(Conf::IFormatCodecVideo::TAG_WIDTH, 1920);
    source.SetChildT<long long>(Conf::IFormatCodecVideo::TAG_HEIGHT, 1080);
    Core::Property& ids = source.SetChild(Conf::IPreset::LOSSLESS_CHECK_CODEC_ID_LIST);
    ids.SetChildT<std::string>("0", "h264");
    ids.SetChildT<std::string>("1", "hevc");
    return source;
}

// Each call asks about the first stream, always a video stream, of the next
// of 1,000 generated presets.
void BM_IsStreamLossless(benchmark::State& state) {
    const PresetList& presets = PresetListGenerator::Presets(1000);
    const Core::Property source = SourceStream();
    std::size_t next = 0;
    std::size_t lossless = 0;
    for (auto _ : state) {
        // The sum is used after the loop, which keeps the results of the calls from being
        // optimised away.
        lossless += presets[next]->IsStreamLossless(0, source);
        next = next + 1 == presets.size() ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(lossless);
    // kAvgIterations divides the sum by the iterations, so 500 lossless answers in 2,000 calls
    // show as 0.25, whatever number of iterations the library settles on.
    state.counters["lossless"] = benchmark::Counter(static_cast<double>(lossless), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IsStreamLossless);

void BM_SetName(benchmark::State& state) {
    // A clone, because the presets of the cached list are shared: renaming the original would
    // change what later users of Presets(1000) get.
    const auto preset = PresetListGenerator::Presets(1000).front()->Clone();
    // 64 different names taken in turn, so each call sets a name other than the one before, and
    // building the strings stays outside the timing. Each has two spaces before it and one after.
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i)
        names.push_back("  Matroska HEVC 2160p for the archive, copy " + std::to_string(i) + " ");
    std::size_t next = 0;
    for (auto _ : state) {
        preset->SetName(names[next]);
        next = (next + 1) % names.size();
    }
    benchmark::DoNotOptimize(preset->GetId());
}
BENCHMARK(BM_SetName);

Core::Property AudioStream(unsigned long number) {
    Core::Property stream("audio" + std::to_string(number));
    stream.SetChildT<std::string>(Conf::IPreset::KEY_TYPE_ID, Conf::IPreset::STREAM_TYPE_AUDIO);
    stream.SetChild(Conf::IPreset::KEY_FILTER_AUDIO_CODEC)
        .SetChildT<std::string>(Conf::IFormatCodec::TAG_CODEC_ID, "aac");
    return stream;
}

// Each call removes the first of 100,000 streams; a new last stream, added
// outside the timing, keeps the count.
void BM_RemoveFirstStream(benchmark::State& state) {
    const unsigned long count = static_cast<unsigned long>(state.range(0));
    const auto preset = PresetListGenerator::Presets(1000).front()->Clone();
    // Clearing the generated streams first makes the count exactly state.range(0).
    preset->RemoveAllStreams();
    for (unsigned long i = 0; i < count; ++i)
        preset->AddStream(AudioStream(i));
    // Numbering goes on from the initial streams, "audio0" to "audio99999", so the first one added
    // in the loop is "audio100000" and no name is used twice.
    unsigned long next = count;
    for (auto _ : state) {
        preset->RemoveStream(0);
        state.PauseTiming();
        preset->AddStream(AudioStream(next++));
        state.ResumeTiming();
    }
    // One stream goes and one comes in each iteration, so another count means that a call did not
    // do its work and the time says nothing.
    if (preset->GetStreamCount() != count)
        state.SkipWithError("the stream count changed");
}
BENCHMARK(BM_RemoveFirstStream)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Bench
} // namespace Quorin
