// A forked child made ready to run another program: the program starts with
// descriptors 0-2 only (none of this process's files, sockets and locks, nor
// what it inherited itself) and with every signal at its default action and
// none blocked, whatever this process ignores or blocks.
#pragma once

namespace nurax::platform {

// The descriptors reset_child_for_exec closes one by one where the system
// cannot close a range; taken before the fork (a crash handler takes it
// when it is installed).
int child_descriptor_limit();

// In the forked child, before exec; async-signal-safe.
void reset_child_for_exec(int descriptor_limit);

}  // namespace nurax::platform
