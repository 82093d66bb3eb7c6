/*
 * Checks the slide bar over a real skin and widget manager: where its images and rectangle come
 * from, how its value turns into whole percent, and how a slider event reaches the change
 * callback. The fixture writes the images and builds the skin before a test constructs bars from
 * node paths. Events go through a listener that the bars share, with the slider's id telling them
 * apart.
 */
#include "lark/gui/slidebar.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/graphics/image.h"
#include "lark/gui/skinned_widget_fixture.h"

namespace nurax::lark {
namespace {

class SlidebarTest : public test::SkinnedWidgetTest {
 protected:
  SlidebarTest() {
    WritePng("data/thumb.png", 10, 20, 0xFF00FF00);
    WritePng("data/track.png", 30, 8, 0xFF0000FF);
    // Images are looked up as the node path plus "/thumb" or "/track". The bare node has no track
    // and the broken one no thumb.
    MakeSkin(
        "<ui><volume position=\"5,6\" dimensions=\"110,20\"/><bare position=\"1,2\" dimensions=\"50,20\"/>"
        "<broken position=\"1,2\" dimensions=\"50,20\"/></ui>",
        "<Image id='ui/volume/thumb' path='data/thumb.png'/><Image id='ui/volume/track' path='data/track.png'/>"
        "<Image id='ui/bare/thumb' path='data/thumb.png'/><Image id='ui/broken/track' path='data/track.png'/>");
  }
};

TEST_F(SlidebarTest, TakesItsImagesAndPlaceFromTheSkin) {
  Slidebar volume(&mManager, "ui/volume");
  EXPECT_TRUE(mManager.HasWidget(&volume));
  EXPECT_EQ(volume.GetRect(), Lark::Rect(5, 6, 110, 20));
  ASSERT_NE(volume.mThumbImage, nullptr);
  EXPECT_EQ(volume.mThumbImage->GetWidth(), 10);
  ASSERT_NE(volume.mTrackImage, nullptr);
  EXPECT_EQ(volume.mTrackImage->GetWidth(), 30);

  // The track may be missing, the thumb may not.
  const Slidebar bare(&mManager, "ui/bare");
  EXPECT_EQ(bare.mTrackImage, nullptr);
  try {
    const Slidebar broken(&mManager, "ui/broken");
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Image resource not found: ui/broken/thumb");
  }
  // The constructor that threw leaves no widget registered, so volume and bare are the two that
  // remain.
  EXPECT_EQ(mManager.mWidgets.size(), 2u);
}

TEST_F(SlidebarTest, ValuesReadInWholePercent) {
  Slidebar bar(&mManager, "ui/volume");
  // 99.9 percent is cut to 99, not rounded up to 100.
  bar.set_value(0.999f);
  EXPECT_EQ(bar.value_percent(), 99);
  bar.set_value_percent(150);
  EXPECT_EQ(bar.mVal, 1.0);
  EXPECT_EQ(bar.value_percent(), 100);
  bar.set_value(-0.5f);
  EXPECT_EQ(bar.value_percent(), 0);
  // What was set reads back, binary rounding or not.
  for (int percent : {1, 7, 29, 57, 99}) {
    // In binary, 0.29 * 100 comes out just under 29, so plain truncation would read back 28.
    bar.set_value_percent(percent);
    EXPECT_EQ(bar.value_percent(), percent);
    bar.set_value(static_cast<float>(percent) / 100);
    EXPECT_EQ(bar.value_percent(), percent);
  }
}

TEST_F(SlidebarTest, TheSliderReportsPercentToTheCallback) {
  auto bar = std::make_unique<Slidebar>(&mManager, "ui/volume");
  std::vector<int> reported;
  Lark::SliderListener* listener = bar->mListener;
  const int id = bar->mId;
  listener->SliderVal(id, 0.5);  // no callback installed: nothing happens
  bar->set_on_change([&](int percent) { reported.push_back(percent); });
  listener->SliderVal(id, 0.999);
  // A click on the track takes the value there and reports it at the
  // release: 29 of 110 pixels.
  bar->MouseDown(29, 10, 1);
  // 29 / 110 is 0.2636, reported as 26.
  bar->MouseUp(29, 10);
  EXPECT_EQ(reported, (std::vector<int>{99, 26}));

  const auto other = std::make_unique<Slidebar>(&mManager, "ui/bare");
  EXPECT_EQ(other->mListener, listener);
  bar.reset();
  listener->SliderVal(id, 0.1);  // gone: ignored
  EXPECT_EQ(reported.size(), 2u);
}

}  // namespace
}  // namespace nurax::lark
