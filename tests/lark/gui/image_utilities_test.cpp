/*
 * Checks the small helpers behind the screens: sizes and colours, path splitting, drawing an image
 * through a projection matrix, and taking pictures of controls and of the whole application. The
 * first groups are tables of inputs and results. The matrix test draws to a screen that keeps the
 * vertices it is handed, so the arithmetic can be checked without looking at pixels. The capture
 * tests paint two red pixels at a known place and look for them in the picture, and also check
 * that a widget's manager and visibility are as before afterwards.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/math/matrix4.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/graphics/recording_image.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/control.h"
#include "lark/gui/draw_image_transform_3f.h"
#include "lark/gui/gui_math.h"
#include "lark/gui/path_parts.h"
#include "lark/gui/screen_capture.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;

constexpr std::uint32_t utilities_red = 0xFFFF0000;

TEST(GuiMath, NextPowerOfTwo) {
  // The function takes its argument by reference and writes the power back, so 600 becomes 1024.
  // The column "stored" is the argument after the call; it differs from the result just where no
  // larger power fits in 32 bits.
  const struct {
    std::uint32_t value;
    std::uint32_t power;
    std::uint32_t stored;
  } cases[] = {
      {0, 1, 1},
      {1, 1, 1},
      {600, 1024, 1024},
      {1024, 1024, 1024},
      {1025, 2048, 2048},
      {1u << 31, 1u << 31, 1u << 31},
      // Above the largest power: it is returned, the value stays.
      {(1u << 31) + 1, 1u << 31, (1u << 31) + 1},
      {0xFFFFFFFF, 1u << 31, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    std::uint32_t value = c.value;
    EXPECT_EQ(next_power_of_two(value), c.power) << c.value;
    EXPECT_EQ(value, c.stored) << c.value;
  }
}

TEST(GuiMath, WhiteWithAlphaClampsAndRounds) {
  // The fraction is clamped to 0..1, multiplied by 255 and rounded: 0.5 gives 127.5 and so 128,
  // 0.1 gives 25.5 and so 26.
  const struct {
    float fraction;
    int alpha;
  } cases[] = {{0.5f, 128}, {-1, 0}, {2, 255}, {0, 0}, {1, 255}, {0.1f, 26}};
  for (const auto& c : cases) {
    EXPECT_EQ(white_with_alpha(c.fraction), Lark::Color(255, 255, 255, c.alpha)) << c.fraction;
  }
}

TEST(GuiMath, FitSizeKeepsTheProportionsAndCentres) {
  // The smaller of the two ratios sets the scale. For 400 x 300 in 800 x 800 they are 2 and 2.67,
  // so the size doubles to 800 x 600 and the 200 rows left over are split, 100 above.
  const struct {
    Dimensions2<int> box;
    Dimensions2<int> size;
    Dimensions2<int> fitted;
    Point2<int> offset;
  } cases[] = {
      {{800, 800}, {400, 300}, {800, 600}, {0, 100}},
      {{800, 600}, {1600, 600}, {800, 300}, {0, 150}},
      {{100, 100}, {3, 2}, {100, 67}, {0, 16}},  // 66.67 rounds up; the offset halves downwards
      {{101, 50}, {10, 10}, {50, 50}, {25, 0}},
  };
  for (const auto& c : cases) {
    Dimensions2<int> size = c.size;
    // Starts at a value that none of the cases expects, so an offset left unwritten would show.
    Point2<int> offset{-1, -1};
    fit_size(c.box, size, offset);
    EXPECT_EQ(size, c.fitted) << c.box.width << 'x' << c.box.height;
    EXPECT_EQ(offset, c.offset) << c.box.width << 'x' << c.box.height;
  }

  // With floats nothing is rounded: 3 x 2 in 100 x 100 gives a height of 66.67 and not 67.
  Dimensions2<float> size{3, 2};
  Point2<float> offset;
  fit_size(Dimensions2<float>{100, 100}, size, offset);
  EXPECT_FLOAT_EQ(size.width, 100);
  EXPECT_FLOAT_EQ(size.height, 200.0f / 3);
  EXPECT_FLOAT_EQ(offset.x, 0);
  EXPECT_FLOAT_EQ(offset.y, (100 - 200.0f / 3) / 2);
}

TEST(GuiMath, RandomBetweenStaysInTheRange) {
  EXPECT_EQ(random_between(5, 5), 5);
  // With the bounds in the wrong order the first one is returned.
  EXPECT_EQ(random_between(5, 1), 5);
  for (int i = 0; i < 200; ++i) {
    const float value = random_between(1, 2);
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 2);
  }
}

TEST(PathParts, NamesFoldersAndStems) {
  // Both kinds of slash separate folders, and the folder keeps its last slash, so folder and name
  // joined give the path again. The stem loses the last extension and no more, and a dot in a
  // folder name, as in "a.b/pic", does not count.
  const struct {
    const char* path;
    const char* name;
    const char* directory;
    const char* stem;
  } cases[] = {
      {"data/Gui/a.b/pic", "pic", "data/Gui/a.b/", "pic"},
      {"pic.png", "pic.png", "", "pic"},
      {"data\\Gui\\sheet.anim.png", "sheet.anim.png", "data\\Gui\\", "sheet.anim"},
      {"data/Gui/", "", "data/Gui/", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_file_name(c.path), c.name) << c.path;
    EXPECT_EQ(get_directory(c.path), c.directory) << c.path;
    EXPECT_EQ(get_file_stem(c.path), c.stem) << c.path;
  }
}

// Keeps the vertices of the last triangle draw.
class TriangleScreen : public Lark::RecordingImage {
 public:
  TriangleScreen() : RecordingImage(100, 100) {}
  void BltTrianglesTex(Lark::Image* texture, const Lark::TriVertex* vertices, int numTriangles, const Lark::Rect& clip,
                       const Lark::Color& color, int drawMode, float tx, float ty, bool blend) override {
    // Copied, three vertices to a triangle, because the caller's array need not last beyond the
    // call.
    triangles.assign(vertices, vertices + 3 * numTriangles);
    RecordingImage::BltTrianglesTex(texture, vertices, numTriangles, clip, color, drawMode, tx, ty, blend);
  }
  std::vector<Lark::TriVertex> triangles;
};

TEST(DrawImageTransform3F, DividesByTheProjectedW) {
  Lark::RecordingImage image(40, 20);
  TriangleScreen screen;
  Lark::Graphics g(&screen);
  math::Matrix4 m = math::Matrix4::identity();
  m.m[3][0] = 8;  // moves x by 8 before the divide
  m.m[3][3] = 2;  // w = 2 halves everything
  // The source rectangle starts at x = 10 in a 40-wide image, yet its drawn corner starts from 0:
  // the rectangle picks the texels and gives the size, not the place.
  DrawImageTransform3F(&g, &image, Lark::Rect(10, 0, 20, 10), m);
  ASSERT_EQ(screen.triangles.size(), 6u);
  const Lark::TriVertex& top_left = screen.triangles[0];
  // Source x runs from 10 to 30 of 40, so u goes from 0.25 to 0.75, and v ends at 10 / 20. The
  // corner (20, 10) becomes ((20 + 8) / 2, 10 / 2), less half a pixel.
  const Lark::TriVertex& bottom_right = screen.triangles[3];
  // (8 / 2, 0 / 2), then half a pixel up and left.
  EXPECT_FLOAT_EQ(top_left.x, 3.5f);
  EXPECT_FLOAT_EQ(top_left.y, -0.5f);
  EXPECT_FLOAT_EQ(top_left.rhw, 0.5f);
  EXPECT_FLOAT_EQ(top_left.u, 0.25f);
  EXPECT_FLOAT_EQ(bottom_right.x, 13.5f);
  EXPECT_FLOAT_EQ(bottom_right.y, 4.5f);
  EXPECT_FLOAT_EQ(bottom_right.u, 0.75f);
  EXPECT_FLOAT_EQ(bottom_right.v, 0.5f);
  EXPECT_EQ(top_left.color, 0u);  // the context's colour
}

// Fills the rectangle (1, 1, 2, 1) of itself red and notes the widget
// manager it was drawn under.
class ControlPainter : public Control {
 public:
  ControlPainter() { set_dimensions({4, 3}); }
  Lark::WidgetManager* drawn_under = nullptr;

 protected:
  void on_draw(Lark::Graphics* g) override {
    // Noted while drawing, as a borrowed manager is taken away again before the test can look.
    drawn_under = widget()->mWidgetManager;
    g->SetColor(Lark::Color(255, 0, 0));
    g->FillRect(1, 1, 2, 1);
  }
};

std::uint32_t pixel(Lark::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

class CaptureTest : public ::testing::Test {
 protected:
  CaptureTest() {
    app.mWidth = 8;
    app.mHeight = 6;
    auto owned = std::make_unique<Lark::WidgetManager>(&app);
    // The application takes ownership in the next line, so the plain pointer is kept first; it
    // stays good as long as the application holds this manager.
    widgets = owned.get();
    app.SetWidgetManager(std::move(owned));
  }

  Lark::LarkAppBase app;
  Lark::WidgetManager* widgets = nullptr;
};

TEST_F(CaptureTest, AControlOutsideTheTreeBorrowsTheApplicationsManager) {
  ControlPainter painter;
  const boost::shared_ptr<Lark::MemoryImage> image = create_control_image(painter);
  ASSERT_EQ(image->GetWidth(), 4);
  ASSERT_EQ(image->GetHeight(), 3);
  EXPECT_EQ(pixel(*image, 1, 1), utilities_red);
  EXPECT_EQ(pixel(*image, 2, 1), utilities_red);
  EXPECT_EQ(pixel(*image, 0, 0), 0u);  // cleared to transparent black
  EXPECT_EQ(painter.drawn_under, widgets);
  // The loan ends with the drawing: the control goes back to having no manager.
  EXPECT_EQ(painter.widget()->mWidgetManager, nullptr);

  // No renderer makes render targets here.
  EXPECT_FALSE(create_control_render_target(painter));
}

TEST_F(CaptureTest, AHiddenScreenRootIsPicturedAndStaysHidden) {
  auto root = std::make_unique<ControlPainter>();
  // The screen owns the root from here on, and this pointer is how the test still reaches it.
  ControlPainter* painter = root.get();
  BasicScreen screen("", std::move(root));
  // A hidden root must still be drawn into the picture, and the flag must be back at false
  // afterwards.
  painter->widget()->mVisible = false;
  const std::unique_ptr<Lark::MemoryImage> image = create_screen_image(screen);
  ASSERT_EQ(image->GetWidth(), 4);
  EXPECT_EQ(pixel(*image, 1, 1), utilities_red);
  EXPECT_FALSE(painter->widget()->mVisible);
}

TEST_F(CaptureTest, TheScreenIsCopiedIntoAnImageOfTheApplicationsSize) {
  ControlPainter painter;
  // The red pixels at (1, 1) and (2, 1) of the control land at (4, 3) and (5, 3) of the screen.
  painter.set_position({3, 2});
  widgets->AddWidget(painter.widget());

  const boost::shared_ptr<Lark::Image> snapshot = snapshot_screen();
  ASSERT_TRUE(snapshot);
  // The application is 8 x 6; the snapshot has sides that are powers of two, so 6 grows to 8.
  EXPECT_EQ(snapshot->GetWidth(), 8);
  EXPECT_EQ(snapshot->GetHeight(), 8);

  Lark::MemoryImage target;
  // The target must have the application's exact size, unlike the snapshot; one row more, as in
  // the 8 x 7 image below, throws.
  target.Create(8, 6);
  target.Clear();
  capture_screen(target);
  // Drawn over transparent black, red may come out a shade darker.
  const auto reddish = [](std::uint32_t p) { return (p & 0xFF00FFFF) == 0xFF000000 && (p >> 16 & 0xFF) >= 0xFE; };
  EXPECT_PRED1(reddish, pixel(target, 4, 3));
  EXPECT_PRED1(reddish, pixel(target, 5, 3));
  EXPECT_EQ(pixel(target, 3, 3), 0u);

  Lark::MemoryImage wrong;
  wrong.Create(8, 7);
  EXPECT_THROW(
      {
        try {
          capture_screen(wrong);
        } catch (const std::runtime_error& error) {
          EXPECT_STREQ(error.what(), "Attempt to capture the screen in the invalid size of the image");
          throw;
        }
      },
      std::runtime_error);
  // The painter is destroyed at the end of the test, before the fixture's manager, so it is taken
  // out of it here.
  widgets->RemoveWidget(painter.widget());
}

TEST_F(CaptureTest, SetWidgetManagerRecursiveReachesEveryDescendant) {
  Lark::Widget root;
  Lark::Widget child;
  Lark::Widget grandchild;
  root.AddWidget(&child);
  child.AddWidget(&grandchild);
  // The grandchild is reached through the child, and a null manager is passed down in the same
  // way.
  set_widget_manager_recursive(&root, widgets);
  EXPECT_EQ(grandchild.mWidgetManager, widgets);
  set_widget_manager_recursive(&root, nullptr);
  EXPECT_EQ(child.mWidgetManager, nullptr);
  // Taken apart from the bottom up while the three widgets still exist, so none is destroyed with
  // a link to another.
  child.RemoveWidget(&grandchild);
  root.RemoveWidget(&child);
}

}  // namespace
}  // namespace nurax::lark
