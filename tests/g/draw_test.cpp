// The alpha-blended draw: blends by each source pixel's alpha, copies for
// sources without alpha, keys and the formats it leaves alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "g/image_context.h"
#include "g/op_draw_std.h"
#include "g/palette.h"
#include "g/pixel_types.h"
#include "g/resample_fixtures.h"

namespace nurax::g {
namespace {

using test::image_of;
using test::make_image;
using test::pixels_of;
using test::snapshot;

void draw(Image& destination, Image& source, std::int32_t x = 0, std::int32_t y = 0) {
  // The operation comes from the destination's context. The target has the source's size and the
  // null source rect selects the whole source, so pixels map one to one.
  const OpPtr<OpDrawStd> op = destination.context().new_draw();
  const Rect target{x, y, x + source.width(), y + source.height()};
  destination.apply_from(target, source, nullptr, *op);
}

// One source pixel drawn over one destination pixel.
std::uint32_t drawn(PelFmtId destination_format, std::uint32_t under, PelFmtId source_format, std::uint32_t over) {
  // Both values are raw pixels in their own format, and the result is read back raw, so alpha and
  // ignored bits show up in the comparison.
  auto destination = image_of(1, 1, PelFmt(destination_format), {under});
  auto source = image_of(1, 1, PelFmt(source_format), {over});
  draw(*destination, *source);
  return pixels_of(*destination)[0];
}

TEST(Draw, BlendsByTheSourceAlphaOutOf256) {
  struct Case {
    const char* what;
    PelFmtId destination;
    std::uint32_t under;
    PelFmtId source;
    std::uint32_t over, expected;
  };
  // Alpha 0x80 over black gives 255 * 128 / 256 = 127.5, cut to 0x7F; over white the sum is 254,
  // one short of 255. Rgb565 is blended in its own 5 and 6 bits: 31 gives 15 and 63 gives 31,
  // which is 0x7BEF. A 4-bit alpha is widened first, 8 * 17 = 136, so 15 * 136 / 256 gives 7.
  // Alpha 0 and full alpha skip the arithmetic: out of 256, a weight of 255 would still turn 255
  // into 254.
  const Case cases[] = {
      {"half white over black", Rgb888::id, 0x000000, Rgba8888::id, 0x80FFFFFF, 0x7F7F7F},
      {"half white over white", Rgb888::id, 0xFFFFFF, Rgba8888::id, 0x80FFFFFF, 0xFEFEFE},
      {"at the destination's channel widths", Rgb565::id, 0x0000, Rgba8888::id, 0x80FFFFFF, 0x7BEF},
      {"a blended pixel keeps the destination's alpha", Rgba8888::id, 0x40000000, Rgba8888::id, 0x80FFFFFF, 0x407F7F7F},
      {"and its ignored bits", Rgbx5551::id, 0x8000, Rgba8888::id, 0x80FFFFFF, 0x8000 | 0x3DEF},
      {"Rgba4444 alpha 8 weighs 136", Rgba4444::id, 0x0000, Rgba4444::id, 0x8FFF, 0x0777},
      {"alpha 0 leaves the destination", Rgb565::id, 0x1234, Rgba8888::id, 0x00FFFFFF, 0x1234},
      {"Rgba5551 without alpha leaves it", Rgb888::id, 0x123456, Rgba5551::id, 0x7FFF, 0x123456},
      {"Rgba5551 with alpha writes the source", Rgb888::id, 0x123456, Rgba5551::id, 0xFC00, 0xFF0000},
      {"full alpha replaces the whole pixel", Rgba8888::id, 0x40000000, Rgba8888::id, 0xFF102030, 0xFF102030},
      {"Rgbx8888 takes the source's alpha byte then", Rgbx8888::id, 0x12000000, Rgba8888::id, 0xFF102030, 0xFF102030},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drawn(c.destination, c.under, c.source, c.over), c.expected) << c.what;
  }
}

TEST(Draw, FullAlphaAndSourcesWithoutAlphaWriteWhatTheCopyWrites) {
  // The index source holds 1, so it draws the second entry. The top bytes of both entries are 0,
  // yet the pixel must be written: palette colours here carry no alpha to blend by.
  const std::uint32_t entries[] = {0x00336699, 0x00FF8000};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 2, entries);
  struct Source {
    PelFmt format;
    std::uint32_t pixel;
  };
  const Source sources[] = {
      {PelFmt(Rgba8888::id), 0xFF336699},    {PelFmt(Rgba5551::id), 0x8000 | 0x1234},
      {PelFmt(Rgba4444::id), 0xF9A5},        {PelFmt(Rgb888::id), 0x336699},
      {PelFmt(Rgbx8888::id), 0x7F336699},    {PelFmt(Rgb565::id), 0x8410},
      {PelFmt(Rgbx5551::id), 0x8421},        {PelFmt(Rgbx4444::id), 0xF123},
      {PelFmt(pel_fmt_index8, &palette), 1},
  };
  for (const Source& s : sources) {
    // Format ids 1 to 8 are the destinations. Both images start from the same 0x5A bytes, so a bit
    // that only one of the two paths writes shows up as a difference.
    for (PelFmtId d = 1; d <= 8; ++d) {
      SCOPED_TRACE(testing::Message() << "source " << s.format.id() << " into " << d);
      auto source = image_of(2, 1, s.format, {s.pixel, s.pixel});
      auto drawn_into = make_image(2, 1, d, 0x5A);
      auto copied_into = make_image(2, 1, d, 0x5A);
      draw(*drawn_into, *source);
      copied_into->assign(0, 0, *source);
      EXPECT_EQ(snapshot(*drawn_into), snapshot(*copied_into));
    }
  }
}

TEST(Draw, KeyedSourcesCompareAllBitsAlphaIncluded) {
  const std::uint32_t key = 0xFF00FF00;
  // The middle pixel has the key's colour but alpha 0x80, so it is not a key pixel and is blended:
  // green 255 * 128 / 256 gives 0x7F over black. The first matches in all 32 bits and leaves
  // 0x111111; the third is opaque and replaces its pixel.
  auto source = image_of(3, 1, PelFmt(Rgba8888::id), {key, 0x8000FF00, 0xFF0000FF});
  source->set_color_key(key);
  auto destination = image_of(3, 1, PelFmt(Rgb888::id), {0x111111, 0x000000, 0x222222});
  draw(*destination, *source);
  EXPECT_EQ(pixels_of(*destination), (std::vector<std::uint32_t>{0x111111, 0x007F00, 0x0000FF}));
}

TEST(Draw, IndexImagesAndFormatsWithoutChannels) {
  auto colours = make_image(2, 1, Rgba8888::id, 0x80);
  auto indexes = make_image(2, 1, pel_fmt_index8, 3);

  auto index_destination = make_image(2, 1, pel_fmt_index8, 9);
  draw(*index_destination, *colours);  // colours never become indexes
  EXPECT_EQ(pixels_of(*index_destination), (std::vector<std::uint32_t>{9, 9}));
  draw(*index_destination, *indexes);
  EXPECT_EQ(pixels_of(*index_destination), (std::vector<std::uint32_t>{3, 3}));

  auto word = make_image(2, 1, pel_fmt_word32, 0x11);
  // A destination without colour channels is left as it was and nothing is raised, unlike a source
  // without channels drawn into a colour format, which fails below.
  draw(*word, *colours);
  EXPECT_EQ(snapshot(*word), std::vector<std::uint8_t>(8, 0x11));

  auto destination = make_image(2, 1, Rgb565::id, 0x5A);
  for (const PelFmtId id : {pel_fmt_word16, pel_fmt_index8}) {
    auto source = make_image(2, 1, id, 0x33);
    // The index image has no palette here, so its bytes have no colours to draw. The failure has
    // to come before the first write, as the check after the loop shows.
    test::expect_not_implemented([&] { draw(*destination, *source); });
  }
  EXPECT_EQ(snapshot(*destination), std::vector<std::uint8_t>(4, 0x5A));
}

TEST(Draw, TheSourceRectLandsAtTheTarget) {
  auto source =
      image_of(3, 2, PelFmt(Rgba8888::id), {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006});
  auto destination = make_image(4, 3, Rgbx8888::id);
  const OpPtr<OpDrawStd> op = destination->context().new_draw();
  // Columns 1 and 2 of both source rows, the values ending in 2, 3, 5 and 6, land in the lower
  // right corner. In the flat list of a 4-wide image those are positions 6, 7, 10 and 11. Their
  // full alpha makes the draw a plain replacement, so position alone decides the result.
  const Rect source_rect{1, 0, 3, 2};
  destination->apply_from(Rect{2, 1, 4, 3}, *source, &source_rect, *op);
  EXPECT_EQ(pixels_of(*destination),
            (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0xFF000002, 0xFF000003, 0, 0, 0xFF000005, 0xFF000006}));
  // An empty source rect draws nothing.
  const Rect empty{1, 1, 1, 2};
  destination->apply_from(Rect{0, 0, 0, 1}, *source, &empty, *op);
  EXPECT_EQ(pixels_of(*destination)[0], 0u);
}

}  // namespace
}  // namespace nurax::g
