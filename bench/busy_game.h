// A running sub-level for the simulation-step benchmarks: three winding ways
// with several chains each, new chains entering and shots flying.
#pragma once

#include <cmath>
#include <cstdint>

#include <boost/make_shared.hpp>

#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/game_setup.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"
#include "platform/random.h"

#include "game_bench_setup.h"

namespace nurax::bench {

class BusyGame {
 public:
  // Pieces vanish at the end of their way instead of costing lives, so the
  // sub-level runs for ever; the ways are filled before it returns.
  BusyGame() {
    ob::logic::GameSetup setup(&game_);
    wire_quiet_view(setup);
    for (std::size_t i = 3; i-- > 0;) setup.set_way_settings(i, busy_way());
    setup.set_mission(boost::make_shared<ob::logic::Mission>(1000000000));
    setup.set_platform(540.0f, 100.0f, 700.0f);
    setup.add_way(wave(120.0f, 0.0f));
    setup.add_way(wave(260.0f, 1.0f));
    setup.add_way(wave(400.0f, 2.0f));
    setup.set_contour(field_contour());
    platform::srand(1);
    game_.start();
    for (int i = 0; i < 600; ++i) step();
  }
  BusyGame(const BusyGame&) = delete;
  BusyGame& operator=(const BusyGame&) = delete;

  // One frame: every fifteenth a shot, then the simulation step.
  void step() {
    using namespace ob::logic;
    if (frame_ % 15 == 0) {
      game_.move_platform(120.0f + static_cast<float>(frame_ * 37 % 560));
      const auto piece = boost::make_shared<Ball>(game_.platform()->position(), 3000, nullptr, ball_kind_plain,
                                                  static_cast<std::int32_t>(1 + frame_ / 15 % 4));
      game_.add_object(piece);
      game_.platform()->set_ball(piece);
      game_.shoot();
      // The launcher is loaded by hand here, so pieces that landed on the
      // contour are taken away to keep the board steady.
      for (const auto& chain : game_.chains()) {
        if (chain->way_ref() == game_.contour_way() && !game_.is_chain_removed(*chain)) game_.remove_chain(*chain);
      }
    }
    game_.update(0.032f);
    ++frame_;
  }

  std::size_t chain_count() const { return game_.chains().size(); }
  std::size_t piece_count() const {
    std::size_t pieces = 0;
    for (const auto& chain : game_.chains()) pieces += chain->size();
    return pieces;
  }

 private:
  // A wave across the field at height y, entering from the left.
  static boost::shared_ptr<ob::logic::Way> wave(float y, float phase) {
    using namespace ob::logic;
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

  static ob::core::WaySettings busy_way() {
    ob::core::WaySettings settings;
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

  AutoTesting auto_testing_;
  ob::logic::Game game_;
  std::int64_t frame_ = 0;
};

}  // namespace nurax::bench
