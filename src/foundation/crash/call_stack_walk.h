// The walk behind a call-stack report: unwinding, symbols and parameters
// of this process through libdw (elfutils).
#pragma once

#include <sys/types.h>

#include "foundation/crash/call_stack.h"

namespace nurax {

// Walks this process's stack from `registers` (the state of thread
// `thread`, which must stay stopped meanwhile), handing the sink the
// report's opening, one line per frame (at most CallStack::max_frames) and
// its closing line end. Every read of the stack goes through the tested
// reads of crash_memory.h.
void walk_call_stack(const CallStackRegisters& registers, pid_t thread, const TypeAbbreviations& abbreviations,
                     const CallStackSink& sink);

}  // namespace nurax
