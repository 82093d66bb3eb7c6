#include "platform/clock.h"

#include <time.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <sys/prctl.h>
#include <x86intrin.h>
#define NURAX_HAS_TIME_STAMP 1
#endif

namespace nurax::platform {

namespace {

std::int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

#ifdef NURAX_HAS_TIME_STAMP
// Reading the counter is only worth it when it runs at one rate whatever
// the power state (invariant counter) and the process may execute it.
bool detect_time_stamp() {
  constexpr unsigned tsc_bit = 1u << 4;        // leaf 1, edx
  constexpr unsigned invariant_bit = 1u << 8;  // leaf 0x80000007, edx
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (d & tsc_bit) == 0) return false;
  if (__get_cpuid(0x80000007, &a, &b, &c, &d) == 0 || (d & invariant_bit) == 0) return false;
  int mode = PR_TSC_ENABLE;
  if (prctl(PR_GET_TSC, &mode, 0, 0, 0) == 0 && mode != PR_TSC_ENABLE) return false;
  return true;
}
#endif

}  // namespace

std::int64_t performance_counter() { return monotonic_ns(); }

std::uint32_t tick_count() { return static_cast<std::uint32_t>(monotonic_ns() / 1'000'000); }

bool read_time_stamp(std::int64_t& value) {
#ifdef NURAX_HAS_TIME_STAMP
  static const bool usable = detect_time_stamp();
  if (!usable) return false;
  value = static_cast<std::int64_t>(__rdtsc());
  return true;
#else
  (void)value;
  return false;
#endif
}

}  // namespace nurax::platform
