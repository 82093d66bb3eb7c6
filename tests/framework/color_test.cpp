#include "framework/color.h"

#include <gtest/gtest.h>

namespace Lark {
namespace {

TEST(Color, PackedFormAndDefaults) {
  EXPECT_EQ(Color(static_cast<int>(0x80FF0000u)), Color(255, 0, 0, 128));
  EXPECT_EQ(Color(255, 0, 0, 128).ToInt(), static_cast<int>(0x80FF0000u));
  // Components are not masked: red's overflow lands in the alpha byte.
  EXPECT_EQ(Color(256, 0, 0, 0).ToInt(), 0x01000000);
  EXPECT_EQ(Color(), Color(0, 0, 0, 255));
  EXPECT_EQ(Color(1, 2, 3), Color(1, 2, 3, 255));
  const int rgb[] = {4, 5, 6};
  EXPECT_EQ(Color(rgb), Color(4, 5, 6, 255));
  EXPECT_NE(Color::White, Color(255, 255, 255, 254));
}

}  // namespace
}  // namespace Lark
