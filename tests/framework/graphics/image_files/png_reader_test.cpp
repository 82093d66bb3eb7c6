/*
 * Encodes small PNG files from raw samples, reads them back and compares whole pixel vectors. The
 * cases cover grey, RGB and palette files at several depths, with and without alpha, and one
 * interlaced file. Unlike a JPEG, a PNG that breaks off in its data gives null instead of a partly
 * filled image.
 */
#include "framework/graphics/image_files/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include "framework/graphics/image_files/image_fixtures.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

using test::PixelsOf;
using test::PngBytes;
using test::PngFile;

std::unique_ptr<Image> ReadPng(const std::string& bytes) {
  const nurax::test::TempDir dir;
  dir.write("a.png", bytes);
  return GetPNGImage(dir / "a.png");
}

// Fills in what all cases need. Palette, palette alpha and interlacing keep their defaults, for a
// caller to set afterwards.
PngFile Png(int width, int height, int colorType, int bitDepth, std::vector<std::uint8_t> samples) {
  PngFile png;
  png.width = width;
  png.height = height;
  png.colorType = colorType;
  png.bitDepth = bitDepth;
  png.samples = std::move(samples);
  return png;
}

// Every colour type and depth ends as 8-bit 0xAARRGGBB.
TEST(PngReader, DecodesEveryColourTypeAndDepth) {
  struct Case {
    const char* name;
    PngFile png;
    std::vector<std::uint32_t> pixels;
  };
  PngFile palette = Png(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2});
  palette.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  // Two alpha values for three colours: a palette entry beyond the end of tRNS is opaque, so blue
  // becomes 0xFF0000FF. Green keeps its colour at alpha 0.
  palette.paletteAlpha = {0x80, 0x00};
  // Four 2-bit indices share the byte, highest bits first: 00, 01, 10, 11 select entries 0 to 3.
  PngFile palette2 = Png(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b00011011});
  palette2.palette = {0x111111, 0x222222, 0x333333, 0x444444};
  // Samples below 8 bits are stretched to the full range, so the 1-bit samples 1, 0, 1 become
  // white, black, white, and the five low bits of the byte are padding. Of a 16-bit sample the
  // high byte is kept without rounding: 0x1299 gives 0x12, where scaling to the nearest value
  // would give 0x13.
  const Case cases[] = {
      {"RGBA", Png(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 0, 128, 1, 2, 3, 4}), {0x80FF0000, 0x04010203}},
      {"RGB", Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 40, 50, 60}), {0xFF0A141E, 0xFF28323C}},
      {"palette with tRNS", palette, {0x80FF0000, 0x0000FF00, 0xFF0000FF}},
      {"2-bit palette", palette2, {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444}},
      {"grey", Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x80, 0x01}), {0xFF808080, 0xFF010101}},
      {"1-bit grey", Png(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}), {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
      {"grey with alpha", Png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x90}), {0x90404040}},
      {"16-bit RGBA",
       Png(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x12, 0x99, 0x34, 0x99, 0x56, 0x99, 0x78, 0x99}),
       {0x78123456}},
      {"16-bit grey", Png(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0xFF}), {0xFFABABAB}},
  };
  for (const Case& c : cases) {
    const auto image = ReadPng(PngBytes(c.png));
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->mWidth, c.png.width) << c.name;
    EXPECT_EQ(PixelsOf(*image), c.pixels) << c.name;
  }
}

TEST(PngReader, ReadsInterlacedFilesWhole) {
  // Interlacing spreads the pixels over seven passes on an 8 x 8 grid. 11 x 9 is a multiple of 8
  // in neither direction, so the passes also meet incomplete blocks at the right and bottom edges.
  const std::vector<std::uint32_t> pattern = test::Pattern(11, 9, true);
  PngFile png = Png(11, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
  for (std::uint32_t pixel : pattern) {
    // The shifts take R, G, B and then A out of 0xAARRGGBB, the order PNG stores: 0x80FF0000 gives
    // FF, 00, 00, 80.
    for (int shift : {16, 8, 0, 24}) png.samples.push_back(static_cast<std::uint8_t>(pixel >> shift));
  }
  png.interlaced = true;
  const auto image = ReadPng(PngBytes(png));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(*image), pattern);
}

TEST(PngReader, RefusesBrokenAndOversizedFiles) {
  // Cut to 40 bytes, the file keeps its 8-byte signature and 25-byte IHDR chunk but only 7 bytes
  // of what follows. Taking 20 bytes off the end removes the 12-byte IEND chunk and 8 bytes before
  // it.
  const std::string good = PngBytes(Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}));
  // This file is complete, so its width of 16385 is the reason for the refusal.
  const std::string wide = PngBytes(Png(16385, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<std::uint8_t>(16385)));
  const std::string cases[] = {"", "not a png", good.substr(0, 40), good.substr(0, good.size() - 20), wide};
  for (const std::string& bytes : cases) EXPECT_EQ(ReadPng(bytes), nullptr) << testing::PrintToString(bytes);
  EXPECT_EQ(GetPNGImage("no/such/file.png"), nullptr);
}

}  // namespace
}  // namespace ImageLib
