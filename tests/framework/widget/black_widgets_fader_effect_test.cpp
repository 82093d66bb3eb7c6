/*
 * Draws a stack of single-colour widgets with a fader effect attached to one of them, and reads
 * the screen's pixels to see what was darkened. The dialog is the effect's container: the two
 * widgets added before it should come out at half brightness, while the dialog and the one above
 * keep their colours. The renderer counts the render targets it hands out, which shows when the
 * effect makes a new one and when it makes none.
 */
#include "framework/widget/black_widgets_fader_effect.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget_test_support.h"

namespace Lark {
namespace {

using test::WidgetTest;

// Render targets are plain memory images.
class MemoryTargetRenderer : public AppRenderer {
 public:
  explicit MemoryTargetRenderer(LarkAppBase& app) : mApp(app) {}
  Image* CreateRenderTargetImage(int width, int height) override {
    ++mCreated;
    auto* image = new MemoryImage(&mApp);
    image->Create(width, height);
    return image;
  }
  LarkAppBase& mApp;
  int mCreated = 0;
};

// Fills (fill) of its own coordinates with its colour.
class FillWidget : public Widget {
 public:
  FillWidget(const Rect& rect, const Color& color, const Rect& fill) : mColor(color), mFill(fill) { Resize(rect); }
  void Draw(Graphics* g) override {
    g->SetColor(mColor);
    g->FillRect(mFill);
  }
  Color mColor;
  Rect mFill;
};

class FaderTest : public WidgetTest {
 protected:
  FaderTest() {
    auto renderer = std::make_unique<MemoryTargetRenderer>(mApp);
    // The raw pointer is taken before the app takes over the renderer, so that the tests can still
    // read mCreated.
    mRenderer = renderer.get();
    mApp.SetRenderer(std::move(renderer));
    mScreen.Create(mApp.mWidth, mApp.mHeight);
    mManager.SetScreenImage(&mScreen);
    // The order of adding is the order of drawing, from back to front. The casts give the braced
    // list a single element type.
    for (Widget* w : {static_cast<Widget*>(&mBackground), static_cast<Widget*>(&mClipped),
                      static_cast<Widget*>(&mDialog), static_cast<Widget*>(&mAbove)}) {
      mManager.AddWidget(w);
    }
    mManager.SetScreenEffect(&mDialog, boost::make_shared<BlackWidgetsFaderEffect>(&mApp));
  }
  // The widgets are members of this class and are destroyed before the base class's manager, so
  // the manager has to let go of them first.
  ~FaderTest() override { mManager.RemoveAllWidgets(false, false); }

  Color Pixel(int x, int y) { return mScreen.get_pixel(x, y); }

  MemoryTargetRenderer* mRenderer = nullptr;
  MemoryImage mScreen{&mApp};
  FillWidget mBackground{Rect(0, 0, 640, 480), Color(255, 255, 255), Rect(0, 0, 640, 480)};
  // Draws past its own rectangle, which the capture clips away.
  FillWidget mClipped{Rect(300, 300, 20, 20), Color(0, 0, 255), Rect(-10, -10, 40, 40)};
  FillWidget mDialog{Rect(100, 100, 50, 50), Color(255, 0, 0), Rect(0, 0, 50, 50)};
  FillWidget mAbove{Rect(400, 100, 10, 10), Color(0, 255, 0), Rect(0, 0, 10, 10)};
};

TEST_F(FaderTest, TheWidgetsBelowTheContainerAreDrawnDarkened) {
  ASSERT_TRUE(mManager.DrawScreenFull());
  EXPECT_EQ(mRenderer->mCreated, 1);
  const Color dark = Pixel(10, 10);
  // White at half brightness: 255 becomes 127 or a neighbour, depending on rounding.
  EXPECT_NEAR(dark.mRed, 127, 1);
  EXPECT_EQ(dark.mRed, dark.mGreen);
  EXPECT_EQ(dark.mRed, dark.mBlue);
  EXPECT_NEAR(Pixel(305, 305).mBlue, 127, 1);
  EXPECT_EQ(Pixel(305, 305).mRed, 0);
  // The fill starts at -10, so without the clip it would cover 290 to 330 on the screen and turn
  // this pixel blue.
  EXPECT_EQ(Pixel(295, 295), dark);  // clipped to the widget's own rectangle
  EXPECT_EQ(Pixel(110, 110), Color(255, 0, 0));
  EXPECT_EQ(Pixel(405, 105), Color(0, 255, 0));
}

TEST_F(FaderTest, TheRenderTargetIsKeptUntilTheSizeChanges) {
  mManager.DrawScreenFull();
  // A later frame draws into the same target, from blank again.
  mBackground.mFill = Rect(0, 0, 20, 20);
  mManager.DrawScreenFull();
  EXPECT_EQ(mRenderer->mCreated, 1);
  EXPECT_NEAR(Pixel(10, 10).mRed, 127, 1);
  // The first frame's white is not captured again: the screen there is
  // only darkened once more.
  EXPECT_LT(Pixel(30, 30).mRed, 100);
  // A change of width alone is enough to make the kept target unfit.
  mApp.mWidth = 320;
  mManager.DrawScreenFull();
  EXPECT_EQ(mRenderer->mCreated, 2);
}

TEST_F(FaderTest, AHiddenContainerHasNoEffect) {
  // With its container hidden the effect must not even ask for a target. The dialog isn't drawn
  // either, so the background shows at (110, 110).
  mDialog.SetVisible(false);
  mManager.DrawScreenFull();
  EXPECT_EQ(mRenderer->mCreated, 0);
  EXPECT_EQ(Pixel(10, 10), Color(255, 255, 255));
  EXPECT_EQ(Pixel(305, 305), Color(0, 0, 255));
  EXPECT_EQ(Pixel(110, 110), Color(255, 255, 255));
}

TEST_F(FaderTest, RemovingTheContainerEndsTheEffect) {
  mManager.RemoveWidget(&mDialog);
  // The manager holds a plain pointer to the container, so it must be cleared along with the
  // removal.
  EXPECT_EQ(mManager.mEffectContainer, nullptr);
  mManager.DrawScreenFull();
  EXPECT_EQ(Pixel(10, 10), Color(255, 255, 255));
}

}  // namespace
}  // namespace Lark
