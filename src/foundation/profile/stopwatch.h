// A millisecond stopwatch on the performance counter (the tick count on a
// machine without one), started when made.
#pragma once

#include <cstdint>

namespace nurax {

class Stopwatch {
 public:
  Stopwatch();

  // Ticks per second of the counter the stopwatches read, asked once and
  // kept; 1000 on a machine without a performance counter.
  static std::int64_t frequency();

  // Times anew as if initial ticks had already passed; running or stopped
  // as before.
  void restart(std::int64_t initial = 0);
  // Keeps the time so far while running; nothing when already stopped.
  void stop();
  // Runs on from the kept time; nothing while running.
  void resume();

  // The kept ticks when stopped, else the ticks since the start, in
  // milliseconds (never negative).
  std::uint64_t elapsed_ms() const;
  std::uint64_t total_ms() const { return elapsed_ms(); }

  bool is_stopped() const { return stopped_ != 0; }

 private:
  std::int64_t start_;
  std::int64_t elapsed_ = 0;
  std::uint8_t stopped_ = 0;
};

}  // namespace nurax
