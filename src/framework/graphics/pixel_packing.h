// The packed copy of a purged memory image's pixels: the unpacked byte
// count, then an LZ4 block. It never leaves the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Lark {

// The packed copy lives on the C heap so that it can shrink in place.
struct CHeapFree {
  void operator()(void* block) const { std::free(block); }
};
using PackedPixels = std::unique_ptr<std::uint8_t[], CHeapFree>;

// Packs `count` pixels; null when packing fails or does not shrink them
// below count x 4 bytes. `packedSize` receives the copy's bytes (0 on null).
PackedPixels PackPixels(const std::uint32_t* pixels, std::size_t count, std::uint32_t& packedSize);
// Unpacks into `count` pixels; false, logged, when the copy does not hold
// exactly that many.
[[nodiscard]] bool UnpackPixels(const std::uint8_t* packed, std::uint32_t packedSize, std::uint32_t* pixels,
                                std::size_t count);

}  // namespace Lark
