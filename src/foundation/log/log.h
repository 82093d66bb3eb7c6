// Named log channels, their filters and the log file.
#pragma once

#include <climits>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "foundation/exception.h"

namespace nurax {

class LogStream;

// Level flags of channels and filters.
enum LogLevelFlag : int { log_error_flag = 1, log_warning_flag = 2, log_info_flag = 4 };
// Level indexes.
enum LogLevel : int { log_level_error = 0, log_level_warning = 1, log_level_info = 2 };

struct LogFilter {
  std::int32_t suspend_count = 0;
  std::uint8_t untouched = 1;
  std::int32_t max_detail[3] = {INT_MAX, INT_MAX, INT_MAX};

  LogFilter() = default;
  LogFilter(const LogFilter& other);  // a copy is always untouched
  LogFilter& operator=(const LogFilter& other);

  bool passes(int level, int detail) const { return suspend_count <= 0 && max_detail[level] >= detail; }
  void lower(int level_flags, int n);
  void raise(int level_flags, int n);
};

// A message being written; `stream` is null when the filter rejected it, and
// every << is then ignored. The last copy released ends the message.
class LogMessage {
 public:
  LogMessage() = default;
  LogMessage(std::ostream* stream, std::shared_ptr<void> hold) : stream(stream), hold(std::move(hold)) {}

  explicit operator bool() const { return stream != nullptr; }

  template <class T>
  LogMessage& operator<<(const T& value) {
    if (stream) *stream << value;
    return *this;
  }
  LogMessage& operator<<(std::ostream& (*manip)(std::ostream&)) {
    if (stream) *stream << manip;
    return *this;
  }
  LogMessage& operator<<(const SourceLocation& where);

  std::ostream* stream = nullptr;
  std::shared_ptr<void> hold;
};

class LogChannel {
 public:
  using SinkMaker = LogStream* (*)();

  // A channel on the main log; flags: 1 error, else 2 warning, else info.
  LogChannel(const char* name, int flags, int detail);
  // A named channel on a given stream.
  LogChannel(LogStream* sink, const char* name, int flags, int detail);
  // An unnamed channel on a given stream, using the default filter.
  LogChannel(LogStream* sink, int flags, int detail);
  LogChannel(const LogChannel&) = delete;
  LogChannel& operator=(const LogChannel&) = delete;
  ~LogChannel();

  LogMessage message() const { return message(detail_); }
  LogMessage message(int detail) const;
  // The same under another channel name.
  LogMessage message_as(const char* name, int detail) const;
  bool is_enabled(int level, int detail) const;
  LogMessage message_text(const std::string& text) const;
  // The log file name of the sink, or null without a sink or a file. A
  // channel on the main log has the main log's sink once any channel made it.
  const char* file_name() const;

  const std::string& name() const { return name_; }
  int level() const { return level_; }
  int detail() const { return detail_; }

 private:
  // The message under `name` when the global filter and `own` (the default
  // filter when null) pass it.
  LogMessage open_message(const char* name, const LogFilter* own, int detail) const;

  mutable LogStream* sink_ = nullptr;
  SinkMaker make_sink_ = nullptr;
  std::string name_;
  bool named_ = false;
  LogFilter* filter_ = nullptr;
  int level_ = log_level_info;
  int detail_ = 0;
};

LogMessage log_message(const LogChannel& channel, const char* text);
LogMessage log_message_char(const LogChannel& channel, char c);

// Channels of the library.
extern const LogChannel default_log;        // unnamed, info
extern const LogChannel default_error_log;  // unnamed, error
extern const LogChannel silent_log;         // drops its text
extern const LogChannel exception_log;      // "exception", error
extern const LogChannel assertion_log;      // "assertion", error
namespace io {
extern const LogChannel log_info;     // "nurax.io", info
extern const LogChannel log_warning;  // "nurax.io", warning
extern const LogChannel log_error;    // "nurax.io", error
}  // namespace io

class LogFilterTable;

// The filter table: "!" (global), "*" (default) or the named filter,
// inserted as a copy of the default filter when missing.
LogFilter& log_filter_for(const std::string& name);
// lower(flags, n) on the global and on the default filter.
void limit_log(int level_flags, int n);
// Reads the ".log.ini" beside the executable (once per run; later calls do nothing).
void read_log_ini();
// Applies the ".log.ini" language read from `in` to the filter table (the
// process's, or the given one). Returns how many "+=" and "-=" were ignored.
int parse_log_ini(std::istream& in);
int parse_log_ini(std::istream& in, LogFilterTable& table);
// The main log's stream, created on first use.
LogStream* main_log_stream();
// The executable's base name followed by ".log".
const std::string& log_file_name();
// The path of the main log file once it is open; empty before.
std::string main_log_path();
// Writes text into the main log past every filter, as continuation lines of
// the last message (for crash reports: they reach the log even when logging
// is off). Waits at most a second for a writer that holds the log; false
// when the text could not be written.
bool write_main_log_unfiltered(const std::string& text);

// Until a program knows that it may write its log files (it holds the lock
// of its saves), every log keeps its text in memory: a start that ends
// because another copy runs must not put that copy's logs aside as ".prev"
// or write into them. A program that ends before it knows (a box before
// the lock, std::exit) releases them to their files at exit.
void hold_log_files();
// The held text goes to the log files, and so does everything after it.
// Each log file is opened (the previous run's kept as ".prev") only under
// its own lock, which another copy sharing the file may hold (a second save
// set started from the same folder): that log goes to standard error.
void write_held_log_files();
// The held text goes to standard error, and so does everything after it:
// the log files stay the running copy's. Final: a later
// write_held_log_files changes nothing.
void write_held_logs_to_stderr();
// The main log's text held in memory; none when it is not held.
std::optional<std::string> held_main_log_text();
// At a crash before the program knows (called by the crash report after
// the call stack): the main log's held text goes to standard error and to
// the crash's log file (the log's stem + ".crash" + extension). Waits at
// most a second for a writer that holds the log.
void keep_held_main_log_at_crash();

}  // namespace nurax
