#pragma once

#include <cstdlib>

#include <benchmark/benchmark.h>

namespace Quorin {
namespace Bench {

// The repetitions of each list benchmark: QUORIN_BENCH_LIST_REPETITIONS, 21
// when unset. Many short repetitions interleaved with their baselines keep a
// median steady on a machine whose neighbours slow it for seconds at a time:
// a few long ones land wholly in one such spell or outside it.
inline int ListRepetitions() {
    const char* text = std::getenv("QUORIN_BENCH_LIST_REPETITIONS");
    const int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 21;
}

} // namespace Bench
} // namespace Quorin

// Registers a load or save benchmark for lists of 10,000 and 100,000
// presets, in milliseconds, each with ListRepetitions() repetitions of a
// third of a second or more (a 100,000 list takes near a second an iteration).
#define QUORIN_LIST_BENCHMARK(function)                                                                                \
    BENCHMARK(function)                                                                                                \
        ->Arg(10000)                                                                                                   \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->MinTime(0.35)                                                                                                \
        ->Repetitions(::Quorin::Bench::ListRepetitions());                                                             \
    BENCHMARK(function)                                                                                                \
        ->Arg(100000)                                                                                                  \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->MinTime(0.85)                                                                                                \
        ->Repetitions(::Quorin::Bench::ListRepetitions())
