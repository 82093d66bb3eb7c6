/*
 * Serves random numbers from one of two generators, picked by a nesting counter that
 * AllowUpdateRand moves; the drawing generator's state can be seeded, saved and restored.
 */
#include "framework/app/rand.h"

#include "framework/app/mersenne_twister.h"
#include "platform/random.h"

namespace Lark {

namespace {

constinit MersenneTwister draw_generator;
constinit MersenneTwister saved_draw_generator;
constinit int nesting = 0;

}  // namespace

int Rand() {
  // The mask clears the top bit, so the int is never negative.
  if (nesting != 0) return static_cast<int>(draw_generator.Next() & 0x7FFFFFFFu);
  return nurax::platform::rand();
}

void AllowUpdateRand(bool allow) {
  if (!allow) {
    // Calls nest: each false needs its own true before the classic generator returns.
    ++nesting;
  } else if (nesting > 0) {
    --nesting;
  }
}

void SeedDrawRand(std::uint32_t seed) { draw_generator.Seed(seed); }

void SaveDrawRandState() { saved_draw_generator = draw_generator; }

void RestoreDrawRandState() { draw_generator = saved_draw_generator; }

}  // namespace Lark
