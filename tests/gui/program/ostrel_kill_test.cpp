// The built program killed outright (SIGKILL) where a player's progress is
// most at risk: on the main menu after leaving a level, and right after
// continuing it. The next start still offers to continue the same stage
// with the same score.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

// The stage and score lines of the offer to continue.
constexpr int offer_left = 150;
constexpr int offer_right = 650;
constexpr int offer_top = 265;
constexpr int offer_bottom = 350;

class OstrelKillTest : public ProgramWindowTest {
 protected:
  void Kill() {
    ASSERT_EQ(::kill(run->pid(), SIGKILL), 0);
    ASSERT_TRUE(run->wait_exit(screen_limit).has_value()) << "the killed program did not end";
  }

  // A killed program kept no last player: the player is chosen from the list.
  bool StartAgainAndChooseThePlayer() {
    return StartAgain() && wait_for(player_list, "player list") && ChooseTheFirstPlayer();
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

// One run serves both moments: the level left and the program killed on
// the menu; then, started again, the level continued and the program killed
// at once. Each next start offers the stage and score of the first offer.
TEST_F(OstrelKillTest, KilledOnTheMenuAfterLeavingALevelAndRightAfterContinuing) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_TRUE(PlayAndLeaveALevel());
  const std::optional<WindowPicture> offered = OfferToContinue();
  ASSERT_TRUE(offered);
  Kill();

  ASSERT_TRUE(StartAgainAndChooseThePlayer());
  const std::optional<WindowPicture> offered_after_the_menu = OfferToContinue();
  ASSERT_TRUE(offered_after_the_menu);
  ExpectTheSameOffer(*offered, *offered_after_the_menu);
  // The automatic play opens no pause screen over the continued game.
  ASSERT_TRUE(click_until(normal_dialog_left, normal_dialog, playfield, "continued game"));
  Kill();

  ASSERT_TRUE(StartAgainAndChooseThePlayer());
  const std::optional<WindowPicture> offered_after_continuing = OfferToContinue();
  ASSERT_TRUE(offered_after_continuing);
  ExpectTheSameOffer(*offered, *offered_after_continuing);
}

}  // namespace
}  // namespace nurax::test
