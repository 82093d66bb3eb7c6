// The built program killed outright (SIGKILL) where a player's progress is
// most at risk: on the main menu after leaving a level, and right after
// continuing it. The next start still offers to continue the same stage
// with the same score.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

using std::chrono::seconds;

// The stage and score lines of the offer to continue.
constexpr int offer_left = 150;
constexpr int offer_right = 650;
constexpr int offer_top = 265;
constexpr int offer_bottom = 350;

class OstrelKillTest : public ProgramWindowTest {
 protected:
  // From the main menu: the first sub-level started, played automatically
  // for a while and left through the break menu's exit, which writes the
  // autosave and goes back to the main menu.
  bool PlayAndLeaveALevel() {
    click(play_button);
    if (!wait_for(campaign_map, "campaign map")) return false;
    click(start_button);
    if (!wait_for(help, "help")) return false;
    click(help_ok);
    if (!wait_for(playfield, "playfield")) return false;
    std::this_thread::sleep_for(seconds(5));
    driver->key("Escape");
    if (!wait_for(normal_dialog, "break menu")) return false;
    click(normal_dialog_right);
    return wait_for(main_menu, "main menu after leaving the level");
  }

  // Play on the main menu: the offer to continue, as it shows.
  std::optional<WindowPicture> OfferToContinue() {
    click(play_button);
    if (!wait_for(normal_dialog, "offer to continue")) return std::nullopt;
    return driver->picture();
  }

  void Kill() {
    ASSERT_EQ(::kill(run->pid(), SIGKILL), 0);
    ASSERT_TRUE(run->wait_exit(screen_limit).has_value()) << "the killed program did not end";
  }

  // A killed program kept no last player: the player is chosen from the list.
  bool StartAgainAndChooseThePlayer() {
    if (!StartAgain() || !wait_for(player_list, "player list")) return false;
    click(first_player);
    click(player_list_ok);
    return wait_for(main_menu, "main menu of the chosen player");
  }

  // Same stage and score: the same pixels where the offer names them.
  void ExpectTheSameOffer(const WindowPicture& before, const WindowPicture& after) {
    int differing = 0;
    for (int y = offer_top; y < offer_bottom; ++y) {
      for (int x = offer_left; x < offer_right; ++x) {
        if (before.at(x, y) != after.at(x, y)) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "the offers differ; they are " << keep(before, "offer_before") << " and "
                            << keep(after, "offer_after");
  }
};

TEST_F(OstrelKillTest, KilledOnTheMenuAfterLeavingALevel) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_TRUE(PlayAndLeaveALevel());
  const std::optional<WindowPicture> offered = OfferToContinue();
  ASSERT_TRUE(offered);
  Kill();

  ASSERT_TRUE(StartAgainAndChooseThePlayer());
  const std::optional<WindowPicture> offered_again = OfferToContinue();
  ASSERT_TRUE(offered_again);
  ExpectTheSameOffer(*offered, *offered_again);
}

TEST_F(OstrelKillTest, KilledRightAfterContinuing) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_TRUE(PlayAndLeaveALevel());
  const std::optional<WindowPicture> offered = OfferToContinue();
  ASSERT_TRUE(offered);
  click(normal_dialog_left);
  // The automatic play opens no pause screen over the continued game.
  ASSERT_TRUE(wait_for(playfield, "continued game"));
  Kill();

  ASSERT_TRUE(StartAgainAndChooseThePlayer());
  const std::optional<WindowPicture> offered_again = OfferToContinue();
  ASSERT_TRUE(offered_again);
  ExpectTheSameOffer(*offered, *offered_again);
}

}  // namespace
}  // namespace nurax::test
