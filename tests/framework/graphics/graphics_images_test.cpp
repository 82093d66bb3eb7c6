/*
 * Checks which image operations the draw calls of Graphics end in, and with what numbers. A test
 * sets up clip, translation, scale or colour, draws a named source image and compares the log of
 * the RecordingImage, where Take returns the entries so far and clears them. Unscaled draws at
 * whole positions are cut to the clip before the image is called, while stretched, rotated, float
 * and matrix draws carry the clip along as an argument.
 */
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "framework/graphics/graphics.h"
#include "framework/graphics/recording_image.h"
#include "framework/matrix3.h"
#include "framework/transform.h"

namespace Lark {
namespace {

using Lines = std::vector<std::string>;

// A source image known by its name in the log.
class Source : public Image {
 public:
  Source(const char* name, int width, int height) {
    mFilePath = name;
    mWidth = width;
    mHeight = height;
  }
};

// Nothing in the system sets the scale; the tests set it here.
void SetScale(Graphics& g, float scale, float originX = 0, float originY = 0) {
  g.mScaleX = scale;
  g.mScaleY = scale;
  // The origin is the point that scaling leaves in place: x becomes (x - origin) * scale + origin.
  g.mScaleOrigX = originX;
  g.mScaleOrigY = originY;
}

class GraphicsImages : public testing::Test {
 protected:
  // Drops the begin_draw entry that g logs when it is constructed.
  GraphicsImages() { dest.Take(); }

  // dest is declared before g so that it outlives it: g logs end_draw into it on destruction.
  RecordingImage dest{100, 100};
  Graphics g{&dest};
  Source img{"img", 10, 10};
};

TEST_F(GraphicsImages, AtAPointTheImageIsClippedAndTheSourceCut) {
  // With the clip at 8 x 8, the draw at 5 keeps 3 columns and rows, and the one at -2 starts at
  // source column 2 and keeps 8. Source columns 5 to 10 do not all exist in an image 10 wide, so
  // the last draw is dropped whole, not cut.
  g.ClipRect(0, 0, 8, 8);
  g.DrawImage(&img, 5, 5);
  g.DrawImage(&img, -2, 0);
  g.DrawImage(&img, 20, 0);  // clipped away
  g.DrawImage(&img, 1, 1, Rect(2, 3, 4, 4));
  g.DrawImage(&img, 0, 0, Rect(5, 0, 6, 10));  // reaches past the image
  EXPECT_EQ(dest.callers, std::vector<Graphics*>(3, &g));
  EXPECT_EQ(dest.Take(), (Lines{"Blt img 5,5 (0,0,3,3) ffffffff 0", "Blt img 0,0 (2,0,8,8) ffffffff 0",
                                "Blt img 1,1 (2,3,4,4) ffffffff 0"}));

  // The translation is truncated before it is added.
  g.TranslateF(-0.5f, 0);
  // -0.5 truncates to 0, so x stays 1 and 7 of the 8 clip columns remain.
  g.DrawImage(&img, 1, 0);
  EXPECT_EQ(dest.Take(), Lines{"Blt img 1,0 (0,0,7,8) ffffffff 0"});
}

TEST_F(GraphicsImages, ANegativeSourceOriginIsCutAndMovesTheDestination) {
  // The 3 columns and 2 rows before the image are taken off the source, and the destination moves
  // by as much: 10,10 becomes 13,12 and 8 x 8 becomes 5 x 6. The float form does the same from
  // 10.5.
  g.DrawImage(&img, 10, 10, Rect(-3, -2, 8, 8));
  g.DrawImage(&img, 10, 10, Rect(-12, 0, 8, 8));  // nothing of the image left
  g.DrawImageF(&img, 10.5f, 10, Rect(-3, 0, 8, 8));
  EXPECT_EQ(dest.Take(),
            (Lines{"Blt img 13,12 (0,0,5,6) ffffffff 0", "BltF img 13.5,10 (0,0,5,8) clip(0,0,100,100) ffffffff 0"}));
}

TEST_F(GraphicsImages, AScaleStretchesThePointForms) {
  SetScale(g, 2);
  // Position and size both scale: 3 to 6 and 10 to 20. A fractional size rounds up, and an origin
  // of 10 sends 3 to -4, which stays negative because the image gets the clip.
  g.DrawImage(&img, 3, 3);
  SetScale(g, 1.5f);
  g.DrawImage(&img, 0, 0, Rect(0, 0, 3, 3));  // ceil(4.5)
  SetScale(g, 2, 10, 10);
  g.DrawImage(&img, 3, 3, Rect(0, 0, 3, 3));  // floor((3 - 10) * 2) + 10
  EXPECT_EQ(dest.Take(), (Lines{"StretchBlt img (6,6,20,20) (0,0,10,10) clip(0,0,100,100) ffffffff 0",
                                "StretchBlt img (0,0,5,5) (0,0,3,3) clip(0,0,100,100) ffffffff 0",
                                "StretchBlt img (-4,-4,6,6) (0,0,3,3) clip(0,0,100,100) ffffffff 0"}));
}

TEST_F(GraphicsImages, MirroredTheLeftCutRemovesColumnsOnTheRight) {
  // At -3 the three hidden screen columns show source columns 9, 8 and 7 when mirrored, so 0 to 6
  // are kept; unmirrored they show 0, 1 and 2, so the source starts at 3.
  g.DrawImageMirror(&img, -3, 0, Rect(0, 0, 10, 10), true);
  g.DrawImageMirror(&img, -3, 0, Rect(0, 0, 10, 10), false);
  g.DrawImageMirror(&img, 0, 0, Rect(1, 0, 10, 10), true);  // reaches past
  g.ClipRect(0, 0, 5, 100);
  // The clip now hides the right five screen columns, which mirrored are source columns 0 to 4; 5
  // to 9 remain.
  g.DrawImageMirror(&img, 0, 0, Rect(0, 0, 10, 10), true);
  EXPECT_EQ(dest.Take(), (Lines{"BltMirror img 0,0 (0,0,7,10) ffffffff 0", "Blt img 0,0 (3,0,7,10) ffffffff 0",
                                "BltMirror img 0,0 (5,0,5,10) ffffffff 0"}));
  g.ClearClipRect();

  // A target of the source's own size needs no stretch and takes the plain mirror call.
  g.DrawImageMirror(&img, Rect(1, 2, 10, 10), Rect(0, 0, 10, 10), true);
  g.DrawImageMirror(&img, Rect(1, 2, 20, 10), Rect(0, 0, 10, 10), true);
  g.DrawImageMirror(&img, Rect(1, 2, 20, 10), Rect(0, 0, 10, 10), false);
  EXPECT_EQ(dest.Take(), (Lines{"BltMirror img 1,2 (0,0,10,10) ffffffff 0",
                                "StretchBltMirror img (1,2,20,10) (0,0,10,10) clip(0,0,100,100) ffffffff 0",
                                "StretchBlt img (1,2,20,10) (0,0,10,10) clip(0,0,100,100) ffffffff 0"}));
}

TEST_F(GraphicsImages, ViewsAreDrawnFromTheirParentExceptThroughMatricesAndTriangles) {
  const auto atlas = boost::make_shared<Source>("atlas", 100, 100);
  Source view("view", 0, 0);
  // The view takes its size from this rectangle, and its source coordinates are shifted by 20,30:
  // (2,2,3,3) reads the atlas at (22,32,3,3).
  view.set_atlas(atlas, Rect(20, 30, 10, 10));
  const Rect whole(0, 0, 10, 10);
  const TriVertex vertices[3]{};

  g.DrawImage(&view, 5, 5);
  g.DrawImage(&view, 0, 0, Rect(2, 2, 3, 3));
  g.DrawImage(&view, 0, 0, Rect(5, 0, 6, 10));  // past the view, though inside the atlas
  g.DrawImage(&view, 0, 0, 20, 20);
  g.DrawImageMirror(&view, 0, 0, whole, true);
  g.DrawImageF(&view, 1, 2);
  g.DrawImageRotatedF(&view, 1, 2, 0.5, 3, 4);
  g.DrawImageMatrix(&view, Matrix3(), whole, 1, 2);
  g.DrawTrianglesTex(&view, vertices, 1);
  g.DrawTrianglesTex3D(&view, vertices, 1);
  EXPECT_EQ(dest.Take(), (Lines{
                             "Blt atlas 5,5 (20,30,10,10) ffffffff 0",
                             "Blt atlas 0,0 (22,32,3,3) ffffffff 0",
                             "StretchBlt atlas (0,0,20,20) (20,30,10,10) clip(0,0,100,100) ffffffff 0",
                             "BltMirror atlas 0,0 (20,30,10,10) ffffffff 0",
                             "BltF atlas 1,2 (20,30,10,10) clip(0,0,100,100) ffffffff 0",
                             "BltRotated atlas 1,2 (20,30,10,10) clip(0,0,100,100) ffffffff 0 angle 0.5 centre 3,4",
                             "BltMatrix view 1,2 m1,0,0,0,1,0 clip(0,0,100,100) ffffffff 0 (0,0,10,10) linear",
                             "BltTrianglesTex view 0 1 clip(0,0,100,100) ffffffff 0 t0,0 linear",
                             "BltTrianglesTex3D view 0 1 clip(0,0,100,100) ffffffff 0 t0,0 linear",
                         }));
}

TEST_F(GraphicsImages, SlotsGetTheStatesColourModeFlagsAndTranslation) {
  g.SetColor(Color(255, 0, 0));
  g.SetDrawMode(1);
  g.SetFastStretch(true);
  g.SetLinearBlend(false);
  g.Translate(1, 2);
  TriVertex vertices[3]{};
  // Vertex coordinates are passed on untranslated: the log shows x 7 beside a separate t1,2.
  vertices[0].x = 7;

  // Without colourising, the image gets white, ffffffff, and not the red set above.
  g.DrawImage(&img, 0, 0, 5, 5);  // not colourised
  g.SetColorizeImages(true);
  g.DrawImage(&img, 0, 0, 5, 5);
  g.DrawImage(&img, Rect(3, 3, 5, 5), Rect(1, 1, 2, 2));
  g.DrawTrianglesTex(&img, vertices, 1);
  // The matrix form adds the translation to its position: 0.5 + 1 is 1.5.
  g.DrawImageMatrix(&img, Matrix3(), Rect(0, 0, 10, 10), 0.5f, 0);
  EXPECT_EQ(dest.Take(), (Lines{
                             "StretchBlt img (1,2,5,5) (0,0,10,10) clip(0,0,100,100) ffffffff 1 fast",
                             "StretchBlt img (1,2,5,5) (0,0,10,10) clip(0,0,100,100) ffff0000 1 fast",
                             "StretchBlt img (4,5,5,5) (1,1,2,2) clip(0,0,100,100) ffff0000 1 fast",
                             "BltTrianglesTex img 7 1 clip(0,0,100,100) ffff0000 1 t1,2",
                             "BltMatrix img 1.5,2 m1,0,0,0,1,0 clip(0,0,100,100) ffff0000 1 (0,0,10,10)",
                         }));
}

TEST_F(GraphicsImages, RotationCentres) {
  Source odd("odd", 11, 11);
  const Rect part(1, 1, 5, 4);
  g.Translate(10, 0);
  // Half of 11 is 5 in the integer form and 5.5 in the float form; a part of 5 x 4 gives 2,2. The
  // centre is counted from the corner of the drawn part, so the translation by 10 moves the
  // position and not the centre.
  g.DrawImageRotated(&odd, 1, 2, 0.5);  // truncated half size
  g.DrawImageRotatedF(&odd, 1.5f, 2, 0.5);
  g.DrawImageRotated(&odd, 1, 2, 0.5, &part);
  g.DrawImageRotated(&odd, 1, 2, 0.5, 3, 4, &part);
  const std::string tail = " clip(0,0,100,100) ffffffff 0 angle 0.5 centre ";
  EXPECT_EQ(dest.Take(), (Lines{
                             "BltRotated odd 11,2 (0,0,11,11)" + tail + "5,5",
                             "BltRotated odd 11.5,2 (0,0,11,11)" + tail + "5.5,5.5",
                             "BltRotated odd 11,2 (1,1,5,4)" + tail + "2,2",
                             "BltRotated odd 11,2 (1,1,5,4)" + tail + "3,4",
                         }));
}

TEST_F(GraphicsImages, TransformsCentreTheImageOnTheirOrigin) {
  Transform translated;
  translated.Translate(0, 0);
  Transform rotated;
  rotated.Rotate(1);
  rotated.Translate(3, 4);
  Transform mirrored;
  mirrored.Scale(-1, 1);
  Transform scaled;
  scaled.Scale(2, 2);
  Transform mirroredTall;
  mirroredTall.Scale(-1, 2);
  Transform complex;
  complex.Scale(2, 2);
  complex.Rotate(1);
  ASSERT_TRUE(complex.mComplex);

  for (const Transform* t : {&translated, &rotated, &mirrored, &scaled, &mirroredTall, &complex}) {
    g.DrawImageTransform(&img, *t, 50, 50);
  }
  Lines lines = dest.Take();
  ASSERT_EQ(lines.size(), 6u);
  // Centring takes off half of 10, and the float forms add 0.5: 50 - 5 + 0.5 is 45.5, and with the
  // rotated transform's 3,4 it is 48.5,49.5. The mirror and stretch calls have no such half.
  EXPECT_EQ(lines[0], "BltF img 45.5,45.5 (0,0,10,10) clip(0,0,100,100) ffffffff 0");
  EXPECT_EQ(lines[1], "BltRotated img 48.5,49.5 (0,0,10,10) clip(0,0,100,100) ffffffff 0 angle 1 centre 5,5");
  EXPECT_EQ(lines[2], "BltMirror img 45,45 (0,0,10,10) ffffffff 0");
  EXPECT_EQ(lines[3], "StretchBlt img (40,40,20,20) (0,0,10,10) clip(0,0,100,100) ffffffff 0");
  // x is the right edge when the width is negative.
  EXPECT_EQ(lines[4], "StretchBltMirror img (55,40,-10,20) (0,0,10,10) clip(0,0,100,100) ffffffff 0");
  // rfind from position 0 tests for a prefix, which leaves the matrix numbers unchecked.
  EXPECT_EQ(lines[5].rfind("BltMatrix img 50,50 m", 0), 0u) << lines[5];

  g.DrawImageTransform(&img, translated, Rect(2, 2, 4, 6), 50, 50);
  EXPECT_EQ(dest.Take(), Lines{"BltF img 48.5,47.5 (2,2,4,6) clip(0,0,100,100) ffffffff 0"});
}

TEST_F(GraphicsImages, NineGridPlacesCornersOnceAndTilesTheRest) {
  Source grid("grid", 30, 30);
  g.Translate(5, 0);
  // Thirds of the 30 x 30 source make cells of 10. The target runs from x 5 to 50, so between the
  // corners at 5 and 40 there are 25 columns: tiles of 10, 10 and 5.
  g.DrawImageNineGrid(Rect(0, 0, 45, 30), &grid);
  auto blt = [](int x, int y, const char* src) {
    return "Blt grid " + std::to_string(x) + ',' + std::to_string(y) + ' ' + src + " ffffffff 0";
  };
  EXPECT_EQ(dest.Take(), (Lines{
                             // corners
                             blt(5, 0, "(0,0,10,10)"),
                             blt(40, 0, "(20,0,10,10)"),
                             blt(5, 20, "(0,20,10,10)"),
                             blt(40, 20, "(20,20,10,10)"),
                             // top and bottom, the last tile cut at the right corner
                             blt(15, 0, "(10,0,10,10)"),
                             blt(15, 20, "(10,20,10,10)"),
                             blt(25, 0, "(10,0,10,10)"),
                             blt(25, 20, "(10,20,10,10)"),
                             blt(35, 0, "(10,0,5,10)"),
                             blt(35, 20, "(10,20,5,10)"),
                             // left and right
                             blt(5, 10, "(0,10,10,10)"),
                             blt(40, 10, "(20,10,10,10)"),
                             // centre
                             blt(15, 10, "(10,10,10,10)"),
                             blt(25, 10, "(10,10,10,10)"),
                             blt(35, 10, "(10,10,5,10)"),
                         }));
  EXPECT_EQ(g.mClipRect, Rect(0, 0, 100, 100));  // the copies' clips stay theirs

  // A 2 x 2 source has empty corners and edges and a 2 x 2 middle.
  Source small("small", 2, 2);
  // A third of 2 is 0 in whole numbers, which leaves both columns and both rows to the middle.
  g.DrawImageNineGrid(Rect(0, 0, 2, 2), &small);
  EXPECT_EQ(dest.Take(), Lines{"Blt small 5,0 (0,0,2,2) ffffffff 0"});
  g.DrawImageNineGrid(Rect(0, 0, 0, 5), Rect(0, 0, 45, 30), &grid);
  EXPECT_EQ(dest.Take(), Lines{});
}

TEST_F(GraphicsImages, NullImagesDrawNothing) {
  // The cast selects the raw-pointer overload; a plain nullptr would also convert to
  // boost::shared_ptr.
  g.DrawImage(static_cast<Image*>(nullptr), 0, 0);
  g.DrawImage(boost::shared_ptr<Image>(), 0, 0, Rect(0, 0, 1, 1));
  g.DrawImageF(static_cast<Image*>(nullptr), 0, 0);
  g.DrawImageRotated(nullptr, 0, 0, 1.0);
  g.DrawImageTransform(nullptr, Transform(), 0, 0);
  g.DrawImageNineGrid(Rect(0, 0, 10, 10), nullptr);
  EXPECT_EQ(dest.Take(), Lines{});
}

}  // namespace
}  // namespace Lark
