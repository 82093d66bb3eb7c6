// One simulation step of a running sub-level (see busy_game.h).
#include <benchmark/benchmark.h>

#include "busy_game.h"

namespace {

void BM_GameUpdate(benchmark::State& state) {
  nurax::bench::BusyGame game;
  for (auto _ : state) game.step();
  state.SetItemsProcessed(state.iterations());
  state.counters["chains"] = static_cast<double>(game.chain_count());
  state.counters["pieces"] = static_cast<double>(game.piece_count());
}
BENCHMARK(BM_GameUpdate);

}  // namespace

BENCHMARK_MAIN();
