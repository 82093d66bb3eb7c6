/*
 * Builds ScrollBar objects from a small skin, sends them mouse events and checks the thumb image,
 * the arrow buttons and the lists they scroll. The fixture writes the pictures and makes the skin
 * first, because a bar takes its size and images from a skin path when it is constructed. Most
 * tests then attach the bar to a list of ten lines and read the effect back from the list's
 * position or from the bar's current image.
 */
#include "lark/gui/scroll_bar.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>
#include <string>

#include "framework/graphics/recording_font.h"
#include "framework/widget/list_widget.h"
#include "lark/gui/skin.h"
#include "lark/gui/skinned_widget_fixture.h"

namespace nurax::lark {
namespace {

// "bar" has a fixed thumb length and every image; "plain" has the thumb
// images but no thumb length; "partial" lacks its active thumb.
const char* const scroll_bar_skin_xml =
    "<ui><bar dimensions=\"16,100\"><thumb dimensions=\"16,20\"/></bar>"
    "<plain dimensions=\"16,100\"/>"
    "<partial dimensions=\"16,100\"><thumb dimensions=\"16,20\"/></partial></ui>";

class ScrollBarTest : public test::SkinnedWidgetTest {
 protected:
  ScrollBarTest() {
    WritePng("data/t.png", 16, 20, 0xFF00FF00);
    WritePng("data/b.png", 16, 16, 0xFF0000FF);
    std::string images;
    for (const char* bar : {"bar", "plain"}) {
      for (const char* state : {"normal", "active", "selected"}) {
        images += std::string("<Image id='ui/") + bar + "/thumb_" + state + "' path='data/t.png'/>";
      }
    }
    images +=
        "<Image id='ui/partial/thumb_normal' path='data/t.png'/><Image id='ui/partial/thumb_selected' "
        "path='data/t.png'/>";
    for (const char* state : {"normal", "active", "selected"}) {
      images += std::string("<Image id='ui/bar/buttons/down/") + state + "' path='data/b.png'/>";
    }
    images += "<Image id='ui/bar/background' path='data/t.png'/>";
    MakeSkin(scroll_bar_skin_xml, images);
    for (Lark::ListWidget* list : {&first, &second}) {
      list->mItemHeight = 10;
      // A height of 48 over 10-pixel lines holds 4 whole lines, so the ten lines added below
      // scroll from position 0 to 10 - 4 = 6.
      list->Resize(0, 0, 100, 48);  // 4 lines a page
      for (int i = 0; i < 10; ++i) list->AddLine(L"line", false);
    }
  }
  // Returns the skin's own image, so the tests compare pointers and not picture contents.
  boost::shared_ptr<Lark::Image> Image(const std::string& id) { return skin()->image(id); }

  // Declared before the lists because their initialisers use it, and members are initialised in
  // order of declaration.
  boost::shared_ptr<Lark::Font> font = boost::make_shared<Lark::RecordingFont>(10);
  Lark::ListWidget first{1, font, nullptr};
  Lark::ListWidget second{2, font, nullptr};
};

TEST_F(ScrollBarTest, ReadsItsSizeThumbAndImagesFromTheSkin) {
  ScrollBar bar("ui/bar");
  EXPECT_EQ(bar.GetRect(), Lark::Rect(0, 0, 16, 100));
  EXPECT_EQ(bar.thumb_length(), 20);
  EXPECT_EQ(bar.GetThumbSize(), 20);
  EXPECT_EQ(bar.thumb_image(), Image("ui/bar/thumb_normal"));
  auto* down = dynamic_cast<ScrollBarButton*>(bar.mDownButton);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->direction(), 2);
  EXPECT_TRUE(bar.HasWidget(down));
  EXPECT_EQ(down->current_image(), Image("ui/bar/buttons/down/normal"));
  // No up images: the framework's arrow is drawn.
  EXPECT_EQ(dynamic_cast<ScrollBarButton&>(*bar.mUpButton).current_image(), nullptr);
}

TEST_F(ScrollBarTest, TheThumbImageFollowsThePointer) {
  ScrollBar bar("ui/bar");
  bar.attach(&first);
  const int thumb = bar.GetThumbPosition();
  // The 20-pixel thumb covers the rows from its position up to position + 19, so the moves below
  // use + 1 for inside and + 20 for the first row outside.
  const boost::shared_ptr<Lark::Image> normal = Image("ui/bar/thumb_normal");

  bar.MouseMove(5, thumb + 1);
  EXPECT_EQ(bar.thumb_image(), Image("ui/bar/thumb_active"));
  bar.MouseDown(5, thumb + 1, 1);
  bar.Update();
  EXPECT_EQ(bar.thumb_image(), Image("ui/bar/thumb_selected"));
  // The pointer is still over the thumb at release, so the image falls back to active and not to
  // normal.
  bar.MouseUp(5, thumb + 1, 1);
  EXPECT_EQ(bar.thumb_image(), Image("ui/bar/thumb_active"));
  bar.MouseMove(5, thumb + 20);  // just below the thumb
  EXPECT_EQ(bar.thumb_image(), normal);
  // Goes back onto the thumb first. Without this move the image would already be normal and
  // MouseLeave would have nothing to reset.
  bar.MouseMove(5, thumb);
  bar.MouseLeave();
  EXPECT_EQ(bar.thumb_image(), normal);
}

TEST_F(ScrollBarTest, WithoutAThumbLengthTheThumbKeepsItsNormalImage) {
  ScrollBar bar("ui/plain");
  // The skin node has no thumb element, which the bar reports as a length of -1.
  EXPECT_EQ(bar.thumb_length(), -1);
  bar.attach(&first);
  const int thumb = bar.GetThumbPosition();
  bar.MouseMove(5, thumb + 1);
  bar.MouseDown(5, thumb + 1, 1);
  bar.Update();
  EXPECT_EQ(bar.thumb_image(), Image("ui/plain/thumb_normal"));
}

TEST_F(ScrollBarTest, AMissingThumbImageLeavesTheCurrentOneEmpty) {
  ScrollBar bar("ui/partial");
  // The skin does have a normal image here, but the bar shows none until a pointer move selects
  // it.
  EXPECT_EQ(bar.thumb_image(), nullptr);
  bar.attach(&first);
  const int thumb = bar.GetThumbPosition();
  // 30 pixels down is past the 20-pixel thumb, so this move selects the normal image.
  bar.MouseMove(5, thumb + 30);
  EXPECT_EQ(bar.thumb_image(), Image("ui/partial/thumb_normal"));
  bar.MouseMove(5, thumb + 1);
  EXPECT_EQ(bar.thumb_image(), nullptr);  // the active one was never read
}

TEST_F(ScrollBarTest, TheDownArrowStepsTheListOneLineUpToItsLastPage) {
  ScrollBar bar("ui/bar");
  bar.attach(&first);
  EXPECT_EQ(bar.mMaxValue, 10);
  EXPECT_EQ(bar.mPageSize, 4);
  // The bar moves to the right edge of the 100-pixel list, 100 - 16 = 84, and keeps its skin
  // height of 100 although the list is only 48 high.
  EXPECT_EQ(bar.GetRect(), Lark::Rect(84, 0, 16, 100));
  bar.mDownButton->MouseDown(1, 1, 1);
  EXPECT_EQ(first.mPosition, 1);
  auto* down = dynamic_cast<ScrollBarButton*>(bar.mDownButton);
  EXPECT_EQ(down->current_image(), Image("ui/bar/buttons/down/selected"));
  down->MouseUp(1, 1, 1);
  EXPECT_EQ(down->current_image(), Image("ui/bar/buttons/down/active"));

  // 6 is the last page's start, so the down arrow changes nothing there and the up arrow goes back
  // to 5.
  bar.SetValue(6);
  bar.mDownButton->MouseDown(1, 1, 1);
  EXPECT_EQ(first.mPosition, 6);
  bar.mUpButton->MouseDown(1, 1, 1);
  EXPECT_EQ(first.mPosition, 5);
}

TEST_F(ScrollBarTest, ServesOneListAtATime) {
  // Held by pointer so that the test can destroy the bar while both lists are still alive.
  auto bar = std::make_unique<ScrollBar>("ui/bar");
  // Detached, the arrows do nothing.
  bar->mDownButton->MouseDown(1, 1, 1);
  EXPECT_EQ(bar->mValue, 0);

  bar->attach(&first);
  EXPECT_EQ(first.mScrollbar, bar.get());
  EXPECT_TRUE(first.HasWidget(bar.get()));
  // Attaching to another list releases the first one without a separate detach call.
  bar->attach(&second);
  EXPECT_EQ(first.mScrollbar, nullptr);
  EXPECT_FALSE(first.HasWidget(bar.get()));
  EXPECT_EQ(second.mScrollbar, bar.get());
  EXPECT_EQ(bar->list(), &second);
  bar->scroll_down();
  EXPECT_EQ(second.mPosition, 1);
  EXPECT_EQ(first.mPosition, 0);

  // A bar that is destroyed while attached must take itself out of its list, or the list would
  // keep a dangling pointer.
  bar.reset();
  EXPECT_EQ(second.mScrollbar, nullptr);
  EXPECT_TRUE(second.mWidgets.empty());
}

}  // namespace
}  // namespace nurax::lark
