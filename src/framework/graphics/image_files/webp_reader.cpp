/*
 * Reads a whole WebP file into a temporary buffer, takes the picture's size from its header, and
 * has libwebp decode straight into the new image's own pixel array. Every failing step returns
 * null, so no partly decoded image gets out.
 */
#include "framework/graphics/image_files/webp_reader.h"

#include <webp/decode.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "framework/graphics/image_files/pak_read_file.h"

namespace ImageLib {

// B, G, R, A bytes are the words 0xAARRGGBB.
static_assert(std::endian::native == std::endian::little);

std::unique_ptr<Image> GetWebPImage(const std::string& fileName) {
  std::vector<std::uint8_t> data;
  {
    PakReadFile file(fileName);
    const std::int64_t size = file.Size();
    if (size <= 0) return nullptr;
    data.resize(static_cast<std::size_t>(size));
    if (!file.ReadAll(data.data(), data.size())) return nullptr;
  }
  int width = 0;
  int height = 0;
  if (WebPGetInfo(data.data(), data.size(), &width, &height) == 0) return nullptr;
  auto image = std::make_unique<Image>();
  if (!image->Allocate(width, height)) return nullptr;
  // Four bytes per pixel with no row padding: a 100 x 50 picture gives 400 here and an output of
  // 20000 bytes.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  if (WebPDecodeBGRAInto(data.data(), data.size(), reinterpret_cast<std::uint8_t*>(image->mBits.get()),
                         stride * static_cast<std::size_t>(height), static_cast<int>(stride)) == nullptr)
    return nullptr;
  return image;
}

}  // namespace ImageLib
