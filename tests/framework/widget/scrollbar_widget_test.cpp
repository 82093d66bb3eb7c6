/*
 * Checks the scrollbar and the slider through the values they report and the state they keep after
 * simulated mouse input and frame updates. Both report to the same kind of listener, which
 * collects plain numbers, so a test can compare the exact sequence, repeats included. The
 * scrollbar tests set the page size and the maximum first, since these decide the thumb's length
 * and the largest value, the maximum less one page. Held buttons are timed by counting calls to
 * UpdateFrame, not by a clock.
 */
#include "framework/widget/scrollbar_widget.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "framework/graphics/memory_image.h"
#include "framework/widget/slider.h"
#include "framework/widget/widget_test_support.h"

namespace Lark {
namespace {

using test::WidgetTest;

class ValueLog : public ScrollListener, public SliderListener {
 public:
  void ScrollPosition(int /*id*/, double position) override { mValues.push_back(position); }
  void SliderVal(int /*id*/, double value) override { mValues.push_back(value); }
  // Swapping empties the log, so a check sees just the values reported since the previous call.
  std::vector<double> Take() {
    std::vector<double> taken;
    taken.swap(mValues);
    return taken;
  }
  std::vector<double> mValues;
};

// A vertical bar of 20 x 240 at (500, 0): arrows of 20, a track of 200.
class ScrollbarTest : public WidgetTest {
 protected:
  ScrollbarTest() : mBar(3, &mValues) {
    mBar.ResizeScrollbar(500, 0, 20, 240);
    mManager.AddWidget(&mBar);
  }
  ~ScrollbarTest() override { mManager.RemoveWidget(&mBar); }

  // Declared before the bar, which takes its address and may report to it for as long as it lives.
  ValueLog mValues;
  ScrollbarWidget mBar;
};

TEST_F(ScrollbarTest, ANewBarIsDisabledWithAThumbFillingTheTrack) {
  EXPECT_TRUE(mBar.mDisabled);
  EXPECT_TRUE(mBar.mUpButton->mDisabled);
  EXPECT_EQ(mBar.GetTrackSize(), 200);
  EXPECT_EQ(mBar.GetThumbSize(), 200);
  EXPECT_EQ(mBar.GetThumbPosition(), 20);
  mBar.SetPageSize(10);
  mBar.SetMaxValue(10);
  EXPECT_TRUE(mBar.mDisabled);
  EXPECT_EQ(mBar.GetThumbSize(), 200);  // at the track start, nothing to drag
  // One page of 10 out of 40 gives a thumb of 200 * 10 / 40 = 50 pixels.
  mBar.SetMaxValue(40);
  EXPECT_FALSE(mBar.mDisabled);
  EXPECT_FALSE(mBar.mDownButton->mDisabled);
  EXPECT_EQ(mBar.GetThumbSize(), 50);
}

TEST_F(ScrollbarTest, InvisibleIfNoScrollHidesUntilThereIsSomethingToScroll) {
  mBar.SetInvisIfNoScroll(true);
  EXPECT_FALSE(mBar.mVisible);
  mBar.SetPageSize(10);
  EXPECT_FALSE(mBar.mVisible);
  // A maximum of 11 with a page of 10 leaves one step to scroll, which is enough to show the bar
  // and its arrows.
  mBar.SetMaxValue(11);
  EXPECT_TRUE(mBar.mVisible);
  EXPECT_TRUE(mBar.mUpButton->mVisible);
}

TEST_F(ScrollbarTest, AClampedValueIsReportedTwice) {
  mBar.SetPageSize(10);
  mBar.SetMaxValue(40);
  // Drops whatever the setup calls reported.
  mValues.Take();
  mBar.SetValue(12);
  EXPECT_EQ(mValues.Take(), std::vector<double>{12});
  // The largest value is 40 - 10 = 30, so 35 is cut back; both reports carry the clamped value.
  mBar.SetValue(35);
  EXPECT_EQ(mValues.Take(), (std::vector<double>{30, 30}));
  EXPECT_TRUE(mBar.AtBottom());
}

TEST_F(ScrollbarTest, HoldingTheTrackPagesAtOnceAfter25UpdatesThenEvery5) {
  mBar.SetPageSize(10);
  mBar.SetMaxValue(100);  // thumb of 20 at 20
  mValues.Take();
  mManager.MouseDown(510, 215, 1);  // near the track's end
  std::vector<int> pagedAt{0};
  // Taken after the press has already paged, so the loop records changes made by updates alone.
  double last = mBar.mValue;
  for (int update = 1; update <= 40 && mBar.mUpdateMode != 0; ++update) {
    mManager.UpdateFrame();
    if (mBar.mValue != last) pagedAt.push_back(update);
    last = mBar.mValue;
  }
  EXPECT_EQ(pagedAt, (std::vector<int>{0, 25, 30, 35, 40}));
  // The thumb has reached the mouse: paging stops.
  mBar.SetValue(90);
  mManager.UpdateFrame();
  EXPECT_EQ(mBar.mUpdateMode, 0);
  mManager.MouseUp(510, 215, 1);
}

TEST_F(ScrollbarTest, HoldingAnArrowStepsAtOnceThenEveryUpdateFromThe25th) {
  mBar.SetPageSize(10);
  mBar.SetMaxValue(100);
  mManager.MouseMove(510, 230);
  mManager.MouseDown(510, 230, 1);  // the down arrow
  std::vector<int> steppedAt;
  // Starts from the value before the press, so the immediate step is recorded as 0.
  double last = 0;
  if (mBar.mValue != last) steppedAt.push_back(0);
  last = mBar.mValue;
  for (int update = 1; update <= 27; ++update) {
    mManager.UpdateFrame();
    if (mBar.mValue != last) steppedAt.push_back(update);
    last = mBar.mValue;
  }
  EXPECT_EQ(steppedAt, (std::vector<int>{0, 25, 26, 27}));
  mManager.MouseUp(510, 230, 1);
}

TEST_F(ScrollbarTest, DraggingTheThumbMovesTheValueInProportion) {
  mBar.SetPageSize(10);
  mBar.SetMaxValue(60);  // thumb of 33 at 20: 167 pixels for 50
  // The thumb is grabbed 10 pixels below its top, and that offset is kept during the drag: moving
  // the mouse by 167 moves the thumb by 167.
  mManager.MouseDown(510, 30, 1);
  EXPECT_TRUE(mBar.mPressedOnThumb);
  mManager.MouseMove(510, 30 + 167);
  EXPECT_DOUBLE_EQ(mBar.mValue, 50);
  // This would put the thumb's top at -10, above the track's start at 20, so the value stops at 0.
  mManager.MouseMove(510, 0);
  EXPECT_DOUBLE_EQ(mBar.mValue, 0);
  mManager.MouseUp(510, 0, 1);
  EXPECT_FALSE(mBar.mPressedOnThumb);
}

class SliderTest : public WidgetTest {
 protected:
  SliderTest() {
    mThumb->Create(20, 10);
    mSlider.Resize(0, 0, 120, 10);
    mManager.AddWidget(&mSlider);
  }
  ~SliderTest() override { mManager.RemoveWidget(&mSlider); }

  ValueLog mValues;
  // Has to come before mSlider, whose initialiser uses it. With a thumb of 20 in a slider of 120
  // the thumb can travel 100 pixels.
  boost::shared_ptr<MemoryImage> mThumb = boost::make_shared<MemoryImage>(nullptr);
  Slider mSlider{nullptr, mThumb, 4, &mValues};
};

TEST_F(SliderTest, AClickOnTheTrackJumpsAndTheReleaseReportsOnce) {
  // A click off the thumb centres it on the mouse: (60 - 10) / 100 = 0.5.
  mManager.MouseDown(60, 5, 1);
  EXPECT_DOUBLE_EQ(mSlider.mVal, 0.5);
  EXPECT_TRUE(mValues.Take().empty());
  mManager.MouseUp(60, 5, 1);
  EXPECT_EQ(mValues.Take(), std::vector<double>{0.5});
}

TEST_F(SliderTest, DraggingTheThumbReportsEachChange) {
  mSlider.SetValue(0.5);
  mManager.MouseDown(55, 5, 1);  // on the thumb at 50, grabbed 5 in
  // The thumb's left edge goes to 80 - 5 = 75, a value of 0.75.
  mManager.MouseMove(80, 5);
  mManager.MouseMove(200, 5);
  // The value is already held at 1.0, so this move reports nothing; the second 1.0 comes from the
  // release.
  mManager.MouseMove(210, 5);
  mManager.MouseUp(210, 5, 1);
  EXPECT_EQ(mValues.Take(), (std::vector<double>{0.75, 1.0, 1.0}));
}

TEST_F(SliderTest, AThumbAsLongAsTheSliderLeavesTheValueWhenDragged) {
  // The travel is 20 - 20 = 0, so there is no distance from which a drag could work out a value.
  mSlider.Resize(0, 0, 20, 10);
  mSlider.SetValue(0.25);
  mManager.MouseDown(5, 5, 1);
  EXPECT_TRUE(mSlider.mDragging);
  mManager.MouseMove(15, 5);
  EXPECT_DOUBLE_EQ(mSlider.mVal, 0.25);
  mManager.MouseUp(15, 5, 1);
  EXPECT_EQ(mValues.Take(), std::vector<double>{0.25});
}

}  // namespace
}  // namespace Lark
