// The calling thread as the system sees it: its id and its scheduling
// priority.
#pragma once

#include <cstdint>

namespace nurax::platform {

// The system's id of the calling thread; unique among the running threads
// of the process (an id may be given again once its thread has ended).
std::uint32_t current_thread_id();

// Makes the calling thread yield to the process's other threads (a nicer
// scheduling value than theirs), as background work should. False when the
// system refused; the thread then runs on at its priority.
[[nodiscard]] bool lower_current_thread_priority();

}  // namespace nurax::platform
