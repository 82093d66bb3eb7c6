// The constant-alpha blend: the weight k out of 256, the pairs with their
// own arithmetic, keys, palettes and the formats it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "g/bop_alpha_k.h"
#include "g/image_context.h"
#include "g/palette.h"
#include "g/pixel_types.h"
#include "g/resample_fixtures.h"

namespace nurax::g {
namespace {

using test::image_of;
using test::make_image;
using test::pixels_of;
using test::snapshot;

// The source's bounds serve as the destination rectangle, so the source lands at the destination's
// origin. The null source rectangle stands for the whole source.
void blend(Image& destination, Image& source, std::uint32_t k) {
  const OpPtr<BOpAlphaK> op = destination.context().new_alpha_k(k);
  destination.apply_from(source.bounds(), source, nullptr, *op);
}

// Takes and returns raw pixel values, each in its own image's format, so the result also shows
// what happened to alpha and to unused bits.
std::uint32_t blended(PelFmtId destination_format, std::uint32_t under, PelFmtId source_format, std::uint32_t over,
                      std::uint32_t k) {
  auto destination = image_of(1, 1, PelFmt(destination_format), {under});
  auto source = image_of(1, 1, PelFmt(source_format), {over});
  blend(*destination, *source, k);
  return pixels_of(*destination)[0];
}

TEST(AlphaK, MixesWithTheWeight) {
  struct Case {
    const char* what;
    PelFmtId destination;
    std::uint32_t under;
    PelFmtId source;
    std::uint32_t over, k, expected;
  };
  // The rows pin down where rounding happens. In Rgbx8888 pairs the two products are floored
  // separately: white over white at 128 gives 127 + 127 = 254, or 0xFE. In Rgb565 pairs white over
  // white stays 31, 63, 31, even at 255. Blue 10 over 20 at 200 is (10 * 200 + 20 * 56) / 256 =
  // 12.19, floored to 12.
  const Case cases[] = {
      {"255 copies, alpha included", Rgba8888::id, 0x80000000, Rgba8888::id, 0x10FFFFFF, 255, 0x10FFFFFF},
      {"256 takes the colour, keeps the alpha", Rgba8888::id, 0x80000000, Rgba8888::id, 0x10FFFFFF, 256, 0x80FFFFFF},
      {"128", Rgba8888::id, 0x80000000, Rgba8888::id, 0x10FFFFFF, 128, 0x807F7F7F},
      {"Rgbx8888 pairs mix also at 255", Rgbx8888::id, 0x00000000, Rgbx8888::id, 0x00FFFFFF, 255, 0x00FEFEFE},
      {"white over white at 128", Rgbx8888::id, 0x00FFFFFF, Rgbx8888::id, 0x00FFFFFF, 128, 0x00FEFEFE},
      {"never writing their top byte", Rgbx8888::id, 0xAB000000, Rgbx8888::id, 0xCDFFFFFF, 256, 0xABFFFFFF},
      {"no alpha in the source: 255 sets it", Rgba8888::id, 0x20000000, Rgb888::id, 0x102030, 255, 0xFF102030},
      {"below 255 the alpha stays", Rgba8888::id, 0x20000000, Rgb888::id, 0x102030, 254, 0x200F1F2F},
      {"Rgbx8888 into Rgb565 over black", Rgb565::id, 0x0000, Rgbx8888::id, 0xFFFFFF, 128, 0x7BEF},
      {"over white", Rgb565::id, 0xFFFF, Rgbx8888::id, 0xFFFFFF, 128, 0xF7DE},
      {"at 255", Rgb565::id, 0x0000, Rgbx8888::id, 0xFFFFFF, 255, 0xFFFF},
      {"Rgb565 pairs: no copy at 255", Rgb565::id, 0x0000, Rgb565::id, 0xFFFF, 255, 0xF7DE},
      {"white over white", Rgb565::id, 0xFFFF, Rgb565::id, 0xFFFF, 255, 0xFFFF},
      {"white over black at 128", Rgb565::id, 0x0000, Rgb565::id, 0xFFFF, 128, 0x7BEF},
      {"black over white at 128: floored", Rgb565::id, 0xFFFF, Rgb565::id, 0x0000, 128, 0x7BEF},
      {"blue 10 over 20 at 200: floored", Rgb565::id, 20, Rgb565::id, 10, 200, 12},
      {"Rgb565 green into Rgbx8888 at 255", Rgbx8888::id, 0, Rgb565::id, 0x07E0, 255, 0x00FF00},
      {"and at 128", Rgbx8888::id, 0, Rgb565::id, 0x07E0, 128, 0x007F00},
      {"Rgba4444 at 255: the whole pixel", Rgba4444::id, 0x3000, Rgba4444::id, 0x8FFF, 255, 0x8FFF},
      {"Rgba4444 at 128", Rgba4444::id, 0x3000, Rgba4444::id, 0x8FFF, 128, 0x3777},
      {"weights above 256 are held to 256", Rgba8888::id, 0x80000000, Rgba8888::id, 0x10FFFFFF, 1000, 0x80FFFFFF},
      {"and so are the largest", Rgb565::id, 0x0000, Rgb565::id, 0xFFFF, 0xFFFFFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blended(c.destination, c.under, c.source, c.over, c.k), c.expected) << c.what;
  }
}

// Covers the eight colour formats and a paletted source, against the eight colour formats as
// destinations.
TEST(AlphaK, WeightZeroLeavesEveryPairUnchanged) {
  const std::uint32_t entries[] = {0x00FFFFFF, 0x00808080};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 2, entries);
  std::vector<PelFmt> sources;
  for (PelFmtId id = 1; id <= 8; ++id) sources.emplace_back(id);
  sources.emplace_back(pel_fmt_index8, &palette);
  for (const PelFmt& format : sources) {
    for (PelFmtId d = 1; d <= 8; ++d) {
      for (const bool keyed : {false, true}) {
        SCOPED_TRACE(testing::Message() << format.id() << " into " << d << keyed);
        // The source is filled with bytes of 1, so the key 0 below matches no pixel. The keyed
        // case therefore tests the weight, not skipped pixels. For the index source, 1 is the
        // second of the two palette entries.
        auto source = make_image(2, 2, format, 1);
        if (keyed) source->set_color_key(0);
        auto destination = make_image(2, 2, d, 0xA5);
        blend(*destination, *source, 0);
        // Comparing raw bytes also covers alpha and the bits that carry no colour. The size is
        // four pixels of the destination's width in bytes, such as 12 for a three-byte format.
        EXPECT_EQ(snapshot(*destination),
                  std::vector<std::uint8_t>(static_cast<std::size_t>(4 * bytes_per_pixel(d)), 0xA5));
      }
    }
  }
}

TEST(AlphaK, KeyedSources) {
  // Rgbx5551 compares without bit 15; Rgba8888 with its alpha.
  auto rgbx = image_of(2, 1, PelFmt(Rgbx5551::id), {0x8000 | 0x7C00, 0x03E0});
  // The first pixel is 0xFC00 and the key 0x7C00; they differ in bit 15 alone, so the pixel counts
  // as key and 0x111111 stays. The second is full green and at weight 256 replaces the black.
  rgbx->set_color_key(0x7C00);
  auto destination = image_of(2, 1, PelFmt(Rgb888::id), {0x111111, 0x000000});
  blend(*destination, *rgbx, 256);
  EXPECT_EQ(pixels_of(*destination), (std::vector<std::uint32_t>{0x111111, 0x00FF00}));

  auto rgba = image_of(2, 1, PelFmt(Rgba8888::id), {0xFF0000FF, 0x800000FF});
  // Both pixels are the same blue, but the second has alpha 0x80 instead of 0xFF. It does not
  // match the key and is blended.
  rgba->set_color_key(0xFF0000FF);
  destination = image_of(2, 1, PelFmt(Rgb888::id), {0x111111, 0x000000});
  blend(*destination, *rgba, 256);
  EXPECT_EQ(pixels_of(*destination), (std::vector<std::uint32_t>{0x111111, 0x0000FF}));
}

TEST(AlphaK, PalettedSourcesBlendThroughTheirEntries) {
  const std::uint32_t entries[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 4, entries);
  auto source = image_of(3, 1, PelFmt(pel_fmt_index8, &palette), {0, 3, 1});
  source->set_color_key(3);
  // Into two formats in turn: the converted entries follow the format.
  auto x5551 = image_of(3, 1, PelFmt(Rgbx5551::id), {0x8000, 0x8000, 0x8000});
  // Index 0 gives red 0x7C00 and index 1 green 0x03E0, both with the destination's bit 15 kept,
  // hence 0xFC00 and 0x83E0. Index 3 is the key, so the middle pixel stays 0x8000.
  blend(*x5551, *source, 256);
  EXPECT_EQ(pixels_of(*x5551), (std::vector<std::uint32_t>{0xFC00, 0x8000, 0x83E0}));
  auto a5551 = image_of(3, 1, PelFmt(Rgba5551::id), {0, 0, 0});
  blend(*a5551, *source, 255);  // the entry whole, its alpha included
  EXPECT_EQ(pixels_of(*a5551), (std::vector<std::uint32_t>{0xFC00, 0, 0x83E0}));
  // Rgb565 floors; Rgbx8888 mixes also at 255.
  auto r565 = image_of(3, 1, PelFmt(Rgb565::id), {0, 0, 0});
  // Full red is 31 * 255 / 256 = 30.9, floored to 30, and full green 63 * 255 / 256 = 62.8,
  // floored to 62.
  blend(*r565, *source, 255);
  EXPECT_EQ(pixels_of(*r565), (std::vector<std::uint32_t>{30u << 11, 0, 62u << 5}));
  auto x8888 = image_of(3, 1, PelFmt(Rgbx8888::id), {0x12000000, 0, 0});
  // 255 * 255 / 256 floors to 254, or 0xFE, and the 0x12 in the top byte survives.
  blend(*x8888, *source, 255);
  EXPECT_EQ(pixels_of(*x8888), (std::vector<std::uint32_t>{0x12FE0000, 0, 0x00FE00}));

  // A key past the index range matches no pixel.
  source->set_color_key(256 + 3);
  // Cut to eight bits, 259 would be 3 and the middle pixel would be skipped again. Instead it
  // takes the white entry, 0x7FFF, and with bit 15 kept reads 0xFFFF.
  blend(*x5551, *source, 256);
  EXPECT_EQ(pixels_of(*x5551)[1], 0xFFFFu);
}

TEST(AlphaK, IndexImagesAndFormatsWithoutChannelsFail) {
  const std::uint32_t entries[] = {0};
  Palette palette;
  palette.set_entries(Rgbx8888::id, 1, entries);
  auto colours = make_image(2, 1, Rgb565::id, 0x5A);
  for (const PelFmt& format :
       {PelFmt(pel_fmt_index8, &palette), PelFmt(pel_fmt_index8), PelFmt(pel_fmt_word16), PelFmt(pel_fmt_bytes16)}) {
    SCOPED_TRACE(format.id());
    auto other = make_image(2, 1, format, 0x33);
    test::expect_not_implemented([&] { blend(*other, *colours, 128); });
    // The refusal has to come before any write, so the fill bytes are still there.
    EXPECT_EQ(snapshot(*other),
              std::vector<std::uint8_t>(static_cast<std::size_t>(2 * bytes_per_pixel(format.id())), 0x33));
    // An index image with a palette is a valid source, as its entries supply the colours; it is
    // refused only as a destination.
    if (!format.palette()) {
      test::expect_not_implemented([&] { blend(*colours, *other, 128); });
    }
  }
  // The same image was the source or destination in all the rounds, so one check at the end covers
  // them: two pixels of two bytes.
  EXPECT_EQ(snapshot(*colours), std::vector<std::uint8_t>(4, 0x5A));
}

}  // namespace
}  // namespace nurax::g
