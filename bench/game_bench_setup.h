// Shared by the simulation benchmarks: what a view sets on every Game it
// builds, and the contour around an 800 by 600 field.
#pragma once

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"
#include "logic/game/game_action.h"
#include "logic/game/game_rules.h"
#include "logic/game/game_setup.h"
#include "logic/obj.h"
#include "logic/way/way.h"

namespace nurax::bench {

// Callbacks that ignore everything, a cursor in the middle, the rules, four
// colours and the contour's speed.
inline void wire_quiet_view(ob::logic::GameSetup& setup) {
  using namespace ob::logic;
  setup.set_on_object_added([](boost::weak_ptr<Obj>) {});
  setup.set_on_object_changed([](Obj*) {});
  setup.set_on_object_removed([](boost::weak_ptr<Obj>) {});
  setup.set_on_game_action([](boost::shared_ptr<GameAction>) {});
  setup.set_cursor_position_source([] { return math::Point2<float>{400, 300}; });
  setup.set_rules(GameRules{3, 5.0f, 10.0f, 20.0f, 40.0f, 5, 0.0f, 800.0f, 600.0f});
  setup.set_colors({1, 2, 3, 4});
  setup.set_contour_speed({0.0f, 100.0f, 200.0f});
}

// The contour: up the left side, across the top, down the right side.
inline boost::shared_ptr<ob::logic::Way> field_contour() {
  using namespace ob::logic;
  WayData contour;
  for (const math::Point2<float> p : {math::Point2<float>{20, 580}, {20, 20}, {780, 20}, {780, 580}}) {
    contour.points.push_back(WayPoint{p.x, p.y, 0, true, -1});
  }
  return boost::make_shared<Way>(contour);
}

}  // namespace nurax::bench
