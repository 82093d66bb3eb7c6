/*
 * Checks the placement arithmetic on plain rectangles, with no window or display. One test asks
 * whether a size fits a work area, the other where a wanted top left corner ends up once an 800 by
 * 600 window is pushed inside.
 */
#include "platform/window/window_placement.h"

#include <gtest/gtest.h>

namespace nurax::platform {
namespace {

TEST(WindowPlacement, AWindowFitsWhenNeitherSideIsLargerThanTheWorkArea) {
  const RECT work{0, 24, 1024, 768};  // 1024 x 744 below a panel
  EXPECT_TRUE(window_fits(work, 800, 600));
  EXPECT_TRUE(window_fits(work, 1024, 744));
  EXPECT_FALSE(window_fits(work, 1025, 600));
  EXPECT_FALSE(window_fits(work, 800, 745));
  EXPECT_FALSE(window_fits({0, 0, 640, 480}, 800, 600));
  EXPECT_FALSE(window_fits({}, 1, 1));
}

TEST(WindowPlacement, ARememberedPlaceIsKeptInsideTheWorkArea) {
  struct Case {
    const char* what;
    RECT work;
    POINT wanted;
    POINT expected;
  };
  const RECT small{0, 0, 1024, 768};
  // The margin is 4 pixels, or half the spare room when that is smaller: 804 - 800 leaves 4, so 2
  // a side. In the small area x therefore stays within 4 to 220 and y within 4 to 164. The extreme
  // values catch overflow from adding the window size to the wanted corner.
  const Case cases[] = {
      {"inside: kept", small, {100, 150}, {100, 150}},
      {"the centre of a larger screen's", {0, 0, 1920, 1080}, {240, 212}, {240, 212}},
      {"right of the screen", small, {3000, 100}, {1024 - 4 - 800, 100}},
      {"below the screen", small, {100, 2000}, {100, 768 - 4 - 600}},
      {"left of and above the screen", small, {-900, -700}, {4, 4}},
      {"on the edge: the margin", small, {0, 0}, {4, 4}},
      {"a second screen's left of the first", {1920, 0, 3200, 1024}, {-1000, 300}, {1924, 300}},
      {"below a panel", {0, 40, 1280, 1024}, {300, 10}, {300, 44}},
      {"room for 2 pixels of margin", {0, 0, 804, 604}, {900, -5}, {2, 2}},
      {"no room for a margin", {10, 20, 810, 620}, {0, 900}, {10, 20}},
      {"far ends of the int range", small, {-2147483647 - 1, 2147483647}, {4, 768 - 4 - 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_inside(c.work, 800, 600, c.wanted), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace nurax::platform
