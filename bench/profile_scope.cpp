// Cost of opening and closing a profiler scope inside another one.
#include <benchmark/benchmark.h>

#include "foundation/profile/profile.h"

namespace {

void nested_scope(benchmark::State& state) {
  nurax::ProfileScope outer("bench outer");
  for (auto _ : state) {
    nurax::ProfileScope inner("bench inner");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(nested_scope);

void nested_scope_from_root(benchmark::State& state) {
  nurax::ProfileScope outer("bench outer");
  for (auto _ : state) {
    nurax::ProfileScope inner("bench global", true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(nested_scope_from_root);

}  // namespace

BENCHMARK_MAIN();
