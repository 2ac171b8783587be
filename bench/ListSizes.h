#pragma once

#include <benchmark/benchmark.h>

// Registers a load or save benchmark for lists of 1,000, 10,000 and 100,000
// presets, in milliseconds. A 100,000 list takes near a second an iteration,
// so its runs get a longer minimum time to average over several iterations.
#define QUORIN_LIST_BENCHMARK(function)                                                            \
    BENCHMARK(function)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);                    \
    BENCHMARK(function)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.5)
