// Randomness of the process: the classic 15-bit generator the game's
// formulas are written for, and bytes from the system for identifiers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace nurax::platform {

// The largest result of rand().
inline constexpr int rand_max = 0x7FFF;

// One step of the classic generator: advances state and gives 0..rand_max.
constexpr int next_classic_rand(std::uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

// The process's one generator, as the C runtime kept it: it starts as if
// seeded with 1. Threads share it; each call is one whole step.
void srand(std::uint32_t seed);
int rand();

// The seed a new game takes from the clock: the performance counter's low 32
// bits, passed through the seed filter when one is set.
std::uint32_t clock_seed();
// The application sets the filter: while its demo records, each seed is kept
// in the demo, and while one plays, the recorded seed comes back in its place,
// so that a replay deals as the recording did. Empty: the clock's seed as it
// is. Main thread only, like the games that take the seeds.
void set_clock_seed_filter(std::function<std::uint32_t(std::uint32_t)> filter);

// Fills out with bytes from the system's random source; false when the
// source is unavailable.
bool random_bytes(void* out, std::size_t size);

// Sixteen random bytes shaped as a version-4 GUID (the version and variant
// bits set as the system's GUID maker sets them); false as random_bytes.
bool new_guid(std::array<std::uint8_t, 16>& out);

}  // namespace nurax::platform
