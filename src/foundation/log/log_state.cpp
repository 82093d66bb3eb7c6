/*
 * Keeps the process-wide log state and each thread's own count of suspensions.
 */
#include "foundation/log/log_state.h"

namespace nurax {

LogState& log_state() {
  static LogState* const state = new LogState;
  return *state;
}

namespace {
// A count rather than a flag, since suspensions may nest.
thread_local int suspended_here = 0;
}  // namespace

LogSuspend::LogSuspend() { ++suspended_here; }

LogSuspend::~LogSuspend() { --suspended_here; }

bool LogSuspend::active() { return suspended_here > 0; }

}  // namespace nurax
