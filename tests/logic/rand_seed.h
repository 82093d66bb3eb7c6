// Seeds under which the simulation's generator gives chosen results.
#pragma once

#include <cstdint>

#include "platform/random.h"

namespace nurax::ob::logic::test {

// The seed after which the next rand() gives value (0 .. 32767).
constexpr std::uint32_t seed_for_next_rand(int value) {
  // The generator's multiplier is odd, so it has an inverse modulo 2^32.
  std::uint32_t inverse = 214013u;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  const std::uint32_t state = static_cast<std::uint32_t>(value) << 16;
  return (state - 2531011u) * inverse;
}

// Seeds the generator so that the next rand() gives value.
inline void next_rand_gives(int value) { platform::srand(seed_for_next_rand(value)); }

static_assert([] {
  std::uint32_t state = seed_for_next_rand(8191);
  return platform::next_classic_rand(state) == 8191;
}());

}  // namespace nurax::ob::logic::test
