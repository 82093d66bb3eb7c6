// Threads the project starts: each gets an alternate signal stack, so that
// the crash handler can still run when the thread's own stack is exhausted;
// and short, timing-sensitive work run on a thread bound to a processor.
#pragma once

#include <signal.h>

#include <cstddef>
#include <functional>
#include <thread>

namespace nurax::platform {

// An alternate signal stack for the calling thread while the object lives,
// mapped with an inaccessible guard page below it, so that a handler that
// overruns it faults instead of writing over other memory. Made first thing
// on every thread the project starts (start_thread, run_pinned); the crash
// handler's installation gives the installing thread one. The stack the
// thread had before is restored at the end.
class AlternateSignalStack {
 public:
  static constexpr std::size_t size = 256 * 1024;

  // Without memory for it the thread simply has none: active() is false.
  AlternateSignalStack();
  ~AlternateSignalStack();
  AlternateSignalStack(const AlternateSignalStack&) = delete;
  AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

  bool active() const { return mapping_ != nullptr; }

 private:
  void* mapping_ = nullptr;
  std::size_t mapping_size_ = 0;
  stack_t previous_{};
};

// A thread running `work` on an alternate signal stack of its own. Throws
// std::system_error as std::thread does when no thread can be started.
std::thread start_thread(std::function<void()> work);

// Runs work on a new thread bound to the processor (numbered from 0) at the
// highest priority the process may give it, and waits for it to finish; an
// exception thrown by work is thrown again here. Returns false, without
// running work, when the thread cannot be bound to that processor or not be
// started. A user who may not raise priorities still gets a bound thread at
// the normal priority.
bool run_pinned(int processor, const std::function<void()>& work);

// Binds the calling thread to the processor (numbered from 0). Threads it
// starts afterwards inherit the binding. False when the system refused.
[[nodiscard]] bool bind_current_thread(int processor);

}  // namespace nurax::platform
