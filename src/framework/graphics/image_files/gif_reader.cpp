#include "framework/graphics/image_files/gif_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "framework/graphics/image_files/pak_read_file.h"

namespace ImageLib {

namespace {

constexpr int gif_max_codes = 4096;
constexpr std::size_t gif_stack_size = gif_max_codes + 1;
constexpr int gif_trailer = 0x3B;
constexpr int gif_extension = 0x21;
constexpr int gif_image_descriptor = 0x2C;
constexpr int gif_graphic_control = 0xF9;
// The most pixels one byte of LZW data can give: a code of w bits stands
// for fewer than 2^w pixels, so 12-bit codes (at most 4096 pixels each)
// give the most per bit.
constexpr std::int64_t gif_most_pixels_per_byte = 4096 * 8 / 12 + 1;

// Indices past a file's colour table read the zeroed rest.
using GifPalette = std::array<std::uint32_t, 256>;

// The decoder's fixed buffers, made once per file.
struct GifLzwTables {
  std::uint16_t prefix[gif_max_codes];
  std::uint8_t suffix[gif_max_codes];
  std::uint8_t stack[gif_stack_size];
  std::uint8_t block[256];
};

// One data sub-block into a 256-byte buffer: its count of bytes read, 0 at
// the end of a sequence, -1 at the end of the file.
int ReadGifSubBlock(PakReadFile& file, std::uint8_t* buffer) {
  const int count = file.ReadByte();
  if (count <= 0) return count;
  return static_cast<int>(file.Read(buffer, static_cast<std::size_t>(count)));
}

void SkipGifSubBlocks(PakReadFile& file, std::uint8_t* buffer) {
  while (ReadGifSubBlock(file, buffer) > 0) {
  }
}

void ReadColourTable(PakReadFile& file, GifPalette& palette, int count) {
  std::uint8_t rgb[256 * 3];
  const std::size_t got = file.Read(rgb, static_cast<std::size_t>(count) * 3) / 3;
  for (std::size_t i = 0; i < got; ++i) {
    palette[i] = 0xFF000000u | static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                 static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  }
}

// Graphic control: flags, delay (2 bytes), transparent index. A first block
// too short to hold the index sets nothing.
void ReadGraphicControl(PakReadFile& file, std::uint8_t* buffer, int& transparent) {
  const int count = ReadGifSubBlock(file, buffer);
  if (count <= 0) return;
  if (count >= 4 && (buffer[0] & 1) != 0) transparent = buffer[3];
  SkipGifSubBlocks(file, buffer);
}

// Fills the rows left to right, in file or interlaced order.
class GifRowWriter {
 public:
  GifRowWriter(Image& image, const GifPalette& palette, bool interlaced)
      : mImage(image), mPalette(palette), mInterlaced(interlaced), mRow(image.Row(0)) {}

  bool Done() const { return mRowsDone >= mImage.mHeight; }

  void Put(std::uint8_t index) {
    mRow[mX] = mPalette[index];
    if (++mX == mImage.mWidth) NextRow();
  }

 private:
  static constexpr int pass_start[4] = {0, 4, 2, 1};
  static constexpr int pass_step[4] = {8, 8, 4, 2};

  void NextRow() {
    mX = 0;
    if (++mRowsDone >= mImage.mHeight) return;
    if (!mInterlaced) {
      ++mY;
    } else {
      mY += pass_step[mPass];
      while (mY >= mImage.mHeight && mPass < 3) mY = pass_start[++mPass];
    }
    mRow = mImage.Row(mY);
  }

  Image& mImage;
  const GifPalette& mPalette;
  const bool mInterlaced;
  std::uint32_t* mRow;
  int mX = 0;
  int mY = 0;
  int mPass = 0;
  int mRowsDone = 0;
};

// The image data: minimum code size, then LZW codes in sub-blocks, least
// significant bit first. Stops quietly at the end of the data or a bad code.
void DecodeGifPixels(PakReadFile& file, GifLzwTables& t, GifRowWriter& rows) {
  const int minSize = file.ReadByte();
  if (minSize < 2 || minSize > 8) return;
  const int clear = 1 << minSize;
  const int end = clear + 1;
  int codeWidth = minSize + 1;
  int mask = (1 << codeWidth) - 1;
  int next = clear + 2;
  int previous = -1;
  int first = 0;
  for (int i = 0; i < clear; ++i) {
    t.prefix[i] = 0;
    t.suffix[i] = static_cast<std::uint8_t>(i);
  }

  std::uint32_t bits = 0;
  int bitCount = 0;
  int blockSize = 0;
  int blockPos = 0;
  while (!rows.Done()) {
    while (bitCount < codeWidth) {
      if (blockPos == blockSize) {
        blockSize = ReadGifSubBlock(file, t.block);
        blockPos = 0;
        if (blockSize < 1) return;
      }
      bits |= static_cast<std::uint32_t>(t.block[blockPos++]) << bitCount;
      bitCount += 8;
    }
    const int code = static_cast<int>(bits & static_cast<std::uint32_t>(mask));
    bits >>= codeWidth;
    bitCount -= codeWidth;

    if (code > next || code == end) return;
    if (code == clear) {
      codeWidth = minSize + 1;
      mask = (1 << codeWidth) - 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    std::size_t sp = 0;
    if (previous < 0) {
      // Only a literal can follow a clear: the next free code has no string yet.
      if (code == next) return;
      first = t.suffix[code];
      t.stack[sp++] = static_cast<std::uint8_t>(first);
    } else {
      int c = code;
      if (code == next) {
        t.stack[sp++] = static_cast<std::uint8_t>(first);
        c = previous;
      }
      // Every stored prefix is below its own code, so the walk ends.
      while (c >= clear) {
        if (sp >= gif_stack_size - 1) return;
        t.stack[sp++] = t.suffix[c];
        c = t.prefix[c];
      }
      first = t.suffix[c];
      t.stack[sp++] = static_cast<std::uint8_t>(first);
      // A full table stays as it is until the next clear code.
      if (next < gif_max_codes) {
        t.prefix[next] = static_cast<std::uint16_t>(previous);
        t.suffix[next] = static_cast<std::uint8_t>(first);
        ++next;
        if ((next & mask) == 0 && next < gif_max_codes) {
          ++codeWidth;
          mask += next;
        }
      }
    }
    previous = code;
    while (sp > 0 && !rows.Done()) rows.Put(t.stack[--sp]);
  }
}

}  // namespace

std::unique_ptr<Image> GetGIFImage(const std::string& fileName) {
  PakReadFile file(fileName);
  std::uint8_t header[6 + 7];  // signature and version, logical screen descriptor
  if (!file.IsOpen() || !file.ReadAll(header, sizeof header)) return nullptr;
  if (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0) return nullptr;

  auto tables = std::make_unique<GifLzwTables>();
  GifPalette global{};
  const std::uint8_t screenFlags = header[10];
  if ((screenFlags & 0x80) != 0) ReadColourTable(file, global, 2 << (screenFlags & 7));

  int transparent = -1;
  for (;;) {
    const int introducer = file.ReadByte();
    if (introducer < 0 || introducer == gif_trailer) return nullptr;
    if (introducer == gif_image_descriptor) break;
    if (introducer == gif_extension) {
      if (file.ReadByte() == gif_graphic_control) {
        ReadGraphicControl(file, tables->block, transparent);
      } else {
        SkipGifSubBlocks(file, tables->block);
      }
    }
  }

  std::uint8_t descriptor[9];  // left, top, width, height, flags
  if (!file.ReadAll(descriptor, sizeof descriptor)) return nullptr;
  const int width = descriptor[4] | descriptor[5] << 8;
  const int height = descriptor[6] | descriptor[7] << 8;
  const std::int64_t size = file.Size();
  const std::int64_t position = file.Tell();
  if (size < 0 || position < 0 || !IsDataEnoughForImage((size - position) * gif_most_pixels_per_byte, width, height)) {
    return nullptr;
  }
  auto image = std::make_unique<Image>();
  if (!image->Allocate(width, height)) return nullptr;
  const std::uint8_t flags = descriptor[8];
  GifPalette palette = global;
  if ((flags & 0x80) != 0) {
    palette.fill(0);
    ReadColourTable(file, palette, 2 << (flags & 7));
  }
  if (transparent >= 0) palette[static_cast<std::size_t>(transparent)] = 0;

  GifRowWriter rows(*image, palette, (flags & 0x40) != 0);
  DecodeGifPixels(file, *tables, rows);
  return image;
}

}  // namespace ImageLib
