#include "platform/window/picture_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nurax::platform {
namespace {

struct FitCase {
  int area_width;
  int area_height;
  RECT placement;
};

TEST(PictureFit, ScalesByTheLargestFactorThatFitsAndCentres) {
  const FitCase cases[] = {
      {800, 600, {0, 0, 800, 600}},        // the picture's own size
      {1920, 1080, {240, 0, 1680, 1080}},  // wide: bars left and right
      {1280, 1024, {0, 32, 1280, 992}},    // nearly its shape: bars above and below
      {1600, 1200, {0, 0, 1600, 1200}},    // the same shape, larger
      {640, 400, {53, 0, 586, 400}},       // smaller, rounded to whole pixels
      {801, 600, {0, 0, 800, 600}},        // one column over: the picture stays 1:1
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.area_width) + "x" + std::to_string(c.area_height));
    const PictureFit fit(800, 600, c.area_width, c.area_height);
    const RECT& placed = fit.placement();
    EXPECT_EQ(placed.left, c.placement.left);
    EXPECT_EQ(placed.top, c.placement.top);
    EXPECT_EQ(placed.right, c.placement.right);
    EXPECT_EQ(placed.bottom, c.placement.bottom);
    // The shape is kept to the pixel.
    EXPECT_LE(std::abs((placed.right - placed.left) * 3 - (placed.bottom - placed.top) * 4), 4);
  }
  EXPECT_TRUE(PictureFit(800, 600, 800, 600).is_identity());
  EXPECT_FALSE(PictureFit(800, 600, 1920, 1080).is_identity());
}

TEST(PictureFit, MapsPointsBothWaysAndBarsLieOutside) {
  const PictureFit fit(800, 600, 1920, 1080);  // 1.8 times, from x 240
  EXPECT_EQ(fit.to_area({0, 0}), (POINT{240, 0}));
  EXPECT_EQ(fit.to_area({400, 300}), (POINT{960, 540}));
  EXPECT_EQ(fit.to_picture({960, 540}), (POINT{400, 300}));
  EXPECT_EQ(fit.to_picture({240, 0}), (POINT{0, 0}));
  EXPECT_EQ(fit.to_picture({1679, 1079}), (POINT{799, 599}));
  // The first area pixel of every picture pixel maps back to it.
  for (const POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{123, 456}, POINT{799, 599}}) {
    EXPECT_EQ(fit.to_picture(fit.to_area(p)), p);
  }
  // A click on a bar is not on the picture.
  for (const POINT bar : {POINT{0, 540}, POINT{239, 0}, POINT{1680, 540}, POINT{1919, 1079}}) {
    EXPECT_FALSE(fit.to_picture(bar).has_value()) << bar.x << ", " << bar.y;
  }
  const PictureFit tall(800, 600, 1280, 1024);
  EXPECT_FALSE(tall.to_picture({640, 31}).has_value());
  EXPECT_EQ(tall.to_picture({640, 32}), (POINT{400, 0}));
  EXPECT_FALSE(tall.to_picture({640, 992}).has_value());
}

TEST(PictureFit, EmptySizesShowNothing) {
  for (const PictureFit& fit : {PictureFit(), PictureFit(0, 600, 800, 600), PictureFit(800, 600, 1920, 0)}) {
    EXPECT_EQ(fit.placement().right - fit.placement().left, 0);
    EXPECT_FALSE(fit.to_picture({0, 0}).has_value());
    EXPECT_FALSE(fit.is_identity());
  }
}

}  // namespace
}  // namespace nurax::platform
