// The machine's counters: a monotonic high-resolution counter, the
// millisecond tick count and the processor's time-stamp counter.
#pragma once

#include <cstdint>

namespace nurax::platform {

// The performance counter: a monotonic count of nanoseconds.
std::int64_t performance_counter();
// Its ticks per second.
inline constexpr std::int64_t performance_frequency = 1'000'000'000;

// Milliseconds since a fixed moment of the machine's life; wraps at 2^32
// like the tick count it stands for.
std::uint32_t tick_count();

// Reads the processor's time-stamp counter into value. False, leaving value
// as it was, where there is none, where its rate is not constant, or where
// the system forbids reading it.
bool read_time_stamp(std::int64_t& value);

}  // namespace nurax::platform
