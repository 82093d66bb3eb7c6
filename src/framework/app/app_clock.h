// The application's clocks: the millisecond time that paces its loop, the
// tick count of its bookkeeping, and sleeping. Tests put in clocks of their own.
#pragma once

#include <cstdint>

namespace Lark {

class AppClock {
 public:
  AppClock() = default;
  AppClock(const AppClock&) = delete;
  AppClock& operator=(const AppClock&) = delete;
  virtual ~AppClock() = default;

  // Milliseconds on the performance counter, wrapping at 2^32.
  virtual std::uint32_t TimeGetTime();
  // The same clock: the loop and its bookkeeping compare their times.
  virtual std::uint32_t GetTickCount() { return TimeGetTime(); }
  virtual void Sleep(std::uint32_t ms);
};

}  // namespace Lark
