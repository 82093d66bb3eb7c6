#include "framework/graphics/image_files/gif_reader.h"

#include <gtest/gtest.h>

#include "framework/graphics/image_files/image_fixtures.h"
#include "testkit/temp_dir.h"

namespace ImageLib {
namespace {

using test::GifBytes;
using test::GifFile;
using test::GifImageData;
using test::GifLiteralCodes;
using test::PackGifCodes;
using test::PixelsOf;

const std::vector<std::uint32_t> four_colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

std::unique_ptr<Image> ReadGif(const std::string& bytes) {
  const nurax::test::TempDir dir;
  dir.write("a.gif", bytes);
  return GetGIFImage(dir / "a.gif");
}

// A width x height GIF of four colours whose data is the given codes.
GifFile FourColourGif(int width, int height, const std::vector<std::pair<int, int>>& codes) {
  GifFile gif;
  gif.width = width;
  gif.height = height;
  gif.globalTable = four_colours;
  gif.imageData = GifImageData(2, PackGifCodes(codes));
  return gif;
}

TEST(GifReader, DecodesColourTablesAndTransparency) {
  GifFile gif = FourColourGif(3, 2, {});
  gif.globalTable = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x111111, 0x222222, 0x333333, 0x444444};
  gif.imageData = GifImageData(3, PackGifCodes(GifLiteralCodes({0, 1, 2, 3, 5, 1}, 3)));
  gif.transparent = 5;
  const auto image = ReadGif(GifBytes(gif));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->mWidth, 3);
  EXPECT_EQ(image->mHeight, 2);
  EXPECT_EQ(PixelsOf(*image),
            (std::vector<std::uint32_t>{0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0, 0xFFFF0000}));

  // A local table replaces the global one; indices past it read 0.
  gif.transparent = -1;
  gif.localTable = {0xABCDEF, 0x123456};
  const auto local = ReadGif(GifBytes(gif));
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(PixelsOf(*local), (std::vector<std::uint32_t>{0xFFABCDEF, 0xFF123456, 0, 0, 0, 0xFF123456}));
}

TEST(GifReader, GraphicControlBlockTooShortSetsNoTransparency) {
  GifFile gif = FourColourGif(2, 1, GifLiteralCodes({0, 1}, 2));
  std::string bytes = GifBytes(gif);
  // A three-byte block holding bit 0 but no index, before the descriptor.
  bytes.insert(6 + 7 + 12, std::string("\x21\xF9\x03\x01\x00\x00\x00", 7));
  const auto image = ReadGif(bytes);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(PixelsOf(*image), (std::vector<std::uint32_t>{0xFF000000, 0xFFFF0000}));
}

TEST(GifReader, InterlacedRowsComeInPassOrder) {
  struct Case {
    int height;
    std::vector<int> rows;  // where the file's rows land
  };
  const Case cases[] = {
      {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
      {2, {0, 1}},
      {1, {0}},
      {5, {0, 4, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    GifFile gif;
    gif.width = 1;
    gif.height = c.height;
    gif.interlaced = true;
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < c.height; ++i) {
      gif.globalTable.push_back(static_cast<std::uint32_t>(i + 1));
      indices.push_back(static_cast<std::uint8_t>(i));
    }
    gif.globalTable.resize(16);
    gif.imageData = GifImageData(4, PackGifCodes(GifLiteralCodes(indices, 4)));
    const auto image = ReadGif(GifBytes(gif));
    ASSERT_NE(image, nullptr) << c.height;
    for (int k = 0; k < c.height; ++k) {
      EXPECT_EQ(image->mBits[static_cast<std::size_t>(c.rows[static_cast<std::size_t>(k)])],
                0xFF000000u | static_cast<std::uint32_t>(k + 1))
          << "height " << c.height << ", file row " << k;
    }
  }
}

TEST(GifReader, RefusesFilesWithoutAnImage) {
  const std::string good = GifBytes(FourColourGif(2, 1, GifLiteralCodes({1, 2}, 2)));
  const std::size_t descriptor = good.find('\x2C', 6 + 7 + 12);
  GifFile empty = FourColourGif(0, 1, GifLiteralCodes({}, 2));
  GifFile huge = FourColourGif(16385, 1, GifLiteralCodes({}, 2));
  const std::string cases[] = {
      "",
      good.substr(0, 5),
      "GIF88a" + good.substr(6),
      good.substr(0, descriptor) + "\x3B",  // trailer first
      good.substr(0, descriptor),           // ends before any image
      good.substr(0, descriptor + 5),       // descriptor cut short
      GifBytes(empty),
      GifBytes(huge),
  };
  for (const std::string& bytes : cases) EXPECT_EQ(ReadGif(bytes), nullptr) << testing::PrintToString(bytes);

  // Any sixth signature byte will do.
  EXPECT_NE(ReadGif("GIF89x" + good.substr(6)), nullptr);
}

TEST(GifReader, DecodingThatStopsKeepsTheRowsSoFar) {
  struct Case {
    const char* name;
    std::string data;  // the image data after the descriptor
    std::vector<std::uint32_t> pixels;
  };
  const std::uint32_t red = 0xFFFF0000;
  const std::uint32_t green = 0xFF00FF00;
  const std::string literals = GifImageData(2, PackGifCodes(GifLiteralCodes({1, 2, 1, 2}, 2)));
  const Case cases[] = {
      {"whole", literals, {red, green, red, green}},
      {"minimum code size 1", std::string("\x01") + literals.substr(1), {0, 0, 0, 0}},
      {"minimum code size 9", std::string("\x09") + literals.substr(1), {0, 0, 0, 0}},
      {"data cut short", literals.substr(0, 3), {red, 0, 0, 0}},
      {"no data", "", {0, 0, 0, 0}},
      // clear, 1, then 7 with 6 the next free code
      {"code past the next free one", GifImageData(2, PackGifCodes({{4, 3}, {1, 3}, {7, 3}})), {red, 0, 0, 0}},
      // 6 right after the clear code: nothing to repeat yet
      {"next free code without a previous one", GifImageData(2, PackGifCodes({{4, 3}, {6, 3}, {1, 3}})), {0, 0, 0, 0}},
      // 6 is the string being defined: the previous one and its first byte
      {"next free code repeats the previous",
       GifImageData(2, PackGifCodes({{4, 3}, {1, 3}, {6, 3}, {5, 3}})),
       {red, red, red, 0}},
      // a literal right after a clear code comes out at once
      {"clear in the middle",
       GifImageData(2, PackGifCodes({{4, 3}, {2, 3}, {4, 3}, {1, 3}, {5, 3}})),
       {green, red, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::string full = GifBytes(FourColourGif(4, 1, GifLiteralCodes({}, 2)));
    const std::size_t data = full.size() - GifImageData(2, PackGifCodes(GifLiteralCodes({}, 2))).size() - 1;
    const auto image = ReadGif(full.substr(0, data) + c.data);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(PixelsOf(*image), c.pixels) << c.name;
  }
}

TEST(GifReader, RefusesALargeImageItsDataCannotFill) {
  // Even 12-bit codes each giving 4096 pixels fill 2731 pixels per byte of
  // data: these few bytes cannot stand for 300 x 300 or 1000 x 1000 pixels,
  // though a small image keeps what they hold.
  const std::vector<std::pair<int, int>> codes = GifLiteralCodes({1, 2, 1, 2}, 2);
  EXPECT_NE(ReadGif(GifBytes(FourColourGif(200, 200, codes))), nullptr);
  EXPECT_EQ(ReadGif(GifBytes(FourColourGif(300, 300, codes))), nullptr);
  EXPECT_EQ(ReadGif(GifBytes(FourColourGif(1000, 1000, codes))), nullptr);
}

TEST(GifReader, FullTableDecodesOnUntilTheNextClearCode) {
  // 5000 codes: the table fills after 3838 of them.
  const int width = 100;
  const int height = 50;
  std::vector<std::uint8_t> indices;
  std::vector<std::uint32_t> expected;
  for (int i = 0; i < width * height; ++i) {
    indices.push_back(static_cast<std::uint8_t>(i * 7));
    expected.push_back(0xFF000000u | static_cast<std::uint32_t>((i * 7) & 0xFF));
  }
  std::vector<std::uint32_t> table;
  for (std::uint32_t i = 0; i < 256; ++i) table.push_back(i);
  for (const bool clearWhenFull : {true, false}) {
    GifFile gif;
    gif.width = width;
    gif.height = height;
    gif.globalTable = table;
    gif.imageData = GifImageData(8, PackGifCodes(GifLiteralCodes(indices, 8, clearWhenFull)));
    const auto image = ReadGif(GifBytes(gif));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelsOf(*image), expected) << "clear when full: " << clearWhenFull;
  }
}

}  // namespace
}  // namespace ImageLib
