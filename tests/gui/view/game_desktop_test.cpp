/*
 * Checks the game desktop as a whole: pausing, input callbacks, the HUD refresh, mission failure,
 * the draw pass and starting a sub-level. Most tests build a desktop over a fixture session, drive
 * it with update(), pause() or delivered events, and then read the HUD, the game or counters
 * raised by callbacks. The start test uses another fixture and calls start() and stop() itself.
 */
#include "gui/view/game_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <filesystem>

#include "core/profile.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "gui/data_folder.h"
#include "gui/session_controller.h"
#include "gui/view/fake_renderer.h"
#include "gui/view/hud.h"
#include "gui/view/hud_skin_fixture.h"
#include "gui/view/image_renderer.h"
#include "gui/view/played_sub_level_fixture.h"
#include "gui/view/session_fixture.h"
#include "gui/view/way_file_bytes.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "logic/game/game.h"
#include "logic/game/mission.h"

namespace nurax::ob::gui {
namespace {

class GameDesktopTest : public test::HudSkinTest {
 protected:
  GameDesktopTest() : session({2}), controller(nullptr, &session.profiles) {
    controller.set_session(session.session.get());
    // Built in the body, through a pointer, because the controller must have its session before
    // the desktop is made from it.
    desktop = std::make_unique<GameDesktop>(&root, nullptr, &controller);
  }
  // Destroys the desktop while the root, controller and session it was built over still exist,
  // whatever the order of the members.
  ~GameDesktopTest() override { desktop.reset(); }

  bool deliver(const lark::events::Event& event) {
    // A false result can mean that the event was not accepted or that it was accepted but not
    // handled.
    return desktop->query_event(event) && desktop->deliver_event(event);
  }

  test::SessionFixture session;
  SessionControllerBase controller;
  lark::Control root;
  std::unique_ptr<GameDesktop> desktop;
  lark::Input input;
};

TEST_F(GameDesktopTest, ResumeNeverTakesThePauseCounterBelowZero) {
  EXPECT_FALSE(desktop->is_paused());
  desktop->resume();
  EXPECT_EQ(desktop->game().pause_count(), 0);
  desktop->pause();
  desktop->pause();
  EXPECT_TRUE(desktop->is_paused());
  desktop->resume();
  desktop->resume();
  // This resume has no pause to match. The counter stops at 0, since a negative value would
  // swallow a later pause.
  desktop->resume();
  EXPECT_EQ(desktop->game().pause_count(), 0);
  EXPECT_FALSE(desktop->is_paused());
}

TEST_F(GameDesktopTest, EscapeRaisesTheMenuCallbackAlsoWhilePausedAndTheHudButtonSharesIt) {
  int menus = 0;
  int pauses = 0;
  EXPECT_FALSE(deliver(lark::KeyPressEvent(input, 27, 0)));
  desktop->set_on_menu([&] { ++menus; });
  desktop->set_on_pause([&] { ++pauses; });
  EXPECT_TRUE(deliver(lark::KeyPressEvent(input, 27, 0)));
  desktop->pause();
  EXPECT_TRUE(deliver(lark::KeyPressEvent(input, 27, 0)));
  // Key 32 runs the pause callback even though it reports false, which is why pauses ends at 1.
  EXPECT_FALSE(deliver(lark::KeyPressEvent(input, 32, 0)));
  // Pointer commands are not handled while paused.
  EXPECT_FALSE(deliver(lark::SelectPressEvent(input)));
  desktop->resume();
  EXPECT_TRUE(deliver(lark::SelectPressEvent(input)));
  desktop->hud().click_menu();
  // Escape before the pause, escape during it and the HUD button make three; the very first escape
  // came before a callback was set.
  EXPECT_EQ(menus, 3);
  EXPECT_EQ(pauses, 1);
}

TEST_F(GameDesktopTest, TheFrameUpdateRefreshesTheHudAndCountsTheScoreOnlyWhileNotPaused) {
  logic::Game& game = desktop->game();
  game.add_score(120);
  desktop->update();
  EXPECT_EQ(desktop->hud().score_text(), L"120");
  EXPECT_EQ(desktop->hud().lives_text(), std::to_wstring(game.lives()));
  EXPECT_EQ(desktop->hud().coins_text(), L"0");
  EXPECT_EQ(desktop->hud().stage_text(), L"Stage 0-0");
  EXPECT_EQ(desktop->shown_score(), 120);

  game.add_score(30);
  desktop->pause();
  // The game already has 150 points, but a paused update leaves the shown 120 alone; the first
  // update after resume() catches up.
  desktop->update();
  EXPECT_EQ(desktop->hud().score_text(), L"120");
  desktop->resume();
  desktop->update();
  EXPECT_EQ(desktop->hud().score_text(), L"150");
}

TEST_F(GameDesktopTest, AFailedMissionIsBookedOnceReportedAndTheScoreFallsBack) {
  int failures = 0;
  int completions = 0;
  desktop->set_on_mission_failed([&] {
    ++failures;
    desktop->pause();  // as the game screen does
  });
  desktop->set_on_level_complete([&] { ++completions; });
  // Switched on so that finding it off at the end shows that the failure was booked on the player.
  session.player().set_carry_stats(true);
  desktop->game().add_score(80);
  desktop->update();
  const auto mission = boost::make_shared<logic::Mission>(10);
  desktop->game().set_mission(mission);
  mission->fail();
  desktop->update();
  // The mission is still failed in this second update, yet the callback must not run again.
  desktop->update();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(desktop->shown_score(), 0);
  EXPECT_FALSE(session.player().carry_stats());
}

TEST_F(GameDesktopTest, TheDrawPassAdvancesRenderersByGameTimeAndPortalIndexesAreChecked) {
  test::CallLog log;
  auto renderer = std::make_shared<test::FakeRenderer>("r", 1, &log);
  desktop->add_renderer(renderer);
  desktop->add_renderer(nullptr);
  EXPECT_EQ(desktop->renderers().size(), 1u);
  // With the draw clock level with the game time no time has passed for the pass to catch up on,
  // so the renderer gets a step of exactly 0.
  desktop->set_draw_clock(desktop->game_time());
  Lark::MemoryImage target;
  target.Create(8, 8);
  {
    Lark::Graphics g(&target);
    desktop->widget()->Draw(&g);
  }
  EXPECT_EQ(renderer->updates, std::vector<float>{0.0f});
  EXPECT_EQ(log, (test::CallLog{"shadow r", "draw r"}));

  desktop->set_portals({nullptr});
  // -1 and 5 lie outside the list of one portal, and entry 0 is null; all three calls have to
  // return without using a portal.
  desktop->on_teleportation(-1);
  desktop->on_teleportation(0);
  desktop->on_teleportation(5);
}

TEST(DesktopNamesTest, ColourAndJewelNames) {
  // Both 0 and 8 are "white", which is also the answer for numbers outside 0 to 9.
  const char* expected[] = {"white", "red", "green", "blue", "yellow", "black", "grey", "purple", "white", "wild"};
  for (int colour = 0; colour < 10; ++colour) EXPECT_STREQ(color_name(colour), expected[colour]) << colour;
  EXPECT_STREQ(color_name(-1), "white");
  EXPECT_STREQ(color_name(10), "white");
  EXPECT_EQ(jewel_name(3), "jewel3");
}

}  // namespace
}  // namespace nurax::ob::gui

namespace nurax::ob::gui {
namespace {

using GameDesktopStartTest = test::PlayedSubLevelTest;

TEST_F(GameDesktopStartTest, StartBuildsTheSubLevelAndSetsTheDisplayStageWordAndReferenceSpeed) {
  GameDesktop desktop(&root, nullptr, &controller);
  // This renderer has no object, so if start() kept it, the check for expired objects below would
  // fail.
  desktop.add_renderer(std::make_shared<test::FakeRenderer>("stale", 1, nullptr));
  desktop.start();

  EXPECT_TRUE(desktop.started());
  EXPECT_TRUE(desktop.game().started());
  EXPECT_EQ(desktop.game().ways().size(), 2u);
  EXPECT_EQ(desktop.stage(), core::Stage(1, 1));
  EXPECT_EQ(desktop.hud().word(), "BONUS");
  // The stale one went; the level has no scenery, so only the objects' renderers are left.
  for (const auto& renderer : desktop.renderers()) EXPECT_FALSE(renderer->object().expired());
  // Starting the draw clock at the present game time keeps earlier time out of the first frame's
  // step.
  EXPECT_EQ(desktop.draw_clock(), desktop.game_time());
  EXPECT_FLOAT_EQ(desktop.reference_roll_speed(), 250.0f);
  // Fatal, because the next line dereferences the renderer.
  ASSERT_TRUE(desktop.background_renderer());
  EXPECT_EQ(desktop.background_renderer()->position(), background_position);

  desktop.update();
  EXPECT_EQ(desktop.hud().stage_text(), L"Stage 1-1");

  desktop.stop();
  EXPECT_FALSE(desktop.started());
  EXPECT_TRUE(desktop.game().ways().empty());
}

}  // namespace
}  // namespace nurax::ob::gui
