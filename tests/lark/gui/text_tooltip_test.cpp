/*
 * Checks where a text tooltip gets its text and font, how it breaks and measures the text, and
 * when it takes a click. The fixture's skin font gives 10 pixels a character and 20 a line, so the
 * expected sizes can be worked out by hand. The tests change a text, width, margin or padding and
 * read back positions and sizes; a padding set through the properties takes effect at the next
 * draw.
 */
#include "lark/gui/text_tooltip.h"

#include <gtest/gtest.h>

#include <string>

#include "config/properties.h"
#include "config/property.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_image.h"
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
    // The default layout width comes from the window: 800 / 3 gives 266 once the fraction is
    // dropped.
    mApp.mWidth = 800;
  }

  Input input;
};

TEST_F(TextTooltipTest, TheTextComesFromTheSkinPathTheTextPathOrAsGiven) {
  const auto from_path = make_text_tooltip("tips/play", L"");
  EXPECT_EQ(from_path->text(), L"Press to play");
  // A text that names a text node of the skin is looked up there; one that does not, like Hello,
  // is shown as it stands.
  EXPECT_EQ(make_text_tooltip("tips/play", L"tips/other")->text(), L"Other text");
  EXPECT_EQ(make_text_tooltip("tips/play", L"Hello")->text(), L"Hello");
  // 5 characters of 10 pixels in the font's height.
  EXPECT_EQ(make_text_tooltip("tips/play", L"Hello")->text_control().dimensions(), (Dimensions2<int>(50, 20)));
}

TEST_F(TextTooltipTest, TheTextIsLaidOutAThirdOfTheWindowWideUnlessAWidthIsSet) {
  TextTooltip tip("tips/play", std::wstring(40, L'x'));
  EXPECT_EQ(tip.layout_width(), 266);
  // Broken into lines of 26 characters.
  EXPECT_EQ(tip.text_control().dimensions(), (Dimensions2<int>(260, 40)));
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>(260, 40)));

  // At 100 pixels a line holds 10 characters, so the 40 take 4 lines, 100 x 80. The margins add 1
  // + 3 across and 2 + 4 down.
  tip.set_width(100);
  tip.set_margins(1, 2, 3, 4);
  EXPECT_EQ(tip.text_control().position(), (Point2<int>(1, 2)));
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>(104, 86)));

  tip.set_text(L"ab");
  EXPECT_EQ(tip.text_control().dimensions(), (Dimensions2<int>(20, 20)));
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>(24, 26)));
}

TEST_F(TextTooltipTest, TheMarginsOutliveTheLayoutOfADrawnFrame) {
  TextTooltip tip("tips/play", L"ab");
  tip.set_width(100);
  tip.set_margins(1, 2, 3, 4);
  tip.set_border_image(boost::make_shared<Lark::RecordingImage>(30, 30));
  // Live paddings: the next draw lays the tooltip out again.
  const struct {
    const char* side;
    const char* value;
  } paddings[] = {{"left", "5"}, {"top", "6"}, {"right", "7"}, {"bottom", "8"}};
  for (const auto& p : paddings) {
    mProperties.common().find_properties("tips/play/padding")->property(p.side)->set_value(p.value);
  }
  const auto draw = [&] {
    Lark::RecordingImage screen(400, 300);
    Lark::Graphics g(&screen);
    tip.draw_to(&g, 0, 0);
  };
  draw();
  EXPECT_EQ(tip.text_control().position(), (Point2<int>(6, 8)));
  // 20 x 20 of text, the paddings and the margins.
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>(36, 40)));
  EXPECT_EQ(tip.pieces()[Tooltip::center].placed, (Tooltip::PieceRect{0, 0, 36, 40}));

  // Flipped, the paddings trade sides and the margins stay.
  tip.flip_horizontal();
  draw();
  // The left padding is now the old right one, 7, and the left margin of 1 comes on top.
  EXPECT_EQ(tip.text_control().position(), (Point2<int>(8, 8)));
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>(36, 40)));
}

TEST_F(TextTooltipTest, AGivenFontStandsInForTheSkinsFont) {
  const boost::shared_ptr<Lark::Font> font = boost::make_shared<test::FakeFont>(30, 24);
  TextTooltip tip("tips/play", font, L"ab");
  // Two characters of 10 pixels, as high as the given font's 30 and not the skin's 20.
  EXPECT_EQ(tip.text_control().dimensions(), (Dimensions2<int>(20, 30)));
}

TEST_F(TextTooltipTest, ASelectPressOnItIsHandledOnlyWithAClickHandler) {
  TextTooltip tip("tips/play", L"Hello");
  input.set_cursor(5, 5);
  const SelectPressEvent press(input);
  EXPECT_TRUE(tip.query_event(press));
  EXPECT_FALSE(tip.query_event(PositionEvent(input, 0, 0)));
  // Without a handler the query still claims the press, but delivery reports it as not handled.
  EXPECT_FALSE(tip.deliver_event(press));

  int clicks = 0;
  tip.set_click_handler([&] { ++clicks; });
  EXPECT_TRUE(tip.deliver_event(press));
  EXPECT_EQ(clicks, 1);

  // A press outside the 50 x 20 text, and one already marked handled, must leave the count at 1.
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
