// Tiny image files made in memory from given pixels, for the tests of the
// image readers and writers and for the fuzz seeds (tools/image_fixtures).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/image_files/image_lib_image.h"

namespace ImageLib::test {

// The image's pixels, row after row.
std::vector<std::uint32_t> PixelsOf(const Image& image);

// width x height pixels of a fixed pattern, opaque unless withAlpha.
std::vector<std::uint32_t> Pattern(int width, int height, bool withAlpha);

// LZW codes (code, bit width), packed least significant bit first.
std::string PackGifCodes(const std::vector<std::pair<int, int>>& codes);
// The codes of literal indices: a clear code, one code per index and the end
// code, each as wide as the decoder's table then needs. With clearWhenFull
// a clear code follows whenever the table fills; without, it stays full.
std::vector<std::pair<int, int>> GifLiteralCodes(const std::vector<std::uint8_t>& indices, int minCodeSize,
                                                 bool clearWhenFull = true);
// The minimum code size byte, the packed codes in sub-blocks and the
// terminating empty block.
std::string GifImageData(int minCodeSize, const std::string& packedCodes);

struct GifFile {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> globalTable;  // 0xRRGGBB entries, a power of two of them
  std::vector<std::uint32_t> localTable;
  int transparent = -1;  // a graphic control extension when 0..255
  bool interlaced = false;
  std::string imageData;  // as GifImageData makes it
};
std::string GifBytes(const GifFile& gif);
// A GIF of width x height palette indices in row order, one table of 256.
std::string SimpleGif(int width, int height, const std::vector<std::uint8_t>& indices,
                      const std::vector<std::uint32_t>& table);

// The 18-byte header, then fileRows (bottom row first) as B, G, R, A bytes.
std::string TgaBytes(int width, int height, int depth, const std::vector<std::uint32_t>& fileRows);

struct PngFile {
  int width = 0;
  int height = 0;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint8_t> samples;       // the rows as libpng takes them, big-endian 16-bit samples
  std::vector<std::uint32_t> palette;      // 0xRRGGBB
  std::vector<std::uint8_t> paletteAlpha;  // tRNS of a palette image
};
std::string PngBytes(const PngFile& png);

// components: 1 grey, 3 RGB, 4 CMYK; samples interleaved, rows top first.
std::string JpegBytes(int width, int height, int components, const std::vector<std::uint8_t>& samples,
                      int quality = 100);
// Lossless, with the pixels' alpha.
std::string WebPBytes(int width, int height, const std::vector<std::uint32_t>& pixels);
// Lossless RGB, as a bare codestream or inside a JP2 file.
std::string Jpeg2000Bytes(int width, int height, const std::vector<std::uint32_t>& pixels, bool jp2File);

// Every 0xAARRGGBB pixel as R, G, B samples.
std::vector<std::uint8_t> RgbSamples(const std::vector<std::uint32_t>& pixels);

// The fuzz seeds: (path below the fixtures folder, bytes), one sub-folder
// per reader.
std::vector<std::pair<std::string, std::string>> SeedFiles();

}  // namespace ImageLib::test
