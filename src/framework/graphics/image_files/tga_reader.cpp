/*
 * Reads a 32-bit TGA from the pak layer into an image, trusting only the size and depth in its
 * header.
 */
#include "framework/graphics/image_files/tga_reader.h"

#include <cstdint>
#include <vector>

#include "framework/graphics/image_files/pak_read_file.h"

namespace ImageLib {

namespace {
constexpr std::size_t tga_header_size = 18;
}  // namespace

std::unique_ptr<Image> GetTGAImage(const std::string& fileName) {
  PakReadFile file(fileName);
  std::uint8_t header[tga_header_size];
  if (!file.IsOpen() || !file.ReadAll(header, sizeof header)) return nullptr;
  // Only the size and depth count: the image type, id field, colour map and
  // origin bit are not looked at, and the pixels follow the header.
  const int width = header[12] | header[13] << 8;
  const int height = header[14] | header[15] << 8;
  const int pixelDepth = header[16];
  if (pixelDepth != 32) return nullptr;
  const std::int64_t size = file.Size();
  // Counts the whole pixels after the header: a 34-byte file holds (34 - 18) / 4 = 4, enough for 2
  // by 2.
  if (size < 0 || !IsDataEnoughForImage((size - static_cast<std::int64_t>(tga_header_size)) / 4, width, height)) {
    return nullptr;
  }
  auto image = std::make_unique<Image>();
  if (!image->Allocate(width, height)) return nullptr;

  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> row(rowBytes);
  // The first row in the file becomes the bottom row of the image.
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t got = file.Read(row.data(), rowBytes);
    std::uint32_t* out = image->Row(y);
    for (std::size_t i = 0; i + 4 <= got; i += 4) {
      // Bytes 10 20 30 FF become 0xFF302010.
      out[i / 4] = static_cast<std::uint32_t>(row[i]) | static_cast<std::uint32_t>(row[i + 1]) << 8 |
                   static_cast<std::uint32_t>(row[i + 2]) << 16 | static_cast<std::uint32_t>(row[i + 3]) << 24;
    }
    // Whole pixels of a short row are kept; the rows above it stay as Allocate left them.
    if (got < rowBytes) break;
  }
  return image;
}

}  // namespace ImageLib
