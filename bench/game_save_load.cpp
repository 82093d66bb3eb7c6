// Saving and loading a running sub-level's Game, as the autosave does: two
// ways full of chains, shots in flight and the supply filled.
#include <chrono>
#include <cstdint>
#include <ios>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "foundation/stream/stream.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "logic/game/mission.h"
#include "logic/way/way.h"
#include "platform/random.h"

#include "game_bench_setup.h"

namespace {

using nurax::math::Point2;
using namespace nurax::ob::logic;

boost::shared_ptr<Way> straight(float y) {
  WayData data;
  for (int i = 0; i <= 60; ++i)
    data.points.push_back(WayPoint{-200.0f + 20.0f * static_cast<float>(i), y, 0, true, -1});
  data.start_point = WayPosition{10, 0.0f, y};
  data.end_point = WayPosition{59, 1000.0f, y};
  data.effect_point = data.end_point;
  return boost::make_shared<Way>(data);
}

nurax::ob::core::WaySettings filling_way() {
  nurax::ob::core::WaySettings settings;
  settings.sequences_size = 40;
  settings.sequences_uniformity = 3;
  settings.sequences_dtime = 1.0f;
  settings.path_for_next_sequence = 200.0f;
  settings.speed_roll_out = {150.0f, 150.0f, 400.0f};
  settings.speed_forward = {20.0f, 20.0f, 300.0f};
  settings.speed_roll_in = {300.0f, 300.0f, 1000.0f};
  settings.speed_backward = {0.0f, 100.0f, -300.0f};
  settings.speed_go_back = {0.0f, 150.0f, -400.0f};
  settings.speed_ostrel_region = {0.0f, 100.0f, 300.0f};
  return settings;
}

// What the owner sets before it builds or loads a Game.
void wire(Game& game) {
  game.reset();
  GameSetup setup(&game);
  nurax::bench::wire_quiet_view(setup);
  for (std::size_t i = 2; i-- > 0;) setup.set_way_settings(i, filling_way());
}

// A sub-level that has run for a while.
std::string running_game(Game& game) {
  wire(game);
  GameSetup setup(&game);
  setup.set_mission(boost::make_shared<Mission>(1000000000));
  setup.set_platform(540.0f, 100.0f, 700.0f);
  setup.add_way(straight(150.0f));
  setup.add_way(straight(330.0f));
  setup.set_contour(nurax::bench::field_contour());
  nurax::platform::srand(1);
  game.start();
  for (int frame = 0; frame < 300; ++frame) {
    if (frame % 20 == 0) {
      game.move_platform(150.0f + static_cast<float>(frame * 37 % 500));
      game.shoot();
    }
    game.update(0.032f);
  }
  std::stringbuf buffer;
  nurax::io::OStream out(&buffer);
  game.save(out);
  return buffer.str();
}

void BM_GameSave(benchmark::State& state) {
  Game game;
  const std::string saved = running_game(game);
  for (auto _ : state) {
    std::stringbuf buffer;
    nurax::io::OStream out(&buffer);
    game.save(out);
    // The position, not str(): a copy of the bytes is no part of a save.
    benchmark::DoNotOptimize(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::out));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(saved.size()));
  state.counters["chains"] = static_cast<double>(game.chains().size());
}
BENCHMARK(BM_GameSave);

void BM_GameLoad(benchmark::State& state) {
  Game source;
  const std::string saved = running_game(source);
  Game game;
  for (auto _ : state) {
    // Only the load is timed: the owner's wiring and the copy of the bytes
    // into a buffer are not part of it.
    wire(game);
    std::stringbuf buffer(saved);
    nurax::io::IStream in(&buffer);
    const auto start = std::chrono::steady_clock::now();
    game.load(in);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!in.good()) state.SkipWithError("the saved game did not load");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(saved.size()));
}
BENCHMARK(BM_GameLoad)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
