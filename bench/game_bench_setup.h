// Shared by the simulation benchmarks: what a view sets on every Game it
// builds, the contour around an 800 by 600 field, the automatic play switch
// and a sample sub-level built as the level builder builds it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "config/config.h"
#include "core/sub_level_descriptor.h"
#include "foundation/point2.h"
#include "gui/view/level_builder.h"
#include "logic/game/game_action.h"
#include "logic/game/game_rules.h"
#include "logic/game/game_setup.h"
#include "logic/game/mission.h"
#include "logic/obj.h"
#include "logic/way/way.h"
#include "logic/way/way_data.h"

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

// Automatic play ("debug/@auto_testing") while it lives: pieces vanish at
// the end of their way instead of costing lives, so a sub-level runs on.
class AutoTesting {
 public:
  AutoTesting() { set(true); }
  ~AutoTesting() { set(false); }
  AutoTesting(const AutoTesting&) = delete;
  AutoTesting& operator=(const AutoTesting&) = delete;

 private:
  static void set(bool on) {
    lark::Config& store = lark::Config::application();
    store.load_values();
    store.set<bool>("debug/@auto_testing", on);
    store.load_values();
  }
};

// Fills the setup with a sample sub-level as the level builder does: the
// sub-level file's rules, colours, way settings, contour speed, mission,
// platform and bonus odds, and its ways and contour (in the 1024 by 768
// frame) scaled onto the field. The sample skin shifts nothing.
inline void set_sample_sub_level(ob::logic::GameSetup& setup, const ob::core::SubLevelDescriptor& sub_level,
                                 std::vector<ob::logic::WayData> ways, ob::logic::WayData contour) {
  using namespace ob::logic;
  constexpr float scale = ob::gui::SimpleGameCreator::level_scale;
  const ob::core::SubLevelSettings& settings = sub_level.settings();
  const ob::core::SubLevelGraphics& graphics = sub_level.graphics();
  wire_quiet_view(setup);
  setup.set_rules(sub_level.game_rules());
  std::vector<std::int32_t> colors(settings.color_count());
  colors.resize(settings.colors(colors.data(), static_cast<unsigned>(colors.size())));
  setup.set_colors(std::move(colors));
  for (unsigned i = settings.way_count(); i-- > 0;) {
    ob::core::WaySettings way = settings.way_settings(i);
    way.scale(scale);
    setup.set_way_settings(i, way);
  }
  SpeedTriple contour_speed = settings.contour_speed();
  contour_speed.scale(scale);
  setup.set_contour_speed(contour_speed);
  setup.set_mission(boost::make_shared<Mission>(settings.complete_level_count()));
  setup.set_platform(graphics.platform_position_y(), graphics.platform_limit_left(), graphics.platform_limit_right());
  std::vector<ob::core::SubLevelSettings::BonusProbability> odds(settings.bonus_probability_count());
  odds.resize(settings.bonus_probabilities(odds.data(), static_cast<unsigned>(odds.size())));
  setup.set_bonus_probabilities(odds);
  for (WayData& way : ways) {
    way.scale(scale, scale);
    setup.add_way(boost::make_shared<Way>(way));
  }
  contour.scale(scale, scale);
  setup.set_contour(boost::make_shared<Way>(contour));
}

}  // namespace nurax::bench
