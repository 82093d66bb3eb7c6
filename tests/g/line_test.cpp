// Lines: dash patterns along an axis, straight lines between float points,
// and clipping to the clip area.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "g/image_context.h"
#include "g/op_line_std.h"
#include "g/palette.h"
#include "g/pixel_types.h"
#include "g/resample_fixtures.h"

namespace nurax::g {
namespace {

using test::make_image;
using test::read_raw;
using test::snapshot;

// A raw pixel value that fits in one byte, so read_raw returns it unchanged at each pixel width
// and it differs from the zeroed background.
constexpr std::uint32_t ink = 0x11;
// A dash pattern with its 32 bits set, which inks each pixel of the line.
constexpr std::uint32_t solid = 0xFFFFFFFF;

// Narrows the operation to a clip area when one is given. Otherwise op.target is left as the
// factory made it, and the tests then expect the line to be limited by the image alone.
void apply_line(Image& image, Op& op, const Rect* target) {
  if (target) op.target = *target;
  image.apply(op);
}

// The image's own context makes the operation, so it matches the image's format. The destination
// has to be set before apply runs. The length is signed and counts steps, so a length of 39 covers
// 40 pixels.
void h_line(Image& image, std::int32_t x, std::int32_t y, std::int32_t length, std::uint32_t pattern,
            const Rect* target = nullptr) {
  const OpPtr<UOpHLineStd> op = image.context().new_h_line(ink, x, y, length, pattern);
  op->destination = &image;
  apply_line(image, *op, target);
}

void v_line(Image& image, std::int32_t x, std::int32_t y, std::int32_t length, std::uint32_t pattern,
            const Rect* target = nullptr) {
  const OpPtr<UOpVLineStd> op = image.context().new_v_line(ink, x, y, length, pattern);
  op->destination = &image;
  apply_line(image, *op, target);
}

// Takes float end points instead of a start and a length, and has no dash pattern. Both ends
// belong to the line.
void line(Image& image, float x0, float y0, float x1, float y1, const Rect* target = nullptr) {
  const OpPtr<UOpLineStd> op = image.context().new_line(ink, x0, y0, x1, y1, 0);
  op->destination = &image;
  apply_line(image, *op, target);
}

// The inked coordinates along one row or column.
std::vector<int> inked_in_row(ImageRow& image, std::int32_t y) {
  std::vector<int> xs;
  for (std::int32_t x = 0; x < image.width(); ++x) {
    if (read_raw(image, x, y) == ink) xs.push_back(x);
  }
  return xs;
}

std::vector<int> inked_in_column(ImageRow& image, std::int32_t x) {
  std::vector<int> ys;
  for (std::int32_t y = 0; y < image.height(); ++y) {
    if (read_raw(image, x, y) == ink) ys.push_back(y);
  }
  return ys;
}

// The row inked in each column, -1 for none; the test lines ink one each.
std::vector<int> row_per_column(ImageRow& image) {
  // Reports the topmost inked row, and the check on the count below keeps a second pixel in the
  // same column from going unnoticed.
  std::vector<int> rows;
  for (std::int32_t x = 0; x < image.width(); ++x) {
    const std::vector<int> ys = inked_in_column(image, x);
    rows.push_back(ys.empty() ? -1 : ys.front());
    EXPECT_LE(ys.size(), 1u) << "column " << x;
  }
  return rows;
}

// The pattern bit is the signed distance from the start, modulo 32. Pattern 15 has bits 0 to 3
// set, so from 10 it inks distances 0 to 3 (10 to 13) and 32 to 35 (42 to 45). Going backwards
// from 49, distance 0 inks 49 and distances -32 to -29 wrap to bits 0 to 3, which are pixels 17 to
// 20. Pixel 48 is distance -1, bit 31, and stays blank.
TEST(DashLine, PatternBitsByDistanceFromTheStart) {
  const std::vector<int> dashes{10, 11, 12, 13, 42, 43, 44, 45};
  const std::vector<int> backwards{17, 18, 19, 20, 49};
  auto image = make_image(64, 64, Rgb565::id);
  h_line(*image, 10, 5, 39, 15);
  EXPECT_EQ(inked_in_row(*image, 5), dashes);
  h_line(*image, 49, 6, -39, 15);
  EXPECT_EQ(inked_in_row(*image, 6), backwards);
  v_line(*image, 7, 10, 39, 15);
  EXPECT_EQ(inked_in_column(*image, 7), dashes);
  v_line(*image, 8, 49, -39, 15);
  EXPECT_EQ(inked_in_column(*image, 8), backwards);
  // Length 0 is one pixel; pattern 0 draws nothing.
  h_line(*image, 30, 30, 0, 1);
  EXPECT_EQ(inked_in_row(*image, 30), (std::vector<int>{30}));
  // Length 63 spans the full row of 64 pixels, so an empty row can only be due to the pattern.
  h_line(*image, 0, 31, 63, 0);
  EXPECT_TRUE(inked_in_row(*image, 31).empty());
}

TEST(DashLine, ClippedToTheClipArea) {
  auto image = make_image(20, 60, Rgba8888::id);
  const Rect target{2, 3, 10, 50};
  // From above to below, in the clip area's last column.
  v_line(*image, 9, -10, 110, solid, &target);
  std::vector<int> rows;
  for (int y = 3; y < 50; ++y) rows.push_back(y);
  EXPECT_EQ(inked_in_column(*image, 9), rows);
  // Starting left of it: the first pixel drawn takes the bit of its column.
  image = make_image(20, 60, Rgba8888::id);
  // The start at -1 still counts for the pattern. Column 2 is distance 3, and bit 3 of 0b1010 is
  // set. Bit 1 would ink column 0, left of the clip area, and the next repeat begins beyond the
  // line's end. If clipping restarted the pattern at column 2, bit 0 would leave it blank and
  // column 3 would be inked instead.
  h_line(*image, -1, 4, 30, 0b1010, &target);
  EXPECT_EQ(inked_in_row(*image, 4), (std::vector<int>{2}));
  // Rows and columns outside draw nothing.
  h_line(*image, 0, 2, 19, solid, &target);
  v_line(*image, 10, 0, 59, solid, &target);
  EXPECT_TRUE(inked_in_row(*image, 2).empty());
  EXPECT_TRUE(inked_in_column(*image, 10).empty());
}

TEST(DashLine, WritesTheColourAtThePixelWidth) {
  auto rgb = make_image(3, 1, Rgb888::id, 0xEE);
  const OpPtr<UOpHLineStd> op = rgb->context().new_h_line(0xAA332211, 0, 0, 1, solid);
  op->destination = rgb.get();
  rgb->apply(*op);
  // Low byte first, 0xAA332211 gives 11 22 33, and the top byte is dropped. The third pixel keeps
  // its 0xEE filler, which would expose a four-byte write running past the second pixel.
  EXPECT_EQ(snapshot(*rgb), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x11, 0x22, 0x33, 0xEE, 0xEE, 0xEE}));
  auto x8888 = make_image(1, 2, Rgbx8888::id);
  const OpPtr<UOpVLineStd> vertical = x8888->context().new_v_line(0xAA332211, 0, 0, 1, solid);
  vertical->destination = x8888.get();
  x8888->apply(*vertical);
  // At four bytes the ignored top byte is written along with the colour.
  EXPECT_EQ(read_raw(*x8888, 0, 1), 0xAA332211u);
}

TEST(StraightLine, OnePixelPerStepAlongTheMajorAxis) {
  struct Case {
    const char* what;
    float x0, y0, x1, y1;
    std::vector<int> rows;  // per column of a 12-pixel-wide image
  };
  // The first case rises 2 rows over 8 columns, 0.25 a step: column 5 is at 3.75 and stays in row
  // 3, column 6 reaches row 4. In the second, column 3 is at 0.75 and still floors to row 0.
  const Case cases[] = {
      {"stepping along x", 2, 3, 10, 5, {-1, -1, 3, 3, 3, 3, 4, 4, 4, 4, 5, -1}},
      {"the floor of y, not the nearest row", 0, 0, 4, 1, {0, 0, 0, 0, 1, -1, -1, -1, -1, -1, -1, -1}},
      {"one point", 5, 6, 5, 6, {-1, -1, -1, -1, -1, 6, -1, -1, -1, -1, -1, -1}},
      {"clipped at the left and right", -5, 2, 20, 2, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Swapping the ends must ink the same pixels, so rounding can't depend on the direction of
    // drawing.
    for (const bool reversed : {false, true}) {
      auto image = make_image(12, 12, Rgb565::id);
      if (reversed) {
        line(*image, c.x1, c.y1, c.x0, c.y0);
      } else {
        line(*image, c.x0, c.y0, c.x1, c.y1);
      }
      EXPECT_EQ(row_per_column(*image), c.rows) << (reversed ? "reversed" : "");
    }
  }

  // Steep: one pixel in each row.
  auto image = make_image(12, 12, Rgb565::id);
  // With 3 columns against 9 rows the line steps along y, so some columns hold several pixels and
  // the check goes row by row.
  line(*image, 0, 0, 3, 9);
  for (int y = 0; y <= 9; ++y) EXPECT_EQ(inked_in_row(*image, y).size(), 1u) << y;
  EXPECT_TRUE(inked_in_row(*image, 10).empty());
}

TEST(StraightLine, ClippedToTheClipArea) {
  auto image = make_image(20, 60, Rgb565::id);
  const Rect target{0, 0, 10, 50};
  line(*image, 9, -10, 9, 100, &target);
  std::vector<int> rows;
  for (int y = 0; y < 50; ++y) rows.push_back(y);
  EXPECT_EQ(inked_in_column(*image, 9), rows);

  // Outside: nothing drawn, nothing locked.
  auto counted = make_image<test::CountingImage>(20, 20, Rgb565::id);
  line(*counted, -5, -5, -1, 30);
  line(*counted, 25, 0, 30, 19);
  // A line that misses the image has to be rejected before the destination is locked, which
  // matters for kinds whose locking does work.
  EXPECT_EQ(counted->locks, 0);
  // 20 x 20 pixels of two bytes make 800 bytes.
  EXPECT_EQ(snapshot(*counted), std::vector<std::uint8_t>(800, 0));
}

TEST(StraightLine, StaysInTheClipAreaAndIsTheSameEitherWay) {
  // Fractional ends step one past the far end, and steep short segments
  // run far across; whatever falls outside the clip area is dropped.
  const Rect target{3, 2, 9, 8};
  // A fixed seed makes runs repeatable with one standard library. The distribution's algorithm is
  // left to the implementation, so another library may draw different lines; the checks hold for
  // whichever lines come up.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(-4.0f, 16.0f);
  for (int i = 0; i < 500; ++i) {
    auto image = make_image(12, 12, Rgb565::id);
    const float x0 = coordinate(random), y0 = coordinate(random);
    // Each fifth line is almost vertical, with a tiny but nonzero x extent, where a slope of y
    // over x becomes huge.
    const float x1 = i % 5 == 0 ? x0 + 0.001f : coordinate(random), y1 = coordinate(random);
    line(*image, x0, y0, x1, y1, &target);
    auto reversed = make_image(12, 12, Rgb565::id);
    line(*reversed, x1, y1, x0, y0, &target);
    // An ASSERT stops at the first differing line, and the message gives its end points for
    // replaying it.
    ASSERT_EQ(snapshot(*image), snapshot(*reversed)) << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
    for (std::int32_t y = 0; y < 12; ++y) {
      for (std::int32_t x = 0; x < 12; ++x) {
        const bool inside = x >= target.left && x < target.right && y >= target.top && y < target.bottom;
        if (!inside) {
          ASSERT_EQ(read_raw(*image, x, y), 0u)
              << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ") at " << x << ", " << y;
        }
      }
    }
  }
}

TEST(Lines, FailForIndexImagesAndFormatsWithoutChannels) {
  const std::uint32_t entries[] = {0};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 1, entries);
  // An index image fails with or without a palette, since a colour can't be written as an index.
  // The other two formats have no colour channels.
  for (const PelFmt& format :
       {PelFmt(pel_fmt_index8, &palette), PelFmt(pel_fmt_index8), PelFmt(pel_fmt_word32), PelFmt(pel_fmt_bytes16)}) {
    SCOPED_TRACE(format.id());
    auto image = make_image(4, 4, format);
    test::expect_not_implemented([&] { h_line(*image, 0, 0, 3, solid); });
    test::expect_not_implemented([&] { v_line(*image, 0, 0, 3, solid); });
    test::expect_not_implemented([&] { line(*image, 0, 0, 3, 3); });
    // The failure must come before the first write: the 4 x 4 pixels are still zero.
    EXPECT_EQ(snapshot(*image),
              std::vector<std::uint8_t>(static_cast<std::size_t>(16 * bytes_per_pixel(format.id())), 0));
  }
}

}  // namespace
}  // namespace nurax::g
