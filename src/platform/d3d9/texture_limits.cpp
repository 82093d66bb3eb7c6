/*
 * Holds one set of texture limits for the whole process behind a mutex and checks sizes against a
 * copy of it.
 */
#include "platform/d3d9/texture_limits.h"

#include <cstdint>
#include <mutex>

namespace nurax::platform {
namespace {

// Devices may be made on other threads than the tests that set the limits.
std::mutex limits_lock;
TextureLimits current_limits;

// Clearing the lowest set bit leaves 0 only for a single bit: 64 & 63 is 0, but 96 & 95 is 64.
bool is_power_of_two(UINT value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

void set_texture_limits(const TextureLimits& limits) {
  const std::lock_guard lock(limits_lock);
  current_limits = limits;
}

TextureLimits texture_limits() {
  const std::lock_guard lock(limits_lock);
  return current_limits;
}

bool texture_size_allowed(UINT width, UINT height, DWORD usage) {
  // One copy for all the checks, so a change from another thread cannot mix two sets.
  const TextureLimits limits = texture_limits();
  if (width > limits.max_width || height > limits.max_height) return false;
  if (limits.max_aspect != 0) {
    const UINT longer = width > height ? width : height;
    const UINT shorter = width > height ? height : width;
    // Multiplied in 64 bits to avoid overflow and the rounding of a division: at an aspect of 8,
    // 256 by 32 passes and 257 by 32 does not.
    if (std::uint64_t{shorter} * limits.max_aspect < longer) return false;
  }
  if (limits.power_of_two && (usage & D3DUSAGE_RENDERTARGET) == 0) {
    return is_power_of_two(width) && is_power_of_two(height);
  }
  return true;
}

}  // namespace nurax::platform
