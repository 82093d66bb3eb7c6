/*
 * Steps one atomic state for the classic generator and fills identifiers from getrandom, two
 * sources that never mix. clock_seed only returns a seed; the generator changes when a caller
 * hands one to srand.
 */
#include "platform/random.h"

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/clock.h"

namespace nurax::platform {

namespace {

std::atomic<std::uint32_t> rand_state{1};
std::function<std::uint32_t(std::uint32_t)> clock_seed_filter;

}  // namespace

void srand(std::uint32_t seed) { rand_state.store(seed, std::memory_order_relaxed); }

// From state 1 the next state is 2745024, whose upper half gives 41.
int rand() {
  std::uint32_t state = rand_state.load(std::memory_order_relaxed);
  std::uint32_t next = state;
  int result = next_classic_rand(next);
  // Two threads never get the same step.
  while (!rand_state.compare_exchange_weak(state, next, std::memory_order_relaxed)) {
    // The failed exchange has loaded the current state, so the step is worked out again from it.
    next = state;
    result = next_classic_rand(next);
  }
  return result;
}

std::uint32_t clock_seed() {
  const auto seed = static_cast<std::uint32_t>(performance_counter());
  return clock_seed_filter ? clock_seed_filter(seed) : seed;
}

void set_clock_seed_filter(std::function<std::uint32_t(std::uint32_t)> filter) {
  clock_seed_filter = std::move(filter);
}

// getrandom may give fewer bytes than asked, so the loop goes on behind them. On false, out may be
// partly filled.
bool random_bytes(void* out, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool new_guid(std::array<std::uint8_t, 16>& out) {
  std::array<std::uint8_t, 16> bytes{};
  if (!random_bytes(bytes.data(), bytes.size())) return false;
  // Byte 7 holds the version in the GUID's little-endian third field.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);
  // The top two bits become 10: 0xFF turns into 0xBF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  out = bytes;
  return true;
}

}  // namespace nurax::platform
