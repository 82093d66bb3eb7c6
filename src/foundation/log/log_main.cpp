// The main log, the filter table's entry points and the library's channels.
#include <chrono>
#include <cstdlib>

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/log/log_state.h"
#include "foundation/log/log_stream.h"
#include "foundation/log/log_testing.h"

namespace nurax {

namespace {

// A buffer without a file: its stream turns bad on the first character.
LogStream* silent_log_stream() {
  static LogFileBuf* const buffer = new LogFileBuf;
  static LogStream* const stream = new LogStream(*buffer);
  return stream;
}

}  // namespace

const LogChannel default_log("", log_info_flag, 0);
const LogChannel default_error_log("", log_error_flag, 0);
const LogChannel silent_log(silent_log_stream(), "", log_info_flag, 0);
const LogChannel exception_log("exception", log_error_flag, 0);
const LogChannel assertion_log("assertion", log_error_flag, 0);
namespace io {
const LogChannel log_info("nurax.io", log_info_flag, 0);
const LogChannel log_warning("nurax.io", log_warning_flag, 0);
const LogChannel log_error("nurax.io", log_error_flag, 0);
}  // namespace io

LogFilter& log_filter_for(const std::string& name) {
  LogState& state = log_state();
  const std::lock_guard<std::recursive_mutex> guard(state.lock);
  return state.filters.filter_for(name);
}

void limit_log(int level_flags, int n) {
  LogState& state = log_state();
  const std::lock_guard<std::recursive_mutex> guard(state.lock);
  state.filters.global().lower(level_flags, n);
  state.filters.defaults().lower(level_flags, n);
}

const std::string& log_file_name() {
  static const std::string name = exe_path_with_extension(".log");
  return name;
}

LogStream* main_log_stream() {
  LogState& state = log_state();
  const std::lock_guard<std::recursive_mutex> guard(state.lock);
  if (state.main_stream == nullptr) {
    const std::string& name = state.main_log_name.empty() ? log_file_name() : state.main_log_name;
    state.main_buffer = new LogFileBuf;
    state.main_buffer->keep_at_crash();
    state.main_stream = new LogStream(*state.main_buffer, name, file_mode::out | file_mode::trunc);
  }
  return state.main_stream;
}

std::string main_log_path() {
  LogFileBuf* buffer = nullptr;
  {
    LogState& state = log_state();
    const std::lock_guard<std::recursive_mutex> guard(state.lock);
    buffer = state.main_buffer;
  }
  return buffer != nullptr ? buffer->file_path() : std::string();
}

bool write_main_log_unfiltered(const std::string& text) {
  LogStream* stream = main_log_stream();
  LogFileBuf* buffer = stream->buffer();
  if (!buffer->try_lock_for(std::chrono::milliseconds(1000))) return false;
  stream->clear();
  stream->write(text.data(), static_cast<std::streamsize>(text.size()));
  stream->flush();
  const bool written = stream->good();
  buffer->unlock();
  return written;
}

namespace {

void set_main_log_sink(LogFileBuf::Sink sink) { main_log_stream()->buffer()->set_sink(sink); }

}  // namespace

void hold_main_log() {
  // A start that ends by another road than the lock's (a box before it,
  // std::exit) still leaves its log where it always went.
  static const bool released_at_exit = std::atexit(write_held_main_log_to_file) == 0;
  static_cast<void>(released_at_exit);
  set_main_log_sink(LogFileBuf::Sink::held);
}
void write_held_main_log_to_file() { set_main_log_sink(LogFileBuf::Sink::file); }
void write_held_main_log_to_stderr() { set_main_log_sink(LogFileBuf::Sink::standard_error); }

namespace testing {

void reset_log(const std::string& log_path, const std::string& ini_path) {
  LogState& state = log_state();
  LogFileBuf* buffer = nullptr;
  LogStream* stream = nullptr;
  {
    const std::lock_guard<std::recursive_mutex> guard(state.lock);
    state.filters.reset();
    state.ini_read = false;
    state.ini_name = ini_path;
    state.main_log_name = log_path;
    buffer = state.main_buffer;
    stream = state.main_stream;
  }
  // The buffer's lock is never taken under the log lock.
  if (buffer != nullptr) {
    buffer->reset_file(log_path, file_mode::out | file_mode::trunc);
    stream->clear();
  }
}

}  // namespace testing

}  // namespace nurax
