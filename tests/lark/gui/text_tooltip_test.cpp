#include "lark/gui/text_tooltip.h"

#include <gtest/gtest.h>

#include <string>

#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/skinned_fixture.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;

class TextTooltipTest : public test::SkinnedTest {
 protected:
  TextTooltipTest() {
    MakeSkin("<tips><play><text color='1,2,3'/></play></tips>",
             "<tips><play><text>Press to play</text></play><other>Other text</other></tips>",
             "<Resources id='Init'><Font id='tips/play/font' path='!sys:Fake' size='20'/></Resources>\n");
    mApp.mWidth = 800;
  }

  Input input;
};

TEST_F(TextTooltipTest, TheTextComesFromTheSkinPathTheTextPathOrAsGiven) {
  const auto from_path = make_text_tooltip("tips/play", L"");
  EXPECT_EQ(from_path->text(), L"Press to play");
  EXPECT_EQ(make_text_tooltip("tips/play", L"tips/other")->text(), L"Other text");
  EXPECT_EQ(make_text_tooltip("tips/play", L"Hello")->text(), L"Hello");
  // 5 characters of 10 pixels, + 20, in the font's height.
  EXPECT_EQ(make_text_tooltip("tips/play", L"Hello")->text_control().dimensions(), (Dimensions2<int>(70, 20)));
}

TEST_F(TextTooltipTest, TheTextIsLaidOutAThirdOfTheWindowWideUnlessAWidthIsSet) {
  TextTooltip tip("tips/play", std::wstring(40, L'x'));
  EXPECT_EQ(tip.layout_width(), 266);
  EXPECT_EQ(tip.text_control().dimensions(), (Dimensions2<int>(266, 20)));
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>(266, 20)));

  tip.set_width(100);
  tip.set_margins(1, 2, 3, 4);
  EXPECT_EQ(tip.text_control().position(), (Point2<int>(1, 2)));
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>(104, 26)));

  tip.set_text(L"ab");
  EXPECT_EQ(tip.text_control().dimensions(), (Dimensions2<int>(40, 20)));
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>(44, 26)));
}

TEST_F(TextTooltipTest, AGivenFontStandsInForTheSkinsFont) {
  const boost::shared_ptr<Lark::Font> font = boost::make_shared<test::FakeFont>(30, 24);
  TextTooltip tip("tips/play", font, L"ab");
  EXPECT_EQ(tip.text_control().dimensions(), (Dimensions2<int>(40, 30)));
}

TEST_F(TextTooltipTest, ASelectPressOnItIsHandledOnlyWithAClickHandler) {
  TextTooltip tip("tips/play", L"Hello");
  input.set_cursor(5, 5);
  const SelectPressEvent press(input);
  EXPECT_TRUE(tip.query_event(press));
  EXPECT_FALSE(tip.query_event(PositionEvent(input, 0, 0)));
  EXPECT_FALSE(tip.deliver_event(press));

  int clicks = 0;
  tip.set_click_handler([&] { ++clicks; });
  EXPECT_TRUE(tip.deliver_event(press));
  EXPECT_EQ(clicks, 1);

  input.set_cursor(500, 5);
  EXPECT_FALSE(tip.deliver_event(SelectPressEvent(input)));
  input.set_cursor(5, 5);
  const SelectPressEvent taken(input);
  taken.set_handled(&tip);
  EXPECT_FALSE(tip.deliver_event(taken));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace nurax::lark
