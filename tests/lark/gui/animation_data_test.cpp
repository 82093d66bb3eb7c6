#include "lark/gui/animation_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

using Size = math::Dimensions2<std::int32_t>;

std::vector<AnimationFrame> frames_of(const AnimationData& data) {
  std::vector<AnimationFrame> frames;
  for (unsigned i = 0; i < data.frame_count(); ++i) frames.push_back(data.frame(i));
  return frames;
}

TEST(AnimationRegularData, CutsTheGridColumnByColumn) {
  struct Case {
    Size size;
    Size cells;
    Size box;
    std::vector<AnimationFrame> frames;  // offset x, offset y, left, top, right, bottom
  };
  const Case cases[] = {
      {{256, 64},
       {4, 1},
       {64, 64},
       {{0, 0, 0, 0, 64, 64}, {0, 0, 64, 0, 128, 64}, {0, 0, 128, 0, 192, 64}, {0, 0, 192, 0, 256, 64}}},
      {{100, 100},
       {2, 2},
       {50, 50},
       {{0, 0, 0, 0, 50, 50}, {0, 0, 0, 50, 50, 100}, {0, 0, 50, 0, 100, 50}, {0, 0, 50, 50, 100, 100}}},
      // Pixels past the last whole cell are not used.
      {{100, 10}, {3, 1}, {33, 10}, {{0, 0, 0, 0, 33, 10}, {0, 0, 33, 0, 66, 10}, {0, 0, 66, 0, 99, 10}}},
      // No columns or rows count as one cell.
      {{40, 30}, {0, 0}, {40, 30}, {{0, 0, 0, 0, 40, 30}}},
      {{40, 30}, {-2, 1}, {40, 30}, {{0, 0, 0, 0, 40, 30}}},
  };
  for (const Case& c : cases) {
    const AnimationRegularData data(c.size, c.cells);
    EXPECT_EQ(data.frame_size(), c.box) << c.size.width << "x" << c.size.height;
    EXPECT_EQ(frames_of(data), c.frames) << c.size.width << "x" << c.size.height;
  }
}

TEST(AnimationRegularData, IndexPastTheTableGivesZeros) {
  const AnimationRegularData data(Size{10, 10}, Size{1, 1});
  EXPECT_EQ(data.frame(1), AnimationFrame{});
  EXPECT_EQ(data.frame(UINT_MAX), AnimationFrame{});
}

TEST(AnimationDataPath, ReplacesTheExtension) {
  EXPECT_EQ(animation_data_path("x/explosion.png"), "x/explosion_anim.dat");
  EXPECT_EQ(animation_data_path("data/Gui/Sprites/fire.png"), "data/Gui/Sprites/fire_anim.dat");
  EXPECT_EQ(animation_data_path("a.b\\fire"), "a.b\\fire_anim.dat");
}

// The bytes of a table file, built by hand.
class AnimDatFile {
 public:
  AnimDatFile& header() {
    bytes_ += "nurax::io::Stream";
    return u32(2);
  }
  AnimDatFile& byte(std::uint8_t value) {
    bytes_ += static_cast<char>(value);
    return *this;
  }
  AnimDatFile& u32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes_ += static_cast<char>((value >> shift) & 0xFF);
    return *this;
  }
  AnimDatFile& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
  // left, top, right, bottom, offset x, offset y: the file's order.
  AnimDatFile& record(const AnimationFrame& f) {
    return byte(0).i32(f.left).i32(f.top).i32(f.right).i32(f.bottom).i32(f.offset_x).i32(f.offset_y);
  }
  std::string bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class AnimationOptimizedDataTest : public ::testing::Test {
 protected:
  bool Load(const std::string& bytes) {
    dir.write("t_anim.dat", bytes);
    return data.load(dir / "t_anim.dat");
  }

  const test::TempDir dir;
  AnimationOptimizedData data;
  const AnimationFrame first{1, 2, 10, 20, 30, 40};
  const AnimationFrame second{-3, 0, 0, 0, 5, 6};
};

TEST_F(AnimationOptimizedDataTest, SavedTableLoadsTheSame) {
  AnimationOptimizedData saved;
  saved.add_frame(first);
  saved.add_frame(second);
  saved.set_frame_size(64, 48);
  ASSERT_TRUE(saved.save(dir / "sub/t_anim.dat"));
  ASSERT_TRUE(data.load(dir / "sub/t_anim.dat"));
  EXPECT_EQ(frames_of(data), frames_of(saved));
  EXPECT_EQ(data.frame_size(), (Size{64, 48}));
}

TEST_F(AnimationOptimizedDataTest, ReadsTheFileLayout) {
  // The record stores the rectangle before the offset.
  ASSERT_TRUE(Load(AnimDatFile().header().byte(0).u32(1).record(first).i32(7).i32(8).bytes()));
  EXPECT_EQ(frames_of(data), std::vector<AnimationFrame>{first});
  EXPECT_EQ(data.frame_size(), (Size{7, 8}));

  // The escaped count, and a body without the stream header.
  ASSERT_TRUE(Load(AnimDatFile().byte(0).u32(0xFFFFFFFE).u32(2).record(first).record(second).i32(1).i32(2).bytes()));
  EXPECT_EQ(frames_of(data), (std::vector<AnimationFrame>{first, second}));

  // No frames: the box still counts, and frame 0 is zeros.
  ASSERT_TRUE(Load(AnimDatFile().header().byte(0).u32(0).i32(9).i32(9).bytes()));
  EXPECT_EQ(data.frame_count(), 0u);
  EXPECT_EQ(data.frame_size(), (Size{9, 9}));
  EXPECT_EQ(data.frame(0), AnimationFrame{});
}

TEST_F(AnimationOptimizedDataTest, RefusesFilesThatDoNotHoldTheirTable) {
  const std::string cases[] = {
      // Ends inside the last record, or before the box.
      AnimDatFile().header().byte(0).u32(2).record(first).byte(0).i32(1).bytes(),
      AnimDatFile().header().byte(0).u32(1).record(first).i32(7).bytes(),
      // A count the bytes cannot hold, or above the maximum.
      AnimDatFile().header().byte(0).u32(0xFFFFFFF0).record(first).i32(1).i32(1).bytes(),
      AnimDatFile().header().byte(0).u32(0xFFFFFFFE).u32(AnimationOptimizedData::max_frames + 1).i32(1).i32(1).bytes(),
      // Nothing after the header.
      AnimDatFile().header().bytes(),
      std::string(),
  };
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(Load(bytes)) << bytes.size();
    EXPECT_EQ(data.frame_count(), 0u);
  }
  EXPECT_FALSE(data.load(dir / "missing_anim.dat"));
}

TEST(ClipFrame, KeepsTheDrawnPixelsInsideTheImageAndInPlace) {
  struct Case {
    AnimationFrame frame;
    AnimationFrame clipped;
  };
  const Case cases[] = {
      {{1, 2, 10, 10, 20, 14}, {1, 2, 10, 10, 20, 14}},
      // Cut at the left and top: the offset moves by what was cut.
      {{0, 0, -5, -3, 20, 12}, {5, 3, 0, 0, 20, 12}},
      // Cut at the right and bottom of the 32 x 16 image.
      {{4, 4, 20, 10, 50, 40}, {4, 4, 20, 10, 32, 16}},
      // Wholly outside, or turned inside out: nothing is drawn.
      {{0, 0, 40, 0, 60, 10}, {0, 0, 32, 0, 32, 10}},
      {{0, 0, 20, 10, 5, 2}, {0, 0, 20, 10, 20, 10}},
      // Extreme values do not overflow the offset.
      {{INT_MAX, 0, INT_MIN, 0, 4, 4}, {INT_MAX, 0, 0, 0, 4, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(clip_frame(c.frame, 32, 16), c.clipped) << c.frame.left << "," << c.frame.top;
}

}  // namespace
}  // namespace nurax::lark
