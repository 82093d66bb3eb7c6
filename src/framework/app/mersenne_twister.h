// MT19937, the 32-bit Mersenne Twister with its published seeding and
// tempering: the generator behind the drawing pass's random numbers.
#pragma once

#include <array>
#include <cstdint>

namespace Lark {

class MersenneTwister {
 public:
  static constexpr int state_size = 624;
  // The seed that 0 stands for.
  static constexpr std::uint32_t default_seed = 4357;

  constexpr explicit MersenneTwister(std::uint32_t seed = default_seed) { Seed(seed); }

  constexpr void Seed(std::uint32_t seed) {
    mWords[0] = seed == 0 ? default_seed : seed;
    for (std::uint32_t i = 1; i < state_size; ++i) {
      const std::uint32_t previous = mWords[i - 1];
      mWords[i] = 1812433253u * (previous ^ (previous >> 30)) + i;
    }
    mIndex = state_size;
  }

  // The next tempered 32-bit value.
  std::uint32_t Next();

 private:
  void Regenerate();

  std::array<std::uint32_t, state_size> mWords{};
  std::int32_t mIndex = state_size;
};

}  // namespace Lark
