// The main log of a crashed run, kept out of the way of the starts that
// follow while the crash is reported: they put the log they find aside as
// ".prev", and the one after them would drop it.
#pragma once

#include "foundation/files/file.h"

namespace nurax {

// Remembers the main log file just opened, for keep_crashed_main_log.
void remember_main_log_for_crash(const File& file);

// Async-signal-safe: renames the main log file (when its name still leads
// to it) to its stem + ".crash" + extension, replacing an older one.
void keep_crashed_main_log();

// The logs' own locks (report_file.h: open_log_file), given up at a crash
// so that the start that follows writes its logs while this one reports.
void remember_log_lock_for_crash(platform::FileHandle lock);
void forget_log_lock_at_crash(platform::FileHandle lock);
// Async-signal-safe.
void give_up_log_locks_at_crash();

}  // namespace nurax
