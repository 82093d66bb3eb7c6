/*
 * Pixels go in as 32-bit words and come out as one heap block: their byte count first, then the
 * LZ4 data. Unpacking uses that stored count to refuse a block made for a different number of
 * pixels.
 */
#include "framework/graphics/pixel_packing.h"

#include <lz4.h>

#include <climits>
#include <cstring>

#include "framework/graphics/image_log.h"

namespace Lark {

namespace {
constexpr std::size_t header_bytes = sizeof(std::uint32_t);  // the unpacked byte count
}  // namespace

PackedPixels PackPixels(const std::uint32_t* pixels, std::size_t count, std::uint32_t& packedSize) {
  packedSize = 0;
  const std::size_t bytes = count * sizeof(std::uint32_t);
  // This bound also keeps the casts to int below in range.
  if (bytes > LZ4_MAX_INPUT_SIZE) return nullptr;
  const int input = static_cast<int>(bytes);
  const int bound = LZ4_compressBound(input);
  PackedPixels packed(static_cast<std::uint8_t*>(std::malloc(header_bytes + static_cast<std::size_t>(bound))));
  if (!packed) return nullptr;
  const int size = LZ4_compress_default(reinterpret_cast<const char*>(pixels),
                                        reinterpret_cast<char*>(packed.get() + header_bytes), input, bound);
  const std::size_t total = header_bytes + static_cast<std::size_t>(size);
  // The header counts towards the size, so zero pixels give null: any block is longer than 0
  // bytes.
  if (size <= 0 || total > bytes) return nullptr;
  const std::uint32_t stored = static_cast<std::uint32_t>(bytes);
  std::memcpy(packed.get(), &stored, header_bytes);
  // A failed shrink leaves the larger block, which still holds the copy.
  if (void* shrunk = std::realloc(packed.get(), total)) {
    (void)packed.release();
    // The old pointer is released before this because realloc has already taken that block over;
    // reset would otherwise free it a second time.
    packed.reset(static_cast<std::uint8_t*>(shrunk));
  }
  packedSize = static_cast<std::uint32_t>(total);
  return packed;
}

bool UnpackPixels(const std::uint8_t* packed, std::uint32_t packedSize, std::uint32_t* pixels, std::size_t count) {
  const std::size_t bytes = count * sizeof(std::uint32_t);
  std::uint32_t stored = 0;
  if (packedSize >= header_bytes) std::memcpy(&stored, packed, header_bytes);
  // The order matters: the length test comes before the header is subtracted, and the INT_MAX test
  // before the casts to int.
  if (packedSize < header_bytes || stored != bytes || bytes > INT_MAX ||
      LZ4_decompress_safe(reinterpret_cast<const char*>(packed + header_bytes), reinterpret_cast<char*>(pixels),
                          static_cast<int>(packedSize - header_bytes),
                          static_cast<int>(bytes)) != static_cast<int>(bytes)) {
    image_error_log.message() << "packed pixels do not unpack to " << count << " pixels";
    return false;
  }
  return true;
}

}  // namespace Lark
