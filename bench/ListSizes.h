#pragma once

#include <benchmark/benchmark.h>

// Registers a load or save benchmark for lists of 10,000 and 100,000
// presets, in milliseconds. Each repetition runs a second or more (a 100,000
// list takes near a second an iteration), so that its median is steady.
#define QUORIN_LIST_BENCHMARK(function)                                                                                \
    BENCHMARK(function)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);                                      \
    BENCHMARK(function)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.5)
