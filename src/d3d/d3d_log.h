// "d3d.log": the wrapper's own log file, written one message at a time with
// printf-style formatting.
#pragma once

#include "foundation/log/log.h"

namespace nurax::g::d3d {

// The channel of "d3d.log": unnamed, information level, detail 0. The file
// lives in the user's product folder and is started afresh by the first
// message of a run, held as every log file is (log.h: hold_log_files).
const LogChannel& log_channel();

// Formats into a 1024-byte buffer and writes one message; a text that does
// not fit is written as "too long message".
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace nurax::g::d3d
