#include "g/fill_row.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "g/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#ifdef NURAX_X86_VECTORS
#include <immintrin.h>
#endif

namespace nurax::g {

#ifdef NURAX_X86_VECTORS
namespace {

// 128 bytes a step in 32-byte stores from a 32-byte boundary; the pixels
// stored.
[[gnu::target("avx2")]] std::size_t fill_blocks_avx2(std::uint8_t* row, std::size_t count, std::uint32_t value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    auto* to = reinterpret_cast<__m256i*>(row + i * 4);
    _mm256_store_si256(to, v);
    _mm256_store_si256(to + 1, v);
    _mm256_store_si256(to + 2, v);
    _mm256_store_si256(to + 3, v);
  }
  _mm256_zeroupper();
  return i;
}

}  // namespace
#endif

void fill_row32(std::uint8_t* row, std::size_t count, std::uint32_t value) {
  // Pixels one by one up to a 16-byte boundary, which rows of whole pixels
  // reach, then 128 bytes a step.
  std::size_t i = 0;
  const auto aligned = [&] { return (reinterpret_cast<std::uintptr_t>(row + i * 4) & 15) == 0; };
  for (; i < count && i < 4 && !aligned(); ++i) std::memcpy(row + i * 4, &value, 4);
#ifdef NURAX_X86_VECTORS
  // Long runs: on to a 32-byte boundary, then wider stores.
  if (aligned() && count - i >= 64 && cpu_has_avx2()) {
    for (; (reinterpret_cast<std::uintptr_t>(row + i * 4) & 31) != 0; ++i) std::memcpy(row + i * 4, &value, 4);
    i += fill_blocks_avx2(row + i * 4, count - i, value);
  }
#endif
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
