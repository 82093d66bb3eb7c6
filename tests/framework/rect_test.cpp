/*
 * Pins the edge rule of Intersection for int and double rectangles: a shared edge yields a
 * zero-width rectangle at that edge, a real gap yields zeros throughout.
 */
#include "framework/rect.h"

#include <gtest/gtest.h>

namespace Lark {
namespace {

TEST(Rect, IntersectionCountsTouchingAsOverlap) {
  const Rect a(0, 0, 10, 10);
  EXPECT_EQ(a.Intersection(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5));
  EXPECT_EQ(a.Intersection(Rect(11, 0, 5, 5)), Rect(0, 0, 0, 0));
  EXPECT_EQ(a.Intersection(Rect(-5, 3, 8, 20)), Rect(0, 3, 3, 7));
  EXPECT_EQ(RectD(0, 0, 1, 1).Intersection(RectD(0.5, 0.25, 1, 1)), RectD(0.5, 0.25, 0.5, 0.75));
  EXPECT_EQ(RectD(0, 0, 1, 1).Intersection(RectD(0, 1.5, 1, 1)), RectD());
}

}  // namespace
}  // namespace Lark
