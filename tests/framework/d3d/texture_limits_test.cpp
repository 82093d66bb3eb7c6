/*
 * Checks how image sizes turn into texture piece sizes. The limits are one shared object reached
 * by reference, so the fixture copies them before a test and puts them back after it, while Use
 * overwrites them in between.
 */
#include "framework/d3d/texture_limits.h"

#include <gtest/gtest.h>

namespace Lark {
namespace {

class TextureLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { mSaved = GetTextureLimits(); }
  void TearDown() override { GetTextureLimits() = mSaved; }

  static void Use(bool powerOfTwo, int maximum, int aspect) {
    TextureLimits& limits = GetTextureLimits();
    limits.mMinWidth = limits.mMinHeight = 2;
    limits.mMaxWidth = limits.mMaxHeight = maximum;
    limits.mMaxAspectRatio = aspect;
    limits.mPowerOfTwo = powerOfTwo;
  }

  TextureLimits mSaved;
};

TEST_F(TextureLimitsTest, PieceTablePadsOnlyWhenLittleIsWasted) {
  // 1000 wastes only 24 when padded to 1024; 800 would waste 224, so it is cut by 256, leaving a
  // last piece of 32.
  const std::pair<int, int> cases[] = {{800, 256},   {600, 64}, {640, 512}, {400, 128},
                                       {1000, 1024}, {60, 64},  {64, 64},   {1, 1}};
  for (const auto& [size, piece] : cases) EXPECT_EQ(PieceSizeOf(size), piece) << size;
}

TEST_F(TextureLimitsTest, PowerOfTwoSizesRespectTheAspectRatio) {
  Use(true, 2048, 8);
  int w = 800;
  int h = 600;
  ChoosePieceSize(w, h, false);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(256, 64));
  int rowWidth = 256;
  int rowHeight = 24;
  ChoosePieceSize(rowWidth, rowHeight, true);
  EXPECT_EQ(std::make_pair(rowWidth, rowHeight), std::make_pair(256, 32));
  // 256 / 4 = 64, so the tighter ratio doubles the height of 32 that was enough at 8.
  Use(true, 2048, 4);
  rowHeight = 24;
  ChoosePieceSize(rowWidth, rowHeight, true);
  EXPECT_EQ(std::make_pair(rowWidth, rowHeight), std::make_pair(256, 64));
}

TEST_F(TextureLimitsTest, WithoutPowerOfTwoAnImageIsOnePieceWithinTheAspect) {
  Use(false, 2048, 8);
  int w = 300;
  // 300 / 8 = 37.5, so a height of 20 is too flat and grows to 40.
  int h = 20;
  ChoosePieceSize(w, h, false);
  EXPECT_EQ(std::make_pair(w, h), std::make_pair(300, 40));
}

}  // namespace
}  // namespace Lark
