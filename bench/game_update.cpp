// One simulation step of a running sub-level: three winding ways with
// several chains each, new chains entering and shots flying.
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "config/config.h"
#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"
#include "platform/random.h"

#include "game_bench_setup.h"

namespace {

using nurax::math::Point2;
using namespace nurax::ob::logic;

// A wave across the field at height y, entering from the left.
boost::shared_ptr<Way> wave(float y, float phase) {
  WayData data;
  for (int i = 0; i <= 120; ++i) {
    const float x = -150.0f + 8.0f * static_cast<float>(i);
    data.points.push_back(WayPoint{x, y + 40.0f * std::sin(0.02f * x + phase), 0, true, -1});
  }
  const Way shape(data);
  WayPosition start = shape.start_position();
  WayPosition end = start;
  float to_start = 150.0f;
  float to_end = 1000.0f;
  std::int32_t link = -1;
  shape.move(start, to_start, link);
  shape.move(end, to_end, link);
  data.start_point = start;
  data.end_point = end;
  data.effect_point = end;
  return boost::make_shared<Way>(data);
}

nurax::ob::core::WaySettings busy_way() {
  nurax::ob::core::WaySettings settings;
  settings.sequences_size = 30;
  settings.sequences_uniformity = 3;
  settings.sequences_dtime = 1000.0f;
  settings.path_for_next_sequence = 250.0f;
  settings.path_roll_out = 120.0f;
  settings.roll_out_braking = -300.0f;
  settings.speed_roll_out = {150.0f, 150.0f, 400.0f};
  settings.speed_forward = {40.0f, 40.0f, 300.0f};
  settings.speed_roll_in = {300.0f, 300.0f, 1000.0f};
  settings.speed_backward = {0.0f, 100.0f, -300.0f};
  settings.speed_go_back = {0.0f, 150.0f, -400.0f};
  settings.speed_ostrel_region = {0.0f, 100.0f, 300.0f};
  return settings;
}

void BM_GameUpdate(benchmark::State& state) {
  nurax::lark::Config& store = nurax::lark::Config::application();
  store.load_values();
  // Pieces vanish at the end of their way instead of costing lives, so the
  // sub-level runs for ever.
  store.set<bool>("debug/@auto_testing", true);
  store.load_values();

  Game game;
  GameSetup setup(&game);
  nurax::bench::wire_quiet_view(setup);
  for (std::size_t i = 3; i-- > 0;) setup.set_way_settings(i, busy_way());
  setup.set_mission(boost::make_shared<Mission>(1000000000));
  setup.set_platform(540.0f, 100.0f, 700.0f);
  setup.add_way(wave(120.0f, 0.0f));
  setup.add_way(wave(260.0f, 1.0f));
  setup.add_way(wave(400.0f, 2.0f));
  setup.set_contour(nurax::bench::field_contour());
  nurax::platform::srand(1);
  game.start();

  const float dt = 0.032f;
  std::int64_t frame = 0;
  const auto play = [&] {
    if (frame % 15 == 0) {
      game.move_platform(120.0f + static_cast<float>(frame * 37 % 560));
      const auto piece = boost::make_shared<Ball>(game.platform()->position(), 3000, nullptr, ball_kind_plain,
                                                  static_cast<std::int32_t>(1 + frame / 15 % 4));
      game.add_object(piece);
      game.platform()->set_ball(piece);
      game.shoot();
      // The launcher is loaded by hand here, so pieces that landed on the
      // contour are taken away to keep the board steady.
      for (const auto& chain : game.chains()) {
        if (chain->way_ref() == game.contour_way() && !game.is_chain_removed(*chain)) game.remove_chain(*chain);
      }
    }
    game.update(dt);
    ++frame;
  };
  // Let the ways fill before measuring.
  for (int i = 0; i < 600; ++i) play();
  for (auto _ : state) play();
  state.SetItemsProcessed(state.iterations());
  std::size_t pieces = 0;
  for (const auto& chain : game.chains()) pieces += chain->size();
  state.counters["chains"] = static_cast<double>(game.chains().size());
  state.counters["pieces"] = static_cast<double>(pieces);

  store.set<bool>("debug/@auto_testing", false);
  store.load_values();
}
BENCHMARK(BM_GameUpdate);

}  // namespace

BENCHMARK_MAIN();
