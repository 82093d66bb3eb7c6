// The process-wide state of the log (private to the log's sources).
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "foundation/log/log_filter_table.h"

namespace nurax {

class LogFileBuf;

struct LogState {
  // Guards the filters, sink creation and the ".log.ini" reading. A thread
  // holding it never waits for a log buffer's lock: buffers are locked
  // after it is released, so a buffer may take it while writing out.
  std::recursive_mutex lock;
  LogFilterTable filters;
  std::atomic<bool> ini_read{false};
  // Empty: the executable's base name with ".log.ini" / ".log".
  std::string ini_name;
  std::string main_log_name;
  LogStream* main_stream = nullptr;
  LogFileBuf* main_buffer = nullptr;
};

// Made on first use (channels register during static start-up) and kept
// until the process ends, so that logging from static destructors works.
LogState& log_state();

// Suspends logging on the calling thread for its lifetime, so that the
// log's own file operations log nothing into it. Only this thread: other
// threads' messages go on (they wait for the buffer's lock instead).
class LogSuspend {
 public:
  LogSuspend();
  ~LogSuspend();
  LogSuspend(const LogSuspend&) = delete;
  LogSuspend& operator=(const LogSuspend&) = delete;

  static bool active();
};

}  // namespace nurax
