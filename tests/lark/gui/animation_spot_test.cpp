/*
 * Animation spots are given in-memory sprite sheets, run through play, update and draw, and
 * checked for the frame they pick, their clock and the blits they make. Draws go through a
 * Graphics to a recording screen, whose log is emptied as it is read, so the lines a test gets
 * belong to its latest draw. Matrix and triangle draws also leave their numbers in the screen for
 * the geometry tests. Many tests use eight frames and a play time of 1, which is 125 ms per frame,
 * and set the image first because the play time is shared out over the frames present at that
 * moment.
 */
#include "lark/gui/animation_spot.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_image.h"
#include "framework/matrix3.h"
#include "framework/resource/resource_test_support.h"
#include "framework/transform.h"
#include "lark/gui/animation_data.h"
#include "lark/gui/draw_image_transform_3f.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/property_managers.h"

namespace nurax::lark {
namespace {

using Lines = std::vector<std::string>;
using math::Point2;

// Keeps the numbers of the matrix and triangle draws besides the log.
class Screen : public Lark::RecordingImage {
 public:
  Screen() : RecordingImage(800, 600) {}

  void BltMatrix(Lark::Image* image, float x, float y, const Lark::Matrix3& m, const Lark::Rect& clip,
                 const Lark::Color& color, int drawMode, const Lark::Rect& srcRect, bool blend) override {
    // The numbers are kept before the call is passed on, so the draw still gets its line in the
    // log.
    matrix = m;
    matrix_at = {x, y};
    RecordingImage::BltMatrix(image, x, y, m, clip, color, drawMode, srcRect, blend);
  }
  void BltTrianglesTex(Lark::Image* texture, const Lark::TriVertex* vertices, int numTriangles, const Lark::Rect& clip,
                       const Lark::Color& color, int drawMode, float tx, float ty, bool blend) override {
    // Three vertices per triangle are copied, so they stay readable after the caller's array is
    // gone. A quad of two triangles leaves six.
    triangles.assign(vertices, vertices + 3 * numTriangles);
    RecordingImage::BltTrianglesTex(texture, vertices, numTriangles, clip, color, drawMode, tx, ty, blend);
  }

  // Where the last matrix draw put a point of its source rectangle (w x h),
  // which it centres on the matrix's origin.
  Point2<float> MatrixPoint(float x, float y, float w, float h) const {
    // The matrix works on coordinates measured from the centre of the source rectangle: in a 20 x
    // 10 frame the corner (0, 0) goes in as (-10, -5). The draw position is added afterwards and
    // is not turned or scaled.
    const Lark::Vector2 p = matrix.TransformPoint({x - w / 2, y - h / 2});
    return {p.x + matrix_at.x, p.y + matrix_at.y};
  }

  Lark::Matrix3 matrix;
  Point2<float> matrix_at;
  std::vector<Lark::TriVertex> triangles;
};

// The entries differ in what they leave out: "still" has no play_time, "calm" has no loop and a
// false additive, and "gone" has a play_time but no image in the manifest.
const char* const animation_spot_skin_xml =
    "<fx><spark position=\"5,6\" play_time=\"0.8\" loop=\"TRUE\" additive=\"true\"/>"
    "<still position=\"1,2\"/><calm play_time=\"1\" additive=\"false\"/><gone play_time=\"1\"/></fx>";

// A data root with the main skin over a manifest of two sprite sheets, and
// a Graphics on a recording screen.
class AnimationSpotTest : public Lark::test::ResourceTest {
 protected:
  // File settings, skin and manifest must all be in place before create_skin reads them. The three
  // image ids share one PNG. The final Take clears the log for the first draw of the test.
  AnimationSpotTest() {
    set_skin_file("data/Skin.xml");
    set_localized_skin_file("");
    set_resources_file(mManifest);
    set_localized_resources_file("");
    set_localization("en");
    mDir.write("data/Skin.xml", animation_spot_skin_xml);
    WritePng("data/fx/spark.png", 32, 8, 0xFFFFFFFF);
    WriteManifest(
        "<Resources id='Init'><Image id='fx/spark' path='data/fx/spark.png'/>"
        "<Image id='fx/still' path='data/fx/spark.png'/><Image id='fx/calm' path='data/fx/spark.png'/>"
        "</Resources>\n");
    create_skin(&mApp.Manifest(), "Init");
    screen.Take();
  }
  // The settings outlive the fixture, so they are put back for later tests, after the skin built
  // from them is gone.
  ~AnimationSpotTest() override {
    destroy_skin();
    set_skin_file("");
    set_resources_file("properties/resources.xml");
    set_localization("");
  }

  // A sheet of `frames` cells of 20 x 20 in one row.
  static boost::shared_ptr<Lark::Image> Sheet(const std::string& name, int frames) {
    // The column count is what splits the sheet: 8 frames give an image of 160 x 20 and cells of
    // 20 x 20.
    auto sheet = boost::make_shared<Lark::RecordingImage>(20 * frames, 20);
    sheet->mNumCols = frames;
    // The path is the name shown in the log, and the frame table is looked up beside it:
    // "x/sheet.png" goes with "x/sheet_anim.dat".
    sheet->mFilePath = name;
    return sheet;
  }
  Lines Draw(AnimationSpot& spot) {
    spot.draw(&g);
    return screen.Take();
  }

  test::PropertyManagers mProperties;
  Lark::test::ResourceApp mApp;
  // Declared before g, which draws on it, so it is built first and destroyed last.
  Screen screen;
  Lark::Graphics g{&screen};
};

// The frame is the time divided by a whole number of milliseconds per frame, capped at the last
// frame. The cases give 300 / 125 = 2, 12 / 6 = 2, 150 / 100 = 1 and 5000 / 125 = 40, capped to 7.
// In the second case the rounding shows: 12 / 6.25 would give frame 1.
TEST_F(AnimationSpotTest, ThePlayTimeIsSharedOutOverTheFrames) {
  struct Case {
    int frames;
    float play_time;
    float time;
    int frame;
  };
  const Case cases[] = {
      {8, 1.0f, 0.3f, 2},      // 125 ms per frame
      {8, 0.05f, 0.012f, 2},   // 6.25 rounds to 6 ms
      {100, 0.02f, 0.15f, 1},  // 0.2 rounds to 0: 100 ms
      {8, 1.0f, 5.0f, 7},      // the last frame holds
  };
  for (const Case& c : cases) {
    AnimationSpot spot;
    spot.set_image(Sheet("sheet" + std::to_string(c.frames), c.frames));
    spot.set_play_time(c.play_time);
    spot.set_time(c.time);
    EXPECT_EQ(spot.current_frame(), c.frame) << c.frames << " frames in " << c.play_time;
    EXPECT_EQ(spot.source_rect(), Lark::Rect(20 * c.frame, 0, 20, 20));
  }

  // Without a frame table every frame lasts 100 ms: a table loaded later
  // still needs set_play_time.
  AnimationSpot bare;
  // The order of the loop above is reversed here: at 300 ms, 100 ms per frame gives frame 3, where
  // a shared-out 125 ms would give 2.
  bare.set_play_time(1);
  bare.set_image(Sheet("walk", 8));
  bare.set_time(0.3f);
  EXPECT_EQ(bare.current_frame(), 3);
}

// The size is that of one cell, 20 x 20, not of the 160 x 20 sheet. A null image is accepted and
// takes the frames away.
TEST_F(AnimationSpotTest, ASpotTakesItsFrameBoxAsItsSize) {
  AnimationSpot spot;
  spot.set_image(Sheet("walk", 8));
  EXPECT_EQ(spot.frame_count(), 8);
  EXPECT_EQ(spot.dimensions(), (math::Dimensions2<int>{20, 20}));
  EXPECT_EQ(spot.frame_box_in_image(), (SpotRect{0, 0, 20, 20}));
  spot.set_image(nullptr);
  EXPECT_EQ(spot.frame_count(), 0);
  EXPECT_FALSE(spot.has_image());
}

// The result of update tells whether the shown frame changed. The clock reads 100, 200, 1000 and
// 1001 ms in turn: frames 0, 1 and 7, then past the end, where the spot stops and rewinds to frame
// 0.
TEST_F(AnimationSpotTest, UpdatesReportFrameChangesAndEndAPassStopped) {
  AnimationSpot spot;
  spot.set_image(Sheet("walk", 8));
  spot.set_play_time(1);
  spot.play();
  EXPECT_FALSE(spot.update(0.1f));  // 100 ms: still frame 0
  EXPECT_TRUE(spot.update(0.1f));
  EXPECT_EQ(spot.current_frame(), 1);
  EXPECT_TRUE(spot.update(0.8f));  // exactly the end: still playing
  EXPECT_EQ(spot.current_frame(), 7);
  EXPECT_TRUE(spot.is_playing());
  EXPECT_TRUE(spot.update(0.001f));
  EXPECT_FALSE(spot.is_playing());
  EXPECT_EQ(spot.time(), 0);
  EXPECT_EQ(spot.current_frame(), 0);
  EXPECT_EQ(spot.source_rect(), Lark::Rect(0, 0, 20, 20));
  EXPECT_FALSE(spot.update(0.1f));

  // A loop that overshoots restarts at exactly 0.
  spot.set_loop(true);
  spot.play();
  spot.update(0.9f);
  // 0.9 + 0.2 passes the play time of 1. The surplus 0.1 is dropped instead of being carried into
  // the next round.
  EXPECT_TRUE(spot.update(0.2f));
  EXPECT_EQ(spot.time(), 0);
  EXPECT_TRUE(spot.is_playing());

  // Paused, the clock stands.
  spot.pause();
  EXPECT_FALSE(spot.update(0.5f));
  EXPECT_EQ(spot.time(), 0);
  spot.resume();
  // The clock goes on from 0, where it was paused: 500 / 125 is frame 4.
  EXPECT_TRUE(spot.update(0.5f));
  EXPECT_EQ(spot.current_frame(), 4);
}

// Starting at 0, the first backward step falls below the start and the loop puts the clock at
// exactly the play time, not at 0.9. There 1000 / 125 = 8 is capped to frame 7.
TEST_F(AnimationSpotTest, BackwardPassesRunDownToTheStart) {
  AnimationSpot spot;
  spot.set_image(Sheet("walk", 8));
  spot.set_play_time(1);
  spot.set_direction(AnimationSpot::backward);
  spot.set_loop(true);
  spot.play();
  EXPECT_TRUE(spot.update(0.1f));
  EXPECT_EQ(spot.time(), 1);
  EXPECT_EQ(spot.current_frame(), 7);
  EXPECT_TRUE(spot.update(0.5f));
  EXPECT_EQ(spot.current_frame(), 4);

  spot.set_loop(false);
  // Without the loop this step brings the clock from 0.5 down to 0 without ending the pass. The
  // next millisecond goes below 0, ends it and is reported as a change.
  spot.update(0.5f);
  EXPECT_TRUE(spot.update(0.001f));
  EXPECT_FALSE(spot.is_playing());
  EXPECT_EQ(spot.time(), 0);
}

// The setter and play both accept the unknown value, and only update rejects it, so the try block
// encloses update alone.
TEST_F(AnimationSpotTest, AnUnknownDirectionFailsOnTheNextUpdate) {
  AnimationSpot spot;
  spot.set_image(Sheet("walk", 8));
  spot.set_play_time(1);
  spot.set_direction(2);
  spot.play();
  try {
    spot.update(0.1f);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "NOT IMPLEMENTED");
  }
}

TEST_F(AnimationSpotTest, OnlyPlayingPausedOrShownStoppedSpotsDraw) {
  AnimationSpot spot;
  spot.set_image(Sheet("walk", 8));
  spot.set_play_time(1);
  spot.set_position({100, 50});
  EXPECT_TRUE(Draw(spot).empty());
  spot.play();
  spot.update(0.3f);
  // A log line holds the image name, target position, source rectangle, colour and draw mode.
  // Frame 2 at 300 ms starts at x = 40 in the sheet.
  EXPECT_EQ(Draw(spot), Lines{"Blt walk 100,50 (40,0,20,20) ffffffff 0"});
  spot.pause();
  EXPECT_EQ(Draw(spot).size(), 1u);
  spot.stop();
  EXPECT_TRUE(Draw(spot).empty());
  // Stopping has rewound the spot, so what shows now is frame 0. A later hide still wins over this
  // setting.
  spot.set_hide_when_stopped(false);
  EXPECT_EQ(Draw(spot), Lines{"Blt walk 100,50 (0,0,20,20) ffffffff 0"});
  spot.hide();
  EXPECT_TRUE(Draw(spot).empty());
}

TEST_F(AnimationSpotTest, MirroredFramesTakeTheirOffsetFromTheRightOfTheBox) {
  AnimationOptimizedData table;
  // The six numbers are the offset inside the box, the position in the sheet and the frame's size.
  // Here a 20 x 20 frame sits at (10, 3) in a box 64 wide.
  table.add_frame({10, 3, 0, 0, 20, 20});
  table.set_frame_size(64, 20);
  std::filesystem::create_directories(mDir / "x");
  // The table has to be on disk before set_image, which takes the box size from it: 64 x 20
  // instead of the sheet's cell of 20 x 20.
  ASSERT_TRUE(table.save(mDir / "x/sheet_anim.dat"));
  auto sheet = Sheet("x/sheet.png", 1);

  AnimationSpot spot;
  spot.set_image(sheet);
  EXPECT_EQ(spot.dimensions(), (math::Dimensions2<int>{64, 20}));
  spot.set_play_time(1);
  spot.set_position({100, 50});
  spot.play();
  EXPECT_EQ(Draw(spot), Lines{"Blt x/sheet.png 110,53 (0,0,20,20) ffffffff 0"});
  // Mirroring measures the offset from the right edge of the box: 100 + 64 - 10 - 20 = 134. The
  // vertical offset stays, 50 + 3 = 53.
  spot.set_mirror(true);
  EXPECT_EQ(Draw(spot), Lines{"BltMirror x/sheet.png 134,53 (0,0,20,20) ffffffff 0"});
}

TEST_F(AnimationSpotTest, TintAndAdditiveLastOneDraw) {
  AnimationSpot spot;
  spot.set_image(Sheet("walk", 8));
  spot.set_play_time(1);
  spot.play();
  spot.set_color(Lark::Color(255, 0, 0));
  spot.set_additive(true);
  // A colour unlike the spot's own, so the checks below can tell that the draw restored it
  // together with the draw mode and the colorize switch.
  g.SetColor(Lark::Color(0, 0, 255));
  EXPECT_EQ(Draw(spot), Lines{"Blt walk 0,0 (0,0,20,20) ffff0000 1"});
  EXPECT_EQ(g.GetDrawMode(), 0);
  EXPECT_EQ(g.GetColor(), Lark::Color(0, 0, 255));
  EXPECT_FALSE(g.GetColorizeImages());
}

// The whole-pixel rectangle truncates towards zero, so -2.5 becomes -2 and not -3. Moving to (10,
// -2), where the rectangle already is, must still drop the kept fractions.
TEST_F(AnimationSpotTest, SubPixelPositionsAreKeptUntilTheNextMove) {
  AnimationSpot spot;
  spot.set_position_f({10.75f, -2.5f});
  EXPECT_EQ(spot.rect().left, 10);
  EXPECT_EQ(spot.rect().top, -2);
  EXPECT_EQ(spot.position_f(), (Point2<float>{10.75f, -2.5f}));
  spot.set_position({10, -2});
  EXPECT_EQ(spot.position_f(), (Point2<float>{10, -2}));
}

TEST_F(AnimationSpotTest, TurnedScaledAndSubPixelFramesDrawWhereTheirBoundsSay) {
  AnimationOptimizedData table;
  table.add_frame({6, 4, 0, 0, 20, 10});
  table.set_frame_size(40, 30);
  std::filesystem::create_directories(mDir / "x");
  ASSERT_TRUE(table.save(mDir / "x/turn_anim.dat"));
  AnimationSpot spot;
  spot.set_image(Sheet("x/turn.png", 1));
  spot.set_play_time(1);
  spot.play();
  spot.set_position_f({100.25f, 50.5f});
  spot.set_angle(0.5f);
  spot.set_scale(1.5f);
  spot.set_mirror(true);
  ASSERT_EQ(Draw(spot).size(), 1u);

  // The corners the framework draws span the spot's screen bounds.
  math::Vector4 drawn;
  // The first corner seeds the bounds. Otherwise the initial value of drawn would count as a
  // corner.
  bool first = true;
  // All four corners are needed, because after a turn any of them may be the outermost one.
  for (const Point2<float>& corner : {Point2<float>{0, 0}, Point2<float>{20, 0}, Point2<float>{0, 10}, {20, 10}}) {
    const Point2<float> p = screen.MatrixPoint(corner.x, corner.y, 20, 10);
    if (first) drawn = {p.x, p.y, p.x, p.y};
    first = false;
    extend_bounds(drawn, p);
  }
  const math::Vector4 bounds = spot.screen_bounds();
  EXPECT_NEAR(drawn.x, bounds.x, 1e-3);
  EXPECT_NEAR(drawn.y, bounds.y, 1e-3);
  EXPECT_NEAR(drawn.z, bounds.z, 1e-3);
  EXPECT_NEAR(drawn.w, bounds.w, 1e-3);

  // Unturned and unmirrored, the frame scales about the centre of its box:
  // its offset (6, 4) from the box's corner becomes (-14, -11) * 1.5 from
  // the box's centre (120.25, 65.5).
  spot.set_angle(0);
  spot.set_mirror(false);
  // The bounds follow the new settings without another draw. The scaled frame is 30 x 15, so it
  // reaches from (99.25, 49) to (129.25, 64).
  const math::Vector4 scaled = spot.screen_bounds();
  EXPECT_FLOAT_EQ(scaled.x, 120.25f - 21);
  EXPECT_FLOAT_EQ(scaled.y, 65.5f - 16.5f);
  EXPECT_FLOAT_EQ(scaled.z, 120.25f - 21 + 30);
  EXPECT_FLOAT_EQ(scaled.w, 65.5f - 16.5f + 15);
}

TEST_F(AnimationSpotTest, AUserMatrixActsAfterTheFrame) {
  AnimationSpot spot;
  spot.set_image(Sheet("walk", 8));
  spot.set_play_time(1);
  spot.play();
  spot.set_position({100, 50});
  math::Matrix4 shift = math::Matrix4::identity();
  shift.m[0][0] = 2;  // doubles x after the frame is placed
  // Row 3 holds the translation, which is added after the doubling: x becomes 2x + 5. The frame's
  // edges 100 and 120 go to 205 and 245, while y stays 50 to 70.
  shift.m[3][0] = 5;
  spot.set_matrix(shift);
  ASSERT_EQ(Draw(spot).size(), 1u);
  ASSERT_EQ(screen.triangles.size(), 6u);
  // The vertices sit half a pixel up and left of the bounds.
  EXPECT_FLOAT_EQ(screen.triangles[0].x, 204.5f);
  EXPECT_FLOAT_EQ(screen.triangles[0].y, 49.5f);
  EXPECT_FLOAT_EQ(screen.triangles[3].x, 244.5f);
  EXPECT_FLOAT_EQ(screen.triangles[3].y, 69.5f);
  const math::Vector4 bounds = spot.screen_bounds();
  EXPECT_EQ(bounds, math::Vector4(205, 50, 245, 70));

  // An identity matrix brings back the plain blit in place of the triangles.
  spot.set_matrix(math::Matrix4::identity());
  EXPECT_EQ(Draw(spot), Lines{"Blt walk 100,50 (0,0,20,20) ffffffff 0"});
}

TEST(DrawImageTransform3F, AViewIsDrawnFromItsParentsTexels) {
  auto parent = boost::make_shared<Lark::RecordingImage>(100, 50);
  Lark::RecordingImage view(1, 1);
  view.set_atlas(parent, Lark::Rect(10, 20, 30, 30));
  Screen screen;
  Lark::Graphics g(&screen);
  math::Matrix4 m = math::Matrix4::identity();
  m.m[3][0] = 7;
  DrawImageTransform3F(&g, &view, Lark::Rect(5, 5, 10, 10), m);
  ASSERT_EQ(screen.triangles.size(), 6u);
  const Lark::TriVertex& top_left = screen.triangles[0];
  const Lark::TriVertex& bottom_right = screen.triangles[3];
  EXPECT_FLOAT_EQ(top_left.x, 6.5f);
  EXPECT_FLOAT_EQ(top_left.u, 0.15f);
  EXPECT_FLOAT_EQ(top_left.v, 0.5f);
  EXPECT_FLOAT_EQ(bottom_right.x, 16.5f);
  EXPECT_FLOAT_EQ(bottom_right.y, 9.5f);
  EXPECT_FLOAT_EQ(bottom_right.u, 0.25f);
  EXPECT_FLOAT_EQ(bottom_right.v, 0.7f);
}

// Alpha is stored as a byte after clamping to 0..1: 0.5 * 255 = 127.5 is rounded to 128. Reading
// it back therefore gives 128 / 255, slightly more than was set.
TEST_F(AnimationSpotTest, AlphaIsTheColoursFourthPart) {
  AnimationSpot spot;
  EXPECT_EQ(spot.alpha(), 1);
  const struct {
    float alpha;
    int stored;
  } cases[] = {{0.5f, 128}, {2, 255}, {-1, 0}, {0, 0}};
  for (const auto& c : cases) {
    spot.set_alpha(c.alpha);
    EXPECT_EQ(spot.color().mAlpha, c.stored) << c.alpha;
  }
  spot.set_alpha(0.5f);
  EXPECT_FLOAT_EQ(spot.alpha(), 128.0f / 255);
}

TEST_F(AnimationSpotTest, AClonePlaysFromTheStartWithTheSettingsButNotTheMirror) {
  AnimationSpot spot;
  spot.set_image(Sheet("walk", 8));
  spot.set_play_time(1);
  spot.set_loop(true);
  spot.set_additive(true);
  spot.set_color(Lark::Color(200, 100, 50, 128));
  spot.set_hide_when_stopped(false);
  spot.set_direction(AnimationSpot::backward);
  spot.set_mirror(true);
  spot.set_angle(0.5f);
  spot.set_scale(2);
  math::Matrix4 m = math::Matrix4::identity();
  m.m[3][1] = 3;
  spot.set_matrix(m);
  spot.set_position_f({3.5f, 4.25f});
  spot.play();
  spot.update(0.3f);
  // Hidden, playing and partly through a pass: none of this may reach the copy.
  spot.hide();

  const std::unique_ptr<AnimationSpot> copy = spot.clone();
  EXPECT_EQ(copy->image(), spot.image());
  EXPECT_EQ(copy->play_time(), 1);
  EXPECT_TRUE(copy->loop());
  EXPECT_TRUE(copy->additive());
  // Only the alpha of the colour is carried over; red, green and blue return to white.
  EXPECT_EQ(copy->color(), Lark::Color(255, 255, 255, 128));
  EXPECT_FALSE(copy->hide_when_stopped());
  EXPECT_EQ(copy->direction(), AnimationSpot::backward);
  EXPECT_FALSE(copy->mirror());
  EXPECT_EQ(copy->angle(), 0.5f);
  EXPECT_EQ(copy->scale(), 2);
  EXPECT_EQ(copy->matrix(), m);
  EXPECT_EQ(copy->position_f(), (Point2<float>{3.5f, 4.25f}));
  EXPECT_EQ(copy->dimensions(), spot.dimensions());
  EXPECT_FALSE(copy->is_playing());
  EXPECT_EQ(copy->time(), 0);
  EXPECT_TRUE(copy->visible());
  // No set_play_time was called on the copy, so frame 2 shows that the 125 ms per frame came
  // along.
  copy->set_time(0.3f);
  EXPECT_EQ(copy->current_frame(), 2);
}

TEST_F(AnimationSpotTest, LoadsItsPlacementImageAndTimingFromTheSkin) {
  AnimationSpot spot;
  spot.load("fx/spark");
  EXPECT_EQ(spot.rect().left, 5);
  EXPECT_EQ(spot.rect().top, 6);
  ASSERT_TRUE(spot.has_image());
  EXPECT_EQ(spot.image()->mFilePath, "data/fx/spark.png");
  EXPECT_FLOAT_EQ(spot.play_time(), 0.8f);
  EXPECT_TRUE(spot.loop());
  EXPECT_TRUE(spot.additive());

  // The same spot is loaded again and again, so the flags left by "fx/spark" are the starting
  // point for the later loads. A missing play_time is an error, not a default.
  try {
    spot.load("fx/still");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Attempt to read incorrect value of parameter 'play_time' on a path 'fx/still'");
  }
  // A false "additive" leaves the flag as it was.
  spot.load("fx/calm");
  EXPECT_FALSE(spot.loop());
  EXPECT_TRUE(spot.additive());
  // This entry has its play_time, so it gets past the check that stopped "fx/still" and fails for
  // want of an image.
  EXPECT_THROW(spot.load("fx/gone"), std::runtime_error);
}

}  // namespace
}  // namespace nurax::lark
