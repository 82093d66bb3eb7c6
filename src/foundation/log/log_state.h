// The process-wide state of the log (private to the log's sources).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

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
  // The main log, once a channel made it (main_log_stream).
  LogStream* main_stream = nullptr;
  LogFileBuf* main_buffer = nullptr;
  // The sinks that channels on the main log made (each the main stream), and
  // the main stream as a test's start-over left it, to be made again from:
  // a test starts as the program does, with neither made (log_testing.h).
  std::vector<LogStream**> made_sinks;
  LogStream* unmade_stream = nullptr;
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
