/*
 * Builds an Interface on the fixture's root control and checks it through its getters and through
 * the draws recorded by the skin's word font. Setters turn numbers, a stage and a percentage into
 * texts and sizes, which the tests read straight back. The word tests go further: they paint the
 * widget into a small in-memory image and compare the recorded draws letter by letter with the lit
 * positions.
 */
#include "gui/view/hud.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/stage.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "gui/view/hud_skin_fixture.h"

namespace nurax::ob::gui {
namespace {

class HudTest : public test::HudSkinTest {
 protected:
  lark::Control root;

  // Draws the HUD and checks the bonus word's letters: one draw per character,
  // 10 pixels apart, lit (yellow) at the positions given, else grey.
  void ExpectWordDrawn(Interface& hud, const std::wstring& word, const std::vector<std::size_t>& lit) {
    Lark::MemoryImage target;
    target.Create(8, 8);
    {
      Lark::Graphics g(&target);
      hud.widget()->Draw(&g);
    }
    // The log must hold this one painting alone, since its length is compared with the word's.
    const auto& draws = Font("word-font").draws;
    ASSERT_EQ(draws.size(), word.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
      const bool on = std::find(lit.begin(), lit.end(), i) != lit.end();
      EXPECT_EQ(draws[i].text, std::wstring(1, word[i])) << i;
      EXPECT_EQ(draws[i].color, on ? Lark::Color(255, 255, 0) : Lark::Color(90, 90, 90)) << i;
      EXPECT_EQ(draws[i].x - draws[0].x, 10 * static_cast<int>(i));
    }
  }
};

TEST_F(HudTest, NumbersAndTheStageBecomeTextsSizedToThemselves) {
  Interface hud(&root, nullptr);
  EXPECT_EQ(hud.parent(), &root);
  EXPECT_EQ(hud.score_text(), L"0");
  hud.set_score(-1250);
  hud.set_lives(3);
  hud.set_coins(17);
  hud.set_stage(core::Stage(2, 3));
  EXPECT_EQ(hud.score_text(), L"-1250");
  EXPECT_EQ(hud.lives_text(), L"3");
  EXPECT_EQ(hud.coins_text(), L"17");
  EXPECT_EQ(hud.stage_text(), L"Stage 2-3");
}

TEST_F(HudTest, TheProgressBarIsCutToThePercentage) {
  Interface hud(&root, nullptr);
  EXPECT_EQ(hud.progress_dimensions(), (math::Dimensions2<int>(0, 0)));
  // Widths are a share of the 200 pixels reached at 100 percent, so 33 gives 66. The height stays
  // 20 even at 0 percent, unlike the 0 by 0 before the first call.
  for (const auto& [percent, width] : {std::pair{50u, 100}, {0u, 0}, {100u, 200}, {33u, 66}}) {
    hud.set_progress(percent);
    EXPECT_EQ(hud.progress_dimensions(), (math::Dimensions2<int>(width, 20))) << percent;
  }
}

TEST_F(HudTest, LettersLightByIndexAndANewWordDarkensThemAll) {
  Interface hud(&root, nullptr);
  hud.set_word("BONUS");
  hud.activate_letter(1);
  hud.activate_letter(3);
  // Index 9 lies past the five letters and must be ignored, neither raising nor growing the list.
  hud.activate_letter(9);
  EXPECT_EQ(hud.letters(), (std::vector<bool>{false, true, false, true, false}));
  ExpectWordDrawn(hud, L"BONUS", {1, 3});

  hud.set_word("LIFES");
  EXPECT_EQ(hud.letters(), std::vector<bool>(5, false));
  hud.activate_letter(0);
  hud.reset_letters();
  EXPECT_EQ(hud.letters(), std::vector<bool>(5, false));
}

TEST_F(HudTest, AWordBeyondAsciiLightsAndDrawsWholeCharacters) {
  Interface hud(&root, nullptr);
  // Ten bytes, five letters; the simulation names a letter by its place.
  hud.set_word("БОНУС");
  EXPECT_EQ(hud.letters().size(), 5u);
  hud.activate_letter(1);
  hud.activate_letter(4);
  // One past the last letter: a bound taken from the ten bytes would let it through.
  hud.activate_letter(5);
  EXPECT_EQ(hud.letters(), (std::vector<bool>{false, true, false, false, true}));
  ExpectWordDrawn(hud, L"БОНУС", {1, 4});
}

TEST_F(HudTest, TheMenuButtonRaisesTheCallbackOnceSet) {
  Interface hud(&root, nullptr);
  // With no callback set yet, a click must do nothing; the final count of 1 belongs to the second
  // click.
  hud.click_menu();
  int calls = 0;
  hud.set_menu_callback([&] { ++calls; });
  hud.click_menu();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace nurax::ob::gui
