/*
 * Gives a child a known starting state between fork and exec. The result of child_descriptor_limit
 * is handed to reset_child_for_exec as the bound for closing descriptors singly.
 */
#include "platform/child_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace nurax::platform {
namespace {

// Descriptors closed one by one at most where the system cannot close a range.
constexpr rlim_t max_descriptors_closed = 1 << 16;

}  // namespace

int child_descriptor_limit() {
  rlimit limit{};
  // A limit of 1024 is used as it is; 1048576, no limit or a failed call gives 65536.
  const rlim_t descriptors = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? std::min(limit.rlim_cur, max_descriptors_closed)
                                 : max_descriptors_closed;
  return static_cast<int>(descriptors);
}

void reset_child_for_exec(int descriptor_limit) {
  if (::close_range(3, ~0U, 0) != 0) {
    for (int fd = 3; fd < descriptor_limit; ++fd) ::close(fd);
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int s = 1; s < NSIG; ++s) {
    if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &action, nullptr);
  }
  // Signals are unblocked last, so that a pending one meets its default action and not a handler
  // inherited from the parent.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace nurax::platform
