#include "g/fill_row.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nurax::g {

void fill_row32(std::uint8_t* row, std::size_t count, std::uint32_t value) {
  // Pixels one by one up to a 16-byte boundary, which rows of whole pixels
  // reach, then 128 bytes a step.
  std::size_t i = 0;
  const auto aligned = [&] { return (reinterpret_cast<std::uintptr_t>(row + i * 4) & 15) == 0; };
  for (; i < count && i < 4 && !aligned(); ++i) std::memcpy(row + i * 4, &value, 4);
#if defined(__SSE2__)
  if (aligned()) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; i + 32 <= count; i += 32) {
      auto* to = reinterpret_cast<__m128i*>(row + i * 4);
      for (int k = 0; k < 8; ++k) _mm_store_si128(to + k, v);
    }
    for (; i + 4 <= count; i += 4) _mm_store_si128(reinterpret_cast<__m128i*>(row + i * 4), v);
  }
#endif
  std::array<std::uint32_t, 16> block;
  block.fill(value);
  for (; i + block.size() <= count; i += block.size()) std::memcpy(row + i * 4, block.data(), sizeof block);
  std::memcpy(row + i * 4, block.data(), (count - i) * 4);
}

}  // namespace nurax::g
