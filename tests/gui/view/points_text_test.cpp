/*
 * Tests the floating texts for points, bonus names, level completion and the way back home, and
 * the records and medals that change when points are shown. Most cases fill a GameActionPoints
 * with feats, pass it to show_points on a desktop and compare the lines of the text renderer it
 * adds; the counters are then read from the session's player. Others build a TextRenderer directly
 * to check its rise, fade and line layout. The last case runs the star spawners on a skin that
 * lacks their pictures.
 */
#include "gui/view/points_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/campaign_player.h"
#include "core/records.h"
#include "framework/graphics/graphics.h"
#include "gui/session_controller.h"
#include "gui/view/floating_texts.h"
#include "gui/view/game_desktop.h"
#include "gui/view/hud_skin_fixture.h"
#include "gui/view/medal_row.h"
#include "gui/view/medal_skin.h"
#include "gui/view/session_fixture.h"
#include "gui/view/star_effects.h"
#include "gui/view/text_renderer.h"
#include "lark/gui/skin.h"
#include "logic/game/game_action.h"
#include "logic/game/medals.h"
#include "logic/way/way.h"

namespace nurax::ob::gui {
namespace {

using Lines = std::vector<std::string>;

// Appends the three fonts the texts ask for to the resources of a default MedalSkin, so it doesn't
// depend on the skin passed to the constructor.
std::string medal_test_resources() {
  return test::MedalSkin().resources + "<Font id='Points' path='!sys:Fake' size='10'/>" +
         "<Font id='BonusName' path='!sys:Fake' size='14'/>" +
         "<Font id='level_complete_effect_points' path='!sys:Fake' size='18'/>";
}

// A desktop over a session with one player and the medal norms 1, 3 and 5.
// The skin has no texts for the feats, so each shows its own path.
class PointsTextTest : public test::HudSkinTest {
 protected:
  // The temporary skin lives until the delegated constructor has finished, so passing it by
  // reference works.
  PointsTextTest() : PointsTextTest(test::MedalSkin()) {}
  // The comma expression for the desktop first gives the controller its session and then yields
  // &root, so the session is in place before the desktop's constructor runs. This needs the
  // session, controller and root to be declared above the desktop.
  explicit PointsTextTest(const test::MedalSkin& skin)
      : test::HudSkinTest(skin.game_nodes, medal_test_resources(), skin.sounds, skin.menu_nodes),
        session({2}),
        controller(nullptr, &session.profiles),
        desktop((controller.set_session(session.session.get()), &root), nullptr, &controller) {
    // The view's settings at their defaults.
    static_cast<void>(lark::Config::application().load_values());
  }

  // The lines of the text the points made.
  Lines show(const logic::GameActionPoints& points) {
    // Expects the text to be the last renderer added. If something else is last, the empty result
    // makes the caller's comparison fail instead of the cast crashing.
    const std::size_t before = desktop.renderers().size();
    show_points(desktop, points);
    EXPECT_GT(desktop.renderers().size(), before);
    const auto* text = dynamic_cast<const TextRenderer*>(desktop.renderers().back().get());
    return text != nullptr ? text->lines() : Lines{};
  }

  static logic::GameActionPoints points(std::int32_t n) {
    logic::GameActionPoints p;
    p.points = n;
    p.position = {300.0f, 400.0f};
    return p;
  }

  core::Records& records() { return session.player().stage_records(); }
  std::uint32_t medals(std::int32_t kind, std::int32_t grade) { return session.player().medal_count({kind, grade}); }

  test::ScopedSkinValues norms;
  test::SessionFixture session;
  SessionControllerBase controller;
  lark::Control root;
  GameDesktop desktop;
};

// The norms 1, 3 and 5 belong to grades 0, 1 and 2. A chain of 3 meets the middle one exactly and
// earns one medal of grade 1, and it also beats the best of 2 set beforehand.
TEST_F(PointsTextTest, AChainAddsALineCountsItAndEarnsAMedalOnlyAtANorm) {
  records().chain_max().value = 2;
  auto p = points(120);
  p.set_chain(3);
  EXPECT_EQ(show(p), (Lines{"120", "menu/points/chain x3"}));
  EXPECT_EQ(records().chain_num().value, 1u);
  EXPECT_EQ(records().chain_max().value, 3u);
  EXPECT_EQ(medals(logic::chain, 1), 1u);
  EXPECT_EQ(session.player().medal_value(logic::chain), 3u);

  // A chain of 2 still counts as a chain, so the number rises to 2, but it lies between the norms
  // and the medals of all grades together stay at 1.
  p.set_chain(2);  // no norm; the best stays
  show(p);
  EXPECT_EQ(records().chain_num().value, 2u);
  EXPECT_EQ(records().chain_max().value, 3u);
  EXPECT_EQ(medals(logic::chain, 0) + medals(logic::chain, 1) + medals(logic::chain, 2), 1u);
}

// Without feats the points stand alone. With all of them, the lines follow the order chain, combo,
// indirect, sniper shot, high speed.
TEST_F(PointsTextTest, EachFeatAddsItsLineInOrder) {
  EXPECT_EQ(show(points(50)), Lines{"50"});

  auto p = points(900);
  p.set_chain(4);
  p.set_combo(5);
  p.set_indirect(2);
  p.set_sniper_shot();
  p.set_high_speed();
  EXPECT_EQ(show(p), (Lines{"900", "menu/points/chain x4", "menu/points/combo x5", "menu/points/indirect x2",
                            "menu/points/sniper_shot", "menu/points/high-speed +20"}));
  EXPECT_EQ(records().combo_num().value, 1u);
  EXPECT_EQ(records().combo_max().value, 5u);
  EXPECT_EQ(records().indirect_num().value, 1u);
  EXPECT_EQ(records().indirect_max().value, 2u);
  EXPECT_EQ(records().sniper_num().value, 1u);
  EXPECT_EQ(medals(logic::combo, 2), 1u);
  // A chain of 4 is above the norm 3 yet earns nothing, so a norm has to be met exactly and not
  // just passed.
  EXPECT_EQ(medals(logic::chain, 0) + medals(logic::chain, 1) + medals(logic::chain, 2), 0u);
}

// After 1 of 3 seconds a third of the opacity is gone, 255 * 2 / 3 = 170, and the text has risen
// 15, from 100 to 85. The age decides the alpha, not the 4 passed in.
TEST_F(PointsTextTest, ATextRisesAndFadesForThreeSeconds) {
  TextRenderer text(nullptr, {"a"}, {10.0f, 100.0f}, lark::skin()->font("Points"), 1, 2, 3, 4);
  EXPECT_EQ(text.layer(), render_layer::text);
  EXPECT_FALSE(text.visible_while_paused());
  text.update(1.0f);
  EXPECT_FLOAT_EQ(text.alpha(), 170.0f);
  EXPECT_FLOAT_EQ(text.position().y, 85.0f);
  EXPECT_FLOAT_EQ(text.age(), 1.0f);
  EXPECT_FALSE(text.is_finished());
  text.update(2.0f);
  EXPECT_TRUE(text.is_finished());
}

TEST_F(PointsTextTest, LinesAreCentredAndStackUpwardsFromTheBottomLine) {
  TextRenderer text(nullptr, {"one", "tw", "x"}, {100.5f, 200.7f}, lark::skin()->font("Points"), 1, 2, 3, 99);
  text.update(1.0f);  // y 185.7, alpha 170
  Lark::Graphics g;
  text.draw(g);
  // The font records its calls in drawing order, and the bottom line is drawn first, so the
  // entries run opposite to the lines passed in.
  const auto& draws = Font("Points").draws;
  ASSERT_EQ(draws.size(), 3u);
  // The fake font is 10 high and 10 wide per character.
  EXPECT_EQ(draws[0].text, L"x");
  // Half the line's width is taken from 100.5 and the fraction is dropped: "x" gives 95.5 and so
  // 95, "tw" 90.5 and "one" 85.5. Each further line sits 10 higher than the one before it.
  EXPECT_EQ(draws[0].x, 95);
  EXPECT_EQ(draws[0].y, 185);
  EXPECT_EQ(draws[1].text, L"tw");
  EXPECT_EQ(draws[1].x, 90);
  EXPECT_EQ(draws[1].y, 175);
  EXPECT_EQ(draws[2].x, 85);
  EXPECT_EQ(draws[2].y, 165);
  // The colour's own alpha of 99 is replaced by the faded 170.
  EXPECT_EQ(draws[0].color, (Lark::Color{1, 2, 3, 170}));
}

// The text comes back as a general renderer, so it is updated through that type and cast to read
// the age.
TEST_F(PointsTextTest, TheBonusNameTextIsAFloatingTextWhoseAgeTheQueueReads) {
  const auto text = create_bonus_name_text(&desktop, {5.0f, 6.0f}, "Slowing");
  const auto* floating = dynamic_cast<const TextRenderer*>(text.get());
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->lines(), Lines{"Slowing"});
  text->update(0.25f);
  EXPECT_FLOAT_EQ(floating->age(), 0.25f);
}

}  // namespace
}  // namespace nurax::ob::gui

namespace nurax::ob::gui {
namespace {

// Positions are read before any update, since a text starts to rise with its first one.
TEST_F(PointsTextTest, TheLevelCompletePointsAndTheBackHomeWordAreFloatingTexts) {
  const auto points = create_level_complete_points_text(&desktop, {5.0f, 6.0f}, 1500);
  EXPECT_EQ(points->lines(), Lines{"1500"});
  EXPECT_EQ(points->position(), (math::Point2<float>{5.0f, 6.0f}));
  // Placed on the first visible point, not the way's start.
  const logic::Way way(
      logic::WayData({{0.0f, 0.0f, 1, false, -1}, {40.0f, 50.0f, 1, true, -1}, {90.0f, 50.0f, 1, true, -1}}));
  const auto home = create_back_home_text(&desktop, way);
  EXPECT_EQ(home->lines(), Lines{"menu/ostrel-back-home-word"});
  EXPECT_EQ(home->position(), (math::Point2<float>{40.0f, 50.0f}));
}

// A skin without the stars' pictures: each spawner names the picture it
// misses and leaves the render list alone.
TEST_F(PointsTextTest, ASpawnerWithoutItsPictureRaisesTheSkinsError) {
  // Passes only when the spawner throws a runtime_error with exactly this message. A spawner that
  // returns normally is reported with the picture's name, which tells the calls below apart.
  const auto raises = [&](const std::function<void()>& spawn, const std::string& image) {
    try {
      spawn();
      ADD_FAILURE() << image;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "Image resource not found: " + image);
    }
  };
  const math::Point2<float> at{1.0f, 2.0f};
  // The number is the ball's colour, as for the balls themselves: 2 is green and 9 is wild.
  raises([&] { create_consuming_effect(&desktop, at, 2); }, "consuming_green");
  raises([&] { create_consuming_effect(&desktop, at, 9); }, "consuming_wild");
  raises([&] { create_explosion_effect(&desktop, at, false); }, "explosion_center_star");
  raises([&] { create_lightning_effect(&desktop, at, true); }, "lightning_intensive_effect");
  raises([&] { create_level_complete_effect(&desktop, 0, at, false); }, "effect_level_complete");
  raises([&] { create_medal_effect(&desktop, at, at); }, "effect_medal");
  // Each spawner has to fetch its picture before it appends anything, or a half-made effect would
  // be left in the list here.
  EXPECT_TRUE(desktop.renderers().empty());
}

}  // namespace
}  // namespace nurax::ob::gui
