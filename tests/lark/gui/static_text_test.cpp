/*
 * Checks the multi-line text control: its size and wrapping, the type-on effect that reveals
 * characters over time, and what it reads from a skin. Most tests use a control without a skin,
 * set up by hand with a fake font; time is fed in through update_type_on and the result is read
 * from the shown count and from the draws of the text spot. The last fixture builds a real skin
 * and constructs controls from node paths.
 */
#include "lark/gui/static_text.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "lark/gui/control.h"
#include "lark/gui/skinned_fixture.h"
#include "lark/gui/text_spot.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using test::FakeFont;

class StaticTextTest : public ::testing::Test {
 protected:
  StaticTextTest() {
    text.set_font(font);
    text.set_color(color);
    text.set_dimensions({200, 100});
  }

  std::vector<FakeFont::Draw> Draw() {
    // Cleared so that each call returns its own draws and no earlier ones.
    font->draws.clear();
    // The Graphics has no image behind it, which works because the fake font ignores it.
    text.text_spot().draw(&g);
    return font->draws;
  }

  const Lark::Color color{10, 20, 30, 200};
  boost::shared_ptr<FakeFont> font = boost::make_shared<FakeFont>(20, 16);
  Lark::Graphics g;
  StaticText text;
};

TEST_F(StaticTextTest, TheSpotFollowsTheControlsSize) {
  EXPECT_EQ(text.text_spot().dimensions(), (Dimensions2<int>(200, 100)));
  // The doubled backslash puts the two characters of an escape into the text, which the layout
  // turns into a line break. "ab cde" is 60 wide and two lines are 40 high.
  text.set_text(L"ab cde\\nfghij");
  text.fit_to_text();
  EXPECT_EQ(text.dimensions(), (Dimensions2<int>(60, 40)));
  EXPECT_EQ(text.text_spot().dimensions(), (Dimensions2<int>(60, 40)));
  // The wrap width is the control's width at the call.
  text.set_dimensions({35, 10});
  text.fit_to_text();
  // Three characters fit in 35, giving "ab", "cde", "fgh" and "ij": 30 wide, 4 * 20 high.
  EXPECT_EQ(text.dimensions(), (Dimensions2<int>(30, 80)));
}

TEST_F(StaticTextTest, TypeOnShowsStepCharactersEveryPeriodAndFadesInTheNext) {
  text.set_text(L"Hello");
  text.set_type_on(2, 0.1f);
  // 0.25 holds two whole periods of 0.1, so 2 * 2 characters are shown. The 0.05 left over is half
  // a period, which is the fade of the next step.
  text.update_type_on(0.25f);
  EXPECT_EQ(text.shown_count(), 4);
  EXPECT_NEAR(text.text_spot().reveal_progress(), 0.5f, 1e-4f);
  const std::vector<FakeFont::Draw> draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].text, L"Hell");
  EXPECT_EQ(draws[0].color, color);
  EXPECT_EQ(draws[1].text, L"o");
  EXPECT_EQ(draws[1].x, 40);
  // Half of the text's alpha of 200; the tolerance allows for float rounding in the progress.
  EXPECT_NEAR(draws[1].color.mAlpha, 100, 1);
  EXPECT_FALSE(text.type_on_finished());

  // Setting the text again starts over; reaching the period exactly does
  // not step.
  text.set_text(L"Hello");
  EXPECT_EQ(text.shown_count(), 0);
  text.update_type_on(0.1f);
  EXPECT_EQ(text.shown_count(), 0);
  // The elapsed time adds up to 0.11, now past the period, so one step of 2 is made.
  text.update_type_on(0.01f);
  EXPECT_EQ(text.shown_count(), 2);

  text.show_all();
  EXPECT_TRUE(text.type_on_finished());
  // Everything is fully shown, so there is one draw and no fading tail.
  EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(StaticTextTest, LineBreaksCountInTheTextLengthButAreNotDrawn) {
  text.set_type_on(1, 1);
  text.set_text(L"ab\ncd");
  // Each call passes the period of 1 by 0.01, enough for exactly one step.
  for (int i = 0; i < 4; ++i) text.update_type_on(1.01f);
  EXPECT_EQ(text.shown_count(), 4);
  // Takes away the fading tail, leaving only the characters that count as visible.
  text.text_spot().set_reveal_position(0, 0);
  const std::vector<FakeFont::Draw> draws = Draw();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].text, L"cd");
  // The four characters drawn are all there is to see, but the text length is 5 with the break, so
  // one more step is due. The 0.04 carried over lets the next update of 1 pass the period.
  EXPECT_FALSE(text.type_on_finished());
  text.update_type_on(1);
  EXPECT_TRUE(text.type_on_finished());
}

TEST_F(StaticTextTest, APeriodOfZeroOrLessTurnsTheTypeOnOff) {
  text.set_type_on(2, 0.1f);
  text.set_type_on(2, 0);
  text.set_text(L"Hello");
  // With the effect off the whole text is visible at once, while the shown count stays at 0.
  EXPECT_EQ(text.text_spot().visible_length(), 5);
  text.update_type_on(1);
  EXPECT_EQ(text.shown_count(), 0);

  // A negative period would never finish a step.
  text.set_type_on(2, -0.1f);
  text.update_type_on(1);
  EXPECT_EQ(text.shown_count(), 0);
}

TEST_F(StaticTextTest, ALongPauseStepsAtOnceAndTheCountStaysInRange) {
  text.set_text(L"Hello");
  text.set_type_on(3, 1e-6f);
  // This is about 1e15 steps, too many to loop over and far beyond an int, so the count has to be
  // computed and limited.
  text.update_type_on(1e9f);
  EXPECT_GT(text.shown_count(), 5);
  EXPECT_TRUE(text.type_on_finished());
}

class StaticTextSkinTest : public test::SkinnedTest {
 protected:
  StaticTextSkinTest() {
    // "intro" has everything, "fallback" leaves its font to the id made from its path, and
    // "missing" names a font that the manifest lacks.
    MakeSkin(
        "<menu><intro position='5,6' dimensions='300,40' color='10,20,30'><font id='Body'/></intro>"
        "<fallback dimensions='100,20'/><missing><font id='Nope'/></missing></menu>",
        "<menu><intro>Once upon</intro><fallback>x</fallback><missing>y</missing></menu>",
        "<Resources id='Init'><Font id='Body' path='!sys:Fake' size='20'/>"
        "<Font id='menu/fallback/font' path='!sys:Fake' size='12'/></Resources>\n");
    // Reading the skin's geometry registers it as the properties that the
    // control binds.
    skin()->position("menu/intro");
    skin()->dimensions("menu/intro");
  }
};

TEST_F(StaticTextSkinTest, ReadsSizeTextFontAndColourFromTheSkin) {
  StaticText intro(nullptr, "menu/intro");
  EXPECT_EQ(intro.dimensions(), (Dimensions2<int>(300, 40)));
  EXPECT_EQ(intro.text_spot().dimensions(), (Dimensions2<int>(300, 40)));
  EXPECT_EQ(intro.text(), L"Once upon");
  EXPECT_EQ(intro.font(), skin()->find_font("Body"));
  EXPECT_EQ(intro.text_spot().color(), Lark::Color(10, 20, 30, 255));

  EXPECT_EQ(StaticText("menu/fallback").font(), skin()->find_font("menu/fallback/font"));
  // An unknown font leaves the text without one.
  EXPECT_EQ(StaticText("menu/missing").font(), nullptr);

  set_skin_reading_disabled(true);
  const StaticText unread("menu/intro");
  // Switched back right after the construction, so that only this control goes without its skin
  // data.
  set_skin_reading_disabled(false);
  EXPECT_EQ(unread.text(), L"");
  EXPECT_EQ(unread.font(), nullptr);
}

}  // namespace
}  // namespace nurax::lark
