#include "framework/widget/scrolled_list_widget.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_font.h"
#include "framework/graphics/recording_image.h"
#include "framework/widget/widget_test_support.h"
#include "platform/window/virtual_keys.h"

namespace Lark {
namespace {

using namespace nurax::platform;
using test::WidgetTest;

class ClickLog : public ListListener {
 public:
  void ListClicked(int id, int index, int clickCount) override {
    mClicks.push_back(std::to_string(id) + " " + std::to_string(index) + " " + std::to_string(clickCount));
  }
  std::vector<std::string> mClicks;
};

// Forty lines of 16 pixels, six in view (a list 104 high), characters 10
// wide; the box at (50, 50) with the text 192 wide.
class ScrolledListTest : public WidgetTest {
 protected:
  ScrolledListTest() : mFont(boost::make_shared<RecordingFont>(10)), mBox(7, mFont, &mListener) {
    mBox.Resize(50, 50, 200 + ScrolledListWidget::bar_size, 104 + ScrolledListWidget::bar_size);
    for (int i = 0; i < 40; ++i) mBox.AddLine(L"line " + std::to_wstring(i));
    mManager.AddWidget(&mBox);
    mManager.SetFocus(&mBox);
  }
  ~ScrolledListTest() override { mManager.RemoveWidget(&mBox); }

  ListWidget& List() { return mBox.List(); }

  ClickLog mListener;
  boost::shared_ptr<RecordingFont> mFont;
  ScrolledListWidget mBox;
};

TEST_F(ScrolledListTest, KeysMoveTheSelectionAndKeepItInView) {
  struct Case {
    int selected;
    double position;
    UINT key;
    int selectedAfter;
    double positionAfter;
  };
  const Case cases[] = {
      // Without a selection a move selects the top line in view.
      {-1, 0, VK_DOWN, 0, 0},
      {-1, 10, VK_UP, 10, 10},
      {5, 0, VK_DOWN, 6, 1},
      {10, 10, VK_UP, 9, 9},
      // A selection out of view is brought back.
      {10, 0, VK_DOWN, 11, 6},
      {0, 0, VK_UP, 0, 0},
      {39, 34, VK_DOWN, 39, 34},
      // A page is the lines in view less one.
      {3, 0, VK_NEXT, 8, 3},
      {20, 20, VK_PRIOR, 15, 15},
      {37, 34, VK_NEXT, 39, 34},
      {30, 30, VK_HOME, 0, 0},
      {-1, 0, VK_END, 39, 34},
  };
  ASSERT_EQ(List().mPageSize, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected) + " key " + std::to_string(c.key));
    List().SetSelect(c.selected);
    mBox.VerticalBar().SetValue(c.position);
    mManager.KeyDown(static_cast<int>(c.key));
    mManager.KeyUp(static_cast<int>(c.key));
    EXPECT_EQ(List().mSelectIdx, c.selectedAfter);
    EXPECT_EQ(List().mPosition, c.positionAfter);
    EXPECT_EQ(mBox.VerticalBar().mValue, c.positionAfter);
  }
}

TEST_F(ScrolledListTest, TheWheelStepsFiveLinesANotchAndAClickTakesTheLineNowUnderTheMouse) {
  // The mouse rests on the third line in view.
  const int x = 60;
  const int y = 50 + 4 + 2 * 16 + 8;
  mManager.MouseMove(x, y);
  EXPECT_EQ(List().mHiliteIdx, 2);
  mManager.MouseWheel(-1);
  EXPECT_EQ(List().mPosition, 5);
  EXPECT_EQ(List().mHiliteIdx, 7);
  mManager.MouseWheel(-2);
  EXPECT_EQ(List().mPosition, 15);
  mManager.MouseWheel(1);
  EXPECT_EQ(List().mPosition, 10);
  mManager.MouseDown(x, y, 2);
  mManager.MouseUp(x, y, 2);
  EXPECT_EQ(mListener.mClicks, std::vector<std::string>{"7 12 2"});
}

TEST_F(ScrolledListTest, TheSidewaysExtentIsTheWidestLinePlusOneCharacter) {
  // "line 39" and the rest fit: nothing to scroll sideways.
  EXPECT_EQ(mBox.HorizontalExtent(), 80);
  EXPECT_TRUE(mBox.HorizontalBar().mDisabled);
  mManager.KeyDown(static_cast<int>(VK_RIGHT));
  EXPECT_EQ(List().mHorizontalOffset, 0);

  mBox.AddLine(std::wstring(30, L'w'));
  EXPECT_EQ(mBox.HorizontalExtent(), 310);
  EXPECT_FALSE(mBox.HorizontalBar().mDisabled);
  mManager.KeyDown(static_cast<int>(VK_RIGHT));
  EXPECT_EQ(List().mHorizontalOffset, 10);
  mManager.KeyDown(static_cast<int>(VK_LEFT));
  mManager.KeyDown(static_cast<int>(VK_LEFT));
  EXPECT_EQ(List().mHorizontalOffset, 0);

  // The thumb dragged to the end: the wide line ends one character short of
  // the text's right edge (4 + 192).
  ScrollbarWidget& bar = mBox.HorizontalBar();
  const auto at = bar.GetAbsPos();
  const int y = at.y + bar.mHeight / 2;
  mManager.MouseMove(at.x + bar.GetThumbPosition() + 2, y);
  mManager.MouseDown(at.x + bar.GetThumbPosition() + 2, y, 1);
  mManager.MouseDrag(at.x + bar.mWidth, y);
  mManager.MouseUp(at.x + bar.mWidth, y, 1);
  EXPECT_EQ(List().mHorizontalOffset, 310 - 192);
  mBox.VerticalBar().GoToBottom();
  RecordingImage screen(800, 600);
  {
    Graphics g(&screen);
    List().Draw(&g);
  }
  ASSERT_FALSE(mFont->draws.empty());
  // 4 - 118 + 300 = 4 + 192 - 10; the last line in view, 5 below the top.
  EXPECT_EQ(mFont->draws.back(), "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww@-114,96 000000");
}

}  // namespace
}  // namespace Lark
