#include "platform/current_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace nurax::platform {

namespace {

// How many nice steps background threads give away: enough that the main
// thread wins a contested core, not so many that they starve.
constexpr int background_nice_steps = 5;

}  // namespace

std::uint32_t current_thread_id() { return static_cast<std::uint32_t>(gettid()); }

bool lower_current_thread_priority() {
  // On Linux a thread id names one thread for PRIO_PROCESS.
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (now == -1 && errno != 0) return false;
  return setpriority(PRIO_PROCESS, self, now + background_nice_steps) == 0;
}

}  // namespace nurax::platform
