/*
 * Renews all 624 state words in one pass, then returns them one per call, tempering only a copy.
 */
#include "framework/app/mersenne_twister.h"

namespace Lark {

namespace {

constexpr int middle_word = 397;
constexpr std::uint32_t matrix_a = 0x9908B0DFu;
constexpr std::uint32_t upper_bit = 0x80000000u;
constexpr std::uint32_t lower_bits = 0x7FFFFFFFu;

}  // namespace

void MersenneTwister::Regenerate() {
  for (int i = 0; i < state_size; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::uint32_t y =
        (mWords[at] & upper_bit) | (mWords[static_cast<std::size_t>((i + 1) % state_size)] & lower_bits);
    // Works in place and ascending: from i = 227, (i + 397) % 624 wraps to words this pass has
    // already renewed.
    mWords[at] =
        mWords[static_cast<std::size_t>((i + middle_word) % state_size)] ^ (y >> 1) ^ ((y & 1u) != 0 ? matrix_a : 0);
  }
  mIndex = 0;
}

std::uint32_t MersenneTwister::Next() {
  // Seeding sets mIndex to 624, so the first draw regenerates.
  if (mIndex >= state_size) Regenerate();
  std::uint32_t y = mWords[static_cast<std::size_t>(mIndex++)];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace Lark
