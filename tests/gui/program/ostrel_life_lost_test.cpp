// The built program ended (SIGTERM, as at a logout) while the "Life lost"
// dialog was up, then started again and the level continued: the restored
// game waits under its pause dialog, and the life-lost dialog follows when
// the pause ends; one dialog at a time, each in the middle of the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

// Without shots the first chain reaches its home in about a minute of game
// time; a loaded machine slows the game's clock.
constexpr auto lose_limit = std::chrono::minutes(10);

class OstrelLifeLostTest : public ProgramWindowTest {
 protected:
  // One dialog, centred: the panels fill one box around the window's middle.
  void ExpectOneCentredDialog(const WindowPicture& picture, const std::string& what) {
    const std::optional<PanelBox> box = panel_box(picture);
    const std::string kept = keep(picture, what);
    ASSERT_TRUE(box.has_value()) << "no dialog; the picture is " << kept;
    EXPECT_NEAR(box->left + box->right, 799, 2) << "not centred across; the picture is " << kept;
    EXPECT_NEAR(box->top + box->bottom, 599, 2) << "not centred down; the picture is " << kept;
    // A small dialog is 420×220; a second one beside it would widen the box.
    EXPECT_LE(box->right - box->left + 1, 420) << "the picture is " << kept;
    EXPECT_LE(box->bottom - box->top + 1, 220) << "the picture is " << kept;
  }
  // The inside of the dialog in the middle, within its frame: its title,
  // text and buttons over the panel.
  static std::vector<std::uint32_t> DialogInside(const WindowPicture& picture) {
    std::vector<std::uint32_t> pixels;
    for (int y = 210; y < 390; ++y) {
      for (int x = 210; x < 590; ++x) pixels.push_back(picture.at(x, y));
    }
    return pixels;
  }
};

TEST_F(OstrelLifeLostTest, TerminatedUnderTheLifeLostDialogComesBackWithOneCentredDialogAtATime) {
  // Played by hand, with no shot: the chain reaches its home.
  setup.debug_attributes.clear();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(PlayTheFirstSubLevelAsANewPlayer());
  ASSERT_TRUE(wait_for(small_dialog, "life-lost dialog", lose_limit));
  const WindowPicture life_lost = driver->picture();
  ASSERT_NO_FATAL_FAILURE(ExpectOneCentredDialog(life_lost, "life_lost"));

  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  ASSERT_TRUE(StartAgain());
  ASSERT_TRUE(wait_for(main_menu, "main menu of the known player"));
  ASSERT_TRUE(click_until(play_button, main_menu, normal_dialog, "offer to continue"));
  // The offer gone, and the game turned grey under a dialog.
  ASSERT_TRUE(click_until(
      normal_dialog_left, normal_dialog,
      [](const WindowPicture& p) { return !normal_dialog(p) && covered_below(p) && panel_box(p).has_value(); },
      "continued game under its pause dialog"));
  const WindowPicture paused = driver->picture();
  ASSERT_NO_FATAL_FAILURE(ExpectOneCentredDialog(paused, "continued_paused"));
  EXPECT_TRUE(DialogInside(paused) != DialogInside(life_lost)) << "the life-lost dialog shows before the pause";

  // The pause ends on a key; the same life-lost dialog follows, in the same place.
  driver->key("space");
  const std::vector<std::uint32_t> life_lost_inside = DialogInside(life_lost);
  ASSERT_TRUE(wait_for([&](const WindowPicture& p) { return small_dialog(p) && DialogInside(p) == life_lost_inside; },
                       "life-lost dialog after the pause"));
  ASSERT_NO_FATAL_FAILURE(ExpectOneCentredDialog(driver->picture(), "continued_life_lost"));

  EXPECT_TRUE(click_until(lose_life_continue, small_dialog, playfield, "playfield after the life-lost dialog"));
}

}  // namespace
}  // namespace nurax::test
