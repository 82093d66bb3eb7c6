// The signal that the manager's idle threads block on, without a timeout:
// notify wakes every waiter, and a waiter that took the count before it
// looked for work misses no notification given after it looked.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace nurax::resources {

class IdleSignal {
 public:
  std::uint64_t count() const {
    const std::lock_guard lock(mutex_);
    return count_;
  }

  void notify() {
    {
      const std::lock_guard lock(mutex_);
      ++count_;
    }
    wake_.notify_all();
  }

  // Blocks until a notification after `seen` or the stop request; false on
  // the stop request.
  bool wait(const std::stop_token& stop, std::uint64_t seen) {
    std::unique_lock lock(mutex_);
    ++waiting_;
    bool woken = false;
    wake_.wait(lock, stop, [&] {
      if (woken) ++wakeups_;
      woken = true;
      return count_ != seen;
    });
    --waiting_;
    return !stop.stop_requested();
  }

  // Threads blocked in wait now, and the times a blocked thread woke.
  std::int32_t waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_;
  }
  std::uint64_t wakeups() const {
    const std::lock_guard lock(mutex_);
    return wakeups_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::uint64_t count_ = 0;
  std::uint64_t wakeups_ = 0;
  std::int32_t waiting_ = 0;
};

}  // namespace nurax::resources
