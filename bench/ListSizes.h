#pragma once

#include <benchmark/benchmark.h>

namespace Quorin {
namespace Bench {

/// The list sizes of the load and save benchmarks, in milliseconds.
inline void ListSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

} // namespace Bench
} // namespace Quorin
