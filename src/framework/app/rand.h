// Lark::Rand and the rule that picks its generator: the classic 15-bit
// generator for updates, MT19937 while the application draws or deletes
// queued objects, so that a demo replays the same whatever is drawn.
#pragma once

#include <cstdint>

namespace Lark {

// The next number of the drawing generator (0..2^31-1) while the nesting
// counter is above 0, else of the classic generator (0..32767,
// nurax::platform::rand). Main thread only, like the counter and the states.
int Rand();

// false: one nesting level more; true: one less, never below 0.
void AllowUpdateRand(bool allow);

// Seeds the drawing generator; 0 seeds it as 4357 does.
void SeedDrawRand(std::uint32_t seed);

// Keep and bring back the whole drawing-generator state (loading mode).
void SaveDrawRandState();
void RestoreDrawRandState();

}  // namespace Lark
