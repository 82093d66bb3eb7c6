// Threads the library starts for short, timing-sensitive work.
#pragma once

#include <functional>

namespace nurax::platform {

// Runs work on a new thread bound to the processor (numbered from 0) at the
// highest priority the process may give it, and waits for it to finish; an
// exception thrown by work is thrown again here. Returns false, without
// running work, when the thread cannot be bound to that processor or not be
// started. A user who may not raise priorities still gets a bound thread at
// the normal priority.
bool run_pinned(int processor, const std::function<void()>& work);

}  // namespace nurax::platform
