// Copies: clipping, dispatch by format, palettes, indexes and locking.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "g/image_context.h"
#include "g/image_fixtures.h"
#include "g/op_assign_std.h"
#include "g/palette.h"
#include "g/pixel_types.h"

namespace nurax::g {
namespace {

using test::CountingImage;
using test::make_image;
using test::read_raw;
using test::snapshot;
using test::write_raw;

// A source whose every pixel tells where it is: 1 + x + 256 * y.
std::unique_ptr<ImageRow> numbered(std::int32_t width, std::int32_t height) {
  // Numbering starts at 1, so 0 can stand for a destination pixel that was not written. Values are
  // distinct while the width is at most 256; pixel (2, 1), for example, holds 259.
  auto image = make_image(width, height, Rgba8888::id);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) write_raw(*image, x, y, static_cast<std::uint32_t>(1 + x + 256 * y));
  }
  return image;
}

// Expects destination pixel (x, y) to hold source pixel (x - dx, y - dy)
// inside `copied` and 0 elsewhere.
void expect_copied(ImageRow& destination, const Rect& copied, std::int32_t dx, std::int32_t dy) {
  // The destination must start out as zeros. A failed ASSERT_EQ leaves only this helper, so the
  // calling test goes on.
  for (std::int32_t y = 0; y < destination.height(); ++y) {
    for (std::int32_t x = 0; x < destination.width(); ++x) {
      const bool inside = x >= copied.left && x < copied.right && y >= copied.top && y < copied.bottom;
      // (dx, dy) is where source pixel (0, 0) falls in the destination, even if that pixel is not
      // copied or lies outside. With dx = dy = 2, destination (3, 4) must hold source (1, 2),
      // which is 1 + 1 + 256 * 2 = 514.
      const std::uint32_t expected = inside ? static_cast<std::uint32_t>(1 + (x - dx) + 256 * (y - dy)) : 0;
      ASSERT_EQ(read_raw(destination, x, y), expected) << "at " << x << ", " << y;
    }
  }
}

TEST(Assign, ClipRectOfTheDestination) {
  auto source = numbered(30, 30);
  {
    auto destination = make_image(40, 40, Rgba8888::id);
    destination->set_clipping(true);
    destination->set_clip_rect(Rect{10, 10, 20, 20});
    destination->assign(0, 0, *source);
    // Clipping cuts the picture without moving it: destination (10, 10) holds source (10, 10), not
    // source (0, 0).
    expect_copied(*destination, Rect{10, 10, 20, 20}, 0, 0);
  }
  {
    auto destination = make_image(100, 100, Rgba8888::id);
    destination->set_clipping(true);
    destination->set_clip_rect(Rect{10, 0, 100, 100});
    destination->assign(0, 0, *source);
    // The clip rectangle runs to 100, but the source ends at 30, so the copy covers just their
    // overlap.
    expect_copied(*destination, Rect{10, 0, 30, 30}, 0, 0);
  }
}

TEST(Assign, SourceRectAndPosition) {
  auto source = numbered(6, 5);
  auto destination = make_image(8, 8, Rgba8888::id);
  // Right and bottom are exclusive, so this is a 3 x 3 area. Its corner (1, 2) goes to (3, 4), an
  // offset of 2 in both directions.
  const Rect rect{1, 2, 4, 5};
  destination->assign(3, 4, *source, &rect);
  expect_copied(*destination, Rect{3, 4, 6, 7}, 2, 2);
}

TEST(Assign, StaysInsideBothImagesWhateverThePosition) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  const std::int32_t small = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* what;
    std::int32_t x, y;
    Rect source_rect;
    Rect copied;  // in the destination
    std::int32_t dx, dy;
  };
  // When the source rectangle starts outside the source, the offset still counts from its corner:
  // with corner (-1, -2) placed at (0, 0), source (0, 0) falls on (1, 2). In the last row the
  // rectangle's width does not fit in an int32, yet position and corner cancel out and the offset
  // is 0.
  const Case cases[] = {
      {"above and left", -2, -1, {0, 0, 4, 4}, {0, 0, 2, 3}, -2, -1},
      {"below and right", 3, 2, {0, 0, 4, 4}, {3, 2, 5, 4}, 3, 2},
      {"source rect beyond the source", 0, 0, {-1, -2, 9, 9}, {1, 2, 5, 4}, 1, 2},
      {"far away", 1000, 1000, {0, 0, 4, 4}, {}, 0, 0},
      {"at the ends of int32", big, small, {0, 0, 4, 4}, {}, 0, 0},
      {"huge source rect", small, small, {small, small, big, big}, {0, 0, 4, 4}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = numbered(4, 4);
    // One column wider than the source, so a row that ran on past the source's right edge would
    // show in the fifth column.
    auto destination = make_image(5, 4, Rgba8888::id);
    destination->assign(c.x, c.y, *source, &c.source_rect);
    expect_copied(*destination, c.copied, c.dx, c.dy);
  }
}

TEST(Assign, PalettedSourceThroughItsPalette) {
  const std::uint32_t entries[] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 3, entries);
  auto source = make_image(3, 1, PelFmt(pel_fmt_index8, &palette));
  source->bits()[0] = 0;
  source->bits()[1] = 1;
  source->bits()[2] = 2;
  // For an index image the key is compared with the index, not with the colour behind it.
  source->set_color_key(1);

  auto as565 = make_image(3, 1, Rgb565::id, 0xAB);
  as565->assign(0, 0, *source);
  EXPECT_EQ(read_raw(*as565, 0, 0), 0xF800u);
  EXPECT_EQ(read_raw(*as565, 1, 0), 0xABABu);  // key index left out
  EXPECT_EQ(read_raw(*as565, 2, 0), 0x001Fu);

  // Another format rebuilds the converted entries; the first comes back.
  auto as8888 = make_image(3, 1, Rgba8888::id);
  as8888->assign(0, 0, *source);
  // The Rgbx8888 entry has no alpha of its own, so the converted blue gets alpha 255.
  EXPECT_EQ(read_raw(*as8888, 2, 0), 0xFF0000FFu);
  // Cleared first, because the pixel already holds the expected value from the earlier copy.
  as565->fill(0);
  as565->assign(0, 0, *source);
  EXPECT_EQ(read_raw(*as565, 2, 0), 0x001Fu);

  // An index past the palette's entries reads as 0 and stays in bounds.
  source->bits()[0] = 255;
  as8888->assign(0, 0, *source);
  // Alpha is 0 as well, unlike a converted entry. The pixel held opaque red before, so the 0 must
  // really have been written.
  EXPECT_EQ(read_raw(*as8888, 0, 0), 0u);
}

TEST(Assign, IndexesCopyUnchangedBetweenIndexImages) {
  // The three source entries are the same red, and the destination palette has a single blue
  // entry. A copy that went through colours could not produce 0, 1, 2, and indexes past the
  // destination's palette must still be copied.
  const std::uint32_t red[] = {0xFF0000, 0xFF0000, 0xFF0000};
  const std::uint32_t blue[] = {0x0000FF};
  Palette source_palette, destination_palette;
  source_palette.set_entries(Rgbx8888::id, 3, red);
  destination_palette.set_entries(Rgbx8888::id, 1, blue);
  const PelFmt sources[] = {PelFmt(pel_fmt_index8, &source_palette), PelFmt(pel_fmt_index8)};
  const PelFmt destinations[] = {PelFmt(pel_fmt_index8, &destination_palette), PelFmt(pel_fmt_index8)};
  for (const PelFmt& source_format : sources) {
    for (const PelFmt& destination_format : destinations) {
      auto source = make_image(3, 1, source_format);
      for (std::uint8_t i = 0; i < 3; ++i) source->bits()[i] = i;
      auto destination = make_image(3, 1, destination_format, 9);
      destination->assign(0, 0, *source);
      EXPECT_EQ(snapshot(*destination), (std::vector<std::uint8_t>{0, 1, 2}));

      source->set_color_key(1);
      auto keyed = make_image(3, 1, destination_format, 9);
      keyed->assign(0, 0, *source);
      // The 9 is the destination's fill, left where the key index 1 was skipped.
      EXPECT_EQ(snapshot(*keyed), (std::vector<std::uint8_t>{0, 9, 2}));
    }
  }
}

TEST(Assign, PairsWithoutARoutine) {
  // `fails` separates pairs that raise the not-implemented error from pairs that quietly do
  // nothing. Either way the destination must keep its bytes.
  struct Case {
    const char* what;
    PelFmtId destination, source;
    bool fails;
  };
  const Case cases[] = {
      {"colours are never turned into indexes", pel_fmt_index8, Rgb888::id, false},
      {"16-bit word source", Rgb565::id, pel_fmt_word16, true},
      {"32-bit word source", Rgba8888::id, pel_fmt_word32, true},
      {"two-byte source", Rgb565::id, pel_fmt_bytes16, true},
      {"index source without a palette", Rgb888::id, pel_fmt_index8, true},
      {"into a two-byte image", pel_fmt_bytes16, pel_fmt_bytes16, false},
      {"into a 16-bit word image", pel_fmt_word16, Rgb565::id, false},
      {"into a 32-bit word image", pel_fmt_word32, Rgba8888::id, false},
      {"into an image without format", pel_fmt_none, Rgba8888::id, false},
      {"from an image without format", Rgba8888::id, pel_fmt_none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = make_image(3, 2, c.source, 0x11);
    auto destination = make_image(3, 2, c.destination, 0x5A);
    const auto before = snapshot(*destination);
    if (c.fails) {
      test::expect_not_implemented([&] { destination->assign(0, 0, *source); });
    } else {
      destination->assign(0, 0, *source);
    }
    EXPECT_EQ(snapshot(*destination), before);
  }
}

TEST(Assign, LocksBothImagesOnceAndReleasesThem) {
  auto source = make_image<CountingImage>(4, 3, Rgb565::id, 0x22);
  auto destination = make_image<CountingImage>(4, 3, Rgb888::id, 0x5A);
  // The fill makes each source pixel 0x2222, so nothing is written, yet both images must still be
  // locked and unlocked exactly once.
  source->set_color_key(0x2222);  // every pixel is key
  destination->assign(0, 0, *source);
  EXPECT_EQ(snapshot(*destination), std::vector<std::uint8_t>(36, 0x5A));
  EXPECT_EQ(destination->locks, 1);
  EXPECT_EQ(destination->unlocks, 1);
  EXPECT_EQ(source->locks, 1);
  EXPECT_EQ(source->unlocks, 1);
}

// The exception ends the copy at the source's lock, so the one lock counted on the destination was
// taken before it and has to be released on the way out.
TEST(Assign, AFailedSourceLockReleasesTheDestination) {
  auto source = make_image<CountingImage>(4, 3, Rgb565::id, 0x22);
  auto destination = make_image<CountingImage>(4, 3, Rgb888::id, 0x5A);
  source->fail_locks = true;
  EXPECT_THROW(destination->assign(0, 0, *source), std::runtime_error);
  EXPECT_EQ(destination->locks, 1);
  EXPECT_EQ(destination->unlocks, 1);
  EXPECT_EQ(snapshot(*destination), std::vector<std::uint8_t>(36, 0x5A));
}

TEST(Assign, EmptySourceRectWritesNothing) {
  auto source = make_image(4, 3, Rgb565::id, 0x22);
  auto destination = make_image(4, 3, Rgb565::id, 0x5A);
  // The first rectangle has zero width; the second is inverted, with right and bottom below left
  // and top. Both count as empty.
  for (const Rect& rect : {Rect{1, 1, 1, 3}, Rect{2, 2, 1, 1}}) {
    destination->assign(0, 0, *source, &rect);
    EXPECT_EQ(snapshot(*destination), std::vector<std::uint8_t>(24, 0x5A));
  }
}

TEST(Assign, CopiesWithinOneImage) {
  auto image = numbered(6, 1);
  const Rect left{0, 0, 3, 1};
  // One image is both source and destination here. The two halves do not overlap, so the order in
  // which pixels are copied does not matter; the result is 1, 2, 3, 1, 2, 3.
  image->assign(3, 0, *image, &left);
  for (std::int32_t x = 0; x < 6; ++x) EXPECT_EQ(read_raw(*image, x, 0), 1u + static_cast<std::uint32_t>(x % 3));
}

TEST(ApplyFrom, TakesTheWholeSourceWithoutARect) {
  auto source = numbered(3, 3);
  auto destination = make_image(5, 5, Rgba8888::id);
  const OpPtr<OpAssignStd> op = destination->context().new_assign();
  // The rectangle is in destination coordinates, and the source's (0, 0) goes to its corner, hence
  // the offset of 1.
  destination->apply_from(Rect{1, 1, 4, 4}, *source, nullptr, *op);
  expect_copied(*destination, Rect{1, 1, 4, 4}, 1, 1);
  // The operation still names both images after the call, and by address, so these are the images
  // themselves and not copies.
  EXPECT_EQ(op->destination, destination.get());
  EXPECT_EQ(op->source, source.get());
}

}  // namespace
}  // namespace nurax::g
