/*
 * Checks the best results screen through the session behind it: results go in through the session,
 * the screen is put on the screen stack, and the text, place and enabled state of what it shows
 * are read back. Each test arranges the session or the skin first and opens the screen afterwards.
 * An empty table is filled from the skin's default rows, and clearing goes through a confirmation
 * dialog that lies over the screen.
 */
#include "gui/screens/best_results_screen.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/results.h"
#include "core/session.h"
#include "gui/screens/confirm_remove_results_screen.h"
#include "gui/screens/menu_screens_fixture.h"
#include "lark/gui/image_text_push_button.h"

namespace nurax::ob::gui {
namespace {

using Texts = std::vector<std::wstring>;

// Skin: names from (100, 100) every (5, 20), scores from (500, 100) every
// (0, 25); the default rows are Ann 500 and Bob 300.
class BestResultsScreenTest : public test::MenuScreensTest {
 protected:
  core::Session& session() { return *controller().session(); }
  void Add(const std::string& name, int score) {
    session().add_result(core::ResultEntry(name, boost::make_shared<core::ScoreLevelResult>(score, core::Stage())));
  }
  std::shared_ptr<BestResultsScreen> Open() {
    auto screen = controller().best_results_screen();
    system->show(screen);
    Step();
    return screen;
  }
  // The spots form one flat list, each name followed by its score, so two rows come out as four
  // texts.
  static Texts Shown(const BestResultsScreen& screen) {
    Texts texts;
    for (const auto& spot : screen.spots()) texts.push_back(spot->text());
    return texts;
  }
};

TEST_F(BestResultsScreenTest, AnEmptyTableIsRefilledFromTheSkinsDefaultRows) {
  ASSERT_TRUE(session().best_results(10).empty());
  const auto screen = Open();
  EXPECT_EQ(Shown(*screen), (Texts{L"Ann", L"500", L"Bob", L"300"}));
  EXPECT_TRUE(screen->clear_button().enabled());
  // The default rows have become results of the session, not just text on the screen.
  EXPECT_EQ(session().best_results(10).size(), 2u);
}

TEST_F(BestResultsScreenTest, WithoutDefaultRowsAnEmptyTableShowsNothingAndCannotBeCleared) {
  std::string skin = test::menu_screens_skin;
  const std::string defaults = "<default><player1 score='500'/><player2 score='300'/></default>";
  // The markup has to match the fixture's skin character for character: if find fails, erase
  // throws std::out_of_range.
  skin.erase(skin.find(defaults), defaults.size());
  MakeSkin(skin, test::menu_screens_texts, test::menu_screens_manifest);
  const auto screen = Open();
  EXPECT_TRUE(screen->spots().empty());
  EXPECT_FALSE(screen->clear_button().enabled());
}

TEST_F(BestResultsScreenTest, OnlyTheFirstTenRowsAreShownEachAtItsOffset) {
  // Scores run from -200 for P0 to 900 for P11 and are added lowest first, so the screen has to
  // reverse the order and leave out P0 and P1.
  for (int i = 0; i < 12; ++i) Add("P" + std::to_string(i), 100 * i - 200);
  const auto screen = Open();
  ASSERT_EQ(screen->spots().size(), 20u);
  EXPECT_EQ(screen->spots()[0]->text(), L"P11");
  EXPECT_EQ(screen->spots()[1]->text(), L"900");
  // The tenth row's score is negative and keeps its sign.
  EXPECT_EQ(screen->spots()[19]->text(), L"0");
  for (int row = 0; row < 10; ++row) {
    SCOPED_TRACE(row);
    // Row r owns spots 2r and 2r + 1. For row 3 these are the name at (115, 160) and the score at
    // (500, 175), as the two columns step by different amounts.
    const auto& name = screen->spots()[static_cast<std::size_t>(2 * row)]->rect();
    const auto& score = screen->spots()[static_cast<std::size_t>(2 * row + 1)]->rect();
    EXPECT_EQ(name.left, 100 + 5 * row);
    EXPECT_EQ(name.top, 100 + 20 * row);
    EXPECT_EQ(score.left, 500);
    EXPECT_EQ(score.top, 100 + 25 * row);
  }
}

TEST_F(BestResultsScreenTest, ClearingAfterTheConfirmationShowsTheDefaultRowsAgain) {
  Add("Zed", 900);
  const auto screen = Open();
  EXPECT_EQ(Shown(*screen), (Texts{L"Zed", L"900"}));

  // Cancelled: nothing is cleared.
  Click(screen->clear_button());
  auto dialog = std::dynamic_pointer_cast<ConfirmRemoveResultsScreen>(system->top());
  ASSERT_NE(dialog, nullptr);
  Key(test::menu_key_escape);
  EXPECT_EQ(system->top(), screen);
  EXPECT_EQ(Shown(*screen), (Texts{L"Zed", L"900"}));

  // The cancelled dialog is gone, so the accepting half needs a new one.
  Click(screen->clear_button());
  dialog = std::dynamic_pointer_cast<ConfirmRemoveResultsScreen>(system->top());
  ASSERT_NE(dialog, nullptr);
  Click(*dialog->buttons().find("/ok"));
  Step();
  EXPECT_EQ(system->top(), screen);
  EXPECT_EQ(Shown(*screen), (Texts{L"Ann", L"500", L"Bob", L"300"}));
}

TEST_F(BestResultsScreenTest, EscapeAndCancelCloseTheScreen) {
  for (const bool by_key : {true, false}) {
    SCOPED_TRACE(by_key);
    // Nothing lies under the screen, so closing it leaves an empty stack with a null top, and the
    // second pass starts from there.
    const auto screen = Open();
    if (by_key) {
      Key(test::menu_key_escape);
    } else {
      Click(screen->cancel_button());
    }
    Step();
    EXPECT_EQ(system->top(), nullptr);
  }
}

}  // namespace
}  // namespace nurax::ob::gui
