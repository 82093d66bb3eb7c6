/*
 * Checks how a tooltip cuts its frame image into nine pieces, sizes itself around its content,
 * mirrors itself, goes beside a point and is shown as a popup. The frame tests build a tooltip
 * over a few properties, change a property or flip it, then read the computed pieces or draw to a
 * screen that records the frame's quads. The fixture keeps the properties as a member while the
 * tooltips are locals of the tests, so a tooltip is gone before the properties it reads.
 */
#include "lark/gui/tooltip.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "config/properties.h"
#include "config/property.h"
#include "framework/app/lark_app_base.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_image.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"
#include "lark/property_managers.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;
using Rect = Tooltip::PieceRect;

// Keeps the corners of every quad drawn from the frame image.
class FrameScreen : public Lark::RecordingImage {
 public:
  struct Quad {
    float x0, y0, x1, y1;  // the first and the fourth vertex
    float u0, v0, u1, v1;
  };
  FrameScreen() : RecordingImage(400, 300) {}
  // Two triangles make one quad, and vertices 0 and 3 are its opposite corners, so they are enough
  // to describe it. A mirrored piece shows as x1 smaller than x0. Draws of other textures are left
  // out, so the number of quads is the number of frame pieces drawn.
  void BltTrianglesTex(Lark::Image* texture, const Lark::TriVertex* v, int numTriangles, const Lark::Rect&,
                       const Lark::Color&, int, float, float, bool) override {
    ASSERT_EQ(numTriangles, 2);
    if (texture != nullptr && texture->mFilePath == "frame") {
      quads.push_back({v[0].x, v[0].y, v[3].x, v[3].y, v[0].u, v[0].v, v[3].u, v[3].v});
    }
  }
  std::vector<Quad> quads;
};

class TooltipTest : public ::testing::Test {
 protected:
  TooltipTest() { frame->mFilePath = "frame"; }

  // A tooltip of the path with the insets (and paddings, when given) as its
  // properties, framed by the 30 x 30 image.
  std::unique_ptr<Tooltip> Make(const std::string& border, const std::string& padding = {}) {
    properties =
        std::make_unique<test::PropertyManagers>("<tip><border " + border + "/><padding " + padding + "/></tip>");
    auto tip = std::make_unique<Tooltip>("tip", common_property_manager_id);
    tip->set_border_image(frame);
    return tip;
  }
  static std::shared_ptr<Control> Content(int width, int height) {
    auto content = std::make_shared<Control>();
    content->set_dimensions({width, height});
    return content;
  }
  // The quads come in the order of PieceIndex, with no entry for a piece that is not drawn.
  // Indexing the result by piece is therefore right only when all nine are there.
  std::vector<FrameScreen::Quad> Draw(Tooltip& tip) {
    FrameScreen screen;
    Lark::Graphics g(&screen);
    tip.draw_to(&g, 0, 0);
    return screen.quads;
  }
  void SetProperty(const std::string& node, const std::string& name, const std::string& value) {
    properties->common().find_properties(node)->property(name)->set_value(value);
  }

  boost::shared_ptr<Lark::RecordingImage> frame = boost::make_shared<Lark::RecordingImage>(30, 30);
  std::unique_ptr<test::PropertyManagers> properties;
};

const char* const insets_10 = "left='10' top='10' right='10' bottom='10'";

// Turns the single quotes that keep literals free of escapes into the double quotes of the
// property text.
std::string quotes(std::string text) {
  for (char& c : text) {
    if (c == '\'') c = '"';
  }
  return text;
}

TEST_F(TooltipTest, NineSlicesFrameTheContent) {
  auto tip = Make(quotes(insets_10));
  EXPECT_EQ(tip->padding_left(), 10);  // the insets, to the nearest pixel
  EXPECT_EQ(tip->padding_bottom(), 10);
  tip->set_content(Content(100, 40));
  EXPECT_EQ(tip->dimensions(), (Dimensions2<int>{120, 60}));
  EXPECT_EQ(tip->content()->position(), (Point2<int>{10, 10}));
  EXPECT_EQ(tip->content_size_with_padding(), (Dimensions2<int>{120, 60}));

  const std::vector<FrameScreen::Quad> quads = Draw(*tip);
  ASSERT_EQ(quads.size(), 9u);
  const struct {
    Tooltip::PieceIndex index;
    Rect source;
    Rect placed;
  } expected[] = {
      {Tooltip::left, {0, 10, 10, 10}, {0, 10, 10, 40}},
      {Tooltip::top, {10, 0, 10, 10}, {10, 0, 100, 10}},
      {Tooltip::right, {20, 10, 10, 10}, {110, 10, 10, 40}},
      {Tooltip::bottom, {10, 20, 10, 10}, {10, 50, 100, 10}},
      {Tooltip::left_top, {0, 0, 10, 10}, {0, 0, 10, 10}},
      {Tooltip::right_top, {20, 0, 10, 10}, {110, 0, 10, 10}},
      {Tooltip::left_bottom, {0, 20, 10, 10}, {0, 50, 10, 10}},
      {Tooltip::right_bottom, {20, 20, 10, 10}, {110, 50, 10, 10}},
      {Tooltip::center, {10, 10, 10, 10}, {10, 10, 100, 40}},
  };
  for (const auto& e : expected) {
    const Tooltip::Piece& piece = tip->pieces()[e.index];
    EXPECT_EQ(piece.source, e.source) << e.index;
    EXPECT_EQ(piece.placed, e.placed) << e.index;
  }
  // The top edge: its 10 x 10 source stretched across 100 pixels, drawn
  // half a pixel up and left.
  const FrameScreen::Quad& top = quads[Tooltip::top];
  EXPECT_FLOAT_EQ(top.x0, 9.5f);
  EXPECT_FLOAT_EQ(top.y0, -0.5f);
  EXPECT_FLOAT_EQ(top.x1, 109.5f);
  EXPECT_FLOAT_EQ(top.y1, 9.5f);
  EXPECT_FLOAT_EQ(top.u0, 10.0f / 30);
  EXPECT_FLOAT_EQ(top.u1, 20.0f / 30);
  EXPECT_FLOAT_EQ(top.v1, 10.0f / 30);
}

TEST_F(TooltipTest, TheInsetSumsWinOverSmallContent) {
  auto tip = Make(quotes(insets_10), quotes("left='2' top='2' right='2' bottom='2'"));
  tip->set_content(Content(0, 0));
  // Content and paddings come to 0 + 2 + 2 = 4 pixels, less than the two insets of 10, so the
  // frame's 20 is used. The content still sits at the paddings.
  EXPECT_EQ(tip->dimensions(), (Dimensions2<int>{20, 20}));
  EXPECT_EQ(tip->content()->position(), (Point2<int>{2, 2}));
}

TEST_F(TooltipTest, FlippingMirrorsTheFrameAndSwapsThePaddings) {
  auto tip = Make(quotes(insets_10), quotes("left='4' top='6' right='10' bottom='10'"));
  tip->set_content(Content(100, 40));
  ASSERT_EQ(tip->dimensions(), (Dimensions2<int>{114, 56}));
  const std::vector<FrameScreen::Quad> plain = Draw(*tip);

  tip->flip_horizontal();
  EXPECT_TRUE(tip->is_flipped_horizontal());
  EXPECT_EQ(tip->padding_left(), 10);
  EXPECT_EQ(tip->padding_right(), 4);
  EXPECT_EQ(tip->content()->position(), (Point2<int>{10, 6}));
  // The left-top corner now lies at the right edge, drawn right to left.
  const std::vector<FrameScreen::Quad> mirrored = Draw(*tip);
  ASSERT_EQ(mirrored.size(), 9u);
  // The width is 114, so x 0 turns into 114 - 0 - 0.5 = 113.5 and x 10 into 103.5: the half pixel
  // still goes to the left after mirroring.
  EXPECT_FLOAT_EQ(mirrored[Tooltip::left_top].x0, 113.5f);
  EXPECT_FLOAT_EQ(mirrored[Tooltip::left_top].x1, 103.5f);
  EXPECT_FLOAT_EQ(mirrored[Tooltip::left_top].y0, -0.5f);

  // A padding property names the side of the unmirrored frame.
  SetProperty("tip/padding", "left", "7");
  EXPECT_EQ(tip->padding_right(), 7);
  EXPECT_EQ(tip->padding_left(), 10);

  tip->flip_vertical();
  EXPECT_EQ(tip->padding_top(), 10);
  EXPECT_EQ(tip->padding_bottom(), 6);
  tip->flip_vertical();
  tip->flip_horizontal();
  EXPECT_FALSE(tip->is_flipped_horizontal());
  EXPECT_FALSE(tip->is_flipped_vertical());
  EXPECT_EQ(tip->padding_left(), 7);
  EXPECT_EQ(tip->padding_top(), 6);
  EXPECT_EQ(tip->padding_right(), 10);
  // Back to the value that plain was drawn with; with 7 the tooltip would be 3 pixels wider.
  SetProperty("tip/padding", "left", "4");
  const std::vector<FrameScreen::Quad> restored = Draw(*tip);
  ASSERT_EQ(restored.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FLOAT_EQ(restored[i].x0, plain[i].x0) << i;
    EXPECT_FLOAT_EQ(restored[i].y1, plain[i].y1) << i;
  }
}

TEST_F(TooltipTest, InsetChangesRebuildTheFrameAndZeroInsetsDrawNothing) {
  auto tip = Make(quotes(insets_10));
  tip->set_content(Content(100, 40));
  SetProperty("tip/border", "left", "0");
  EXPECT_EQ(tip->border_left(), 0);
  const std::vector<FrameScreen::Quad> quads = Draw(*tip);
  // The left column (left, left_top, left_bottom) is empty.
  ASSERT_EQ(quads.size(), 6u);
  // A source of no width must not lead to a division by zero in the corners or texture
  // coordinates.
  for (const FrameScreen::Quad& q : quads) {
    EXPECT_TRUE(std::isfinite(q.x0) && std::isfinite(q.x1) && std::isfinite(q.u0) && std::isfinite(q.u1));
  }
  EXPECT_EQ(tip->pieces()[Tooltip::left].source, (Rect{0, 10, 0, 10}));
  EXPECT_EQ(tip->pieces()[Tooltip::center].placed, (Rect{0, 10, 110, 40}));

  // An image no taller than its insets leaves no middle row: only the
  // top and bottom rows are drawn.
  auto small = boost::make_shared<Lark::RecordingImage>(20, 20);
  small->mFilePath = "frame";
  tip->set_border_image(small);
  EXPECT_EQ(tip->pieces()[Tooltip::center].source.height, 0);
  // The insets of 10 + 10 use up the 20 rows and the left column is still empty, so the top and
  // bottom rows have a middle and a right piece each.
  EXPECT_EQ(Draw(*tip).size(), 4u);
}

TEST_F(TooltipTest, WithoutAFrameImageNothingIsDrawn) {
  test::PropertyManagers files;
  // No node of this path exists and no image is set, so the tooltip adds nothing to the 30 x 20 of
  // its content.
  Tooltip tip("missing", common_property_manager_id);
  EXPECT_FALSE(tip.has_frame());
  tip.set_content(Content(30, 20));
  EXPECT_EQ(tip.dimensions(), (Dimensions2<int>{30, 20}));
  EXPECT_TRUE(Draw(tip).empty());
}

TEST_F(TooltipTest, PlacedBesideThePointOnTheSideItFaces) {
  Tooltip tip;
  tip.set_dimensions({50, 20});
  const struct {
    bool flip_h;
    bool flip_v;
    Point2<int> position;
  } cases[] = {
      {false, false, {100 + 5 - 50, 80 - 20}},
      {true, false, {100 - 5, 80 - 20}},
      {false, true, {100 + 5 - 50, 80}},
      {true, true, {100 - 5, 80}},
  };
  for (const auto& c : cases) {
    // Flips toggle and one tooltip serves all cases, so a case flips only what differs from the
    // one before.
    if (tip.is_flipped_horizontal() != c.flip_h) tip.flip_horizontal();
    if (tip.is_flipped_vertical() != c.flip_v) tip.flip_vertical();
    // Unflipped, the tooltip lies up and to the left with its right edge 5 past the point: 105 -
    // 50 = 55 and 80 - 20 = 60. Flipped, its left edge starts at 95 and its top at 80.
    tip.place_at({100, 80}, 5);
    EXPECT_EQ(tip.position(), c.position) << c.flip_h << c.flip_v;
  }
}

TEST_F(TooltipTest, ShownIsBeingTheManagersPopup) {
  Lark::LarkAppBase app;
  Lark::WidgetManager manager(&app);
  // Held by pointer so that it can be destroyed while the manager is still in use.
  auto tip = std::make_unique<Tooltip>();
  Tooltip other;
  manager.AddPopup(tip->widget());
  EXPECT_TRUE(tip->is_shown());
  tip->hide();
  EXPECT_FALSE(tip->is_shown());
  EXPECT_EQ(manager.mPopupWidget, nullptr);

  // A tooltip in the tree going away takes only its own popup with it.
  manager.AddWidget(tip->widget());
  manager.AddPopup(other.widget());
  // Being in the widget tree is not being shown; only the popup slot counts.
  EXPECT_FALSE(tip->is_shown());
  tip.reset();
  EXPECT_EQ(manager.mPopupWidget, static_cast<Lark::WidgetContainer*>(other.widget()));
  manager.RemovePopup();
}

}  // namespace
}  // namespace nurax::lark
