// The main log, the filter table's entry points and the library's channels.
#include <chrono>
#include <cstdlib>
#include <utility>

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
  if (state.main_stream == nullptr && state.unmade_stream != nullptr) {
    state.main_stream = std::exchange(state.unmade_stream, nullptr);
    state.main_buffer = state.main_stream->buffer();
  }
  if (state.main_stream == nullptr) {
    const std::string& name = state.main_log_name.empty() ? log_file_name() : state.main_log_name;
    state.main_buffer = new LogFileBuf;
    state.main_buffer->keep_at_crash();
    state.main_stream = new LogStream(*state.main_buffer, name, file_mode::out | file_mode::trunc);
  }
  return state.main_stream;
}

namespace {

// The main log's buffer, when it was made.
LogFileBuf* main_buffer() {
  LogState& state = log_state();
  const std::lock_guard<std::recursive_mutex> guard(state.lock);
  return state.main_buffer;
}

}  // namespace

std::string main_log_path() {
  LogFileBuf* buffer = main_buffer();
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

void hold_log_files() {
  // A start that ends by another road than the lock's (a box before it,
  // std::exit) still leaves its logs where they always went, unless
  // another copy holds them.
  static const bool released_at_exit = std::atexit(write_held_log_files) == 0;
  static_cast<void>(released_at_exit);
  LogFileBuf::hold_every_log();
}
void write_held_log_files() { LogFileBuf::release_every_log(LogFileBuf::Sink::file); }
void write_held_logs_to_stderr() { LogFileBuf::release_every_log(LogFileBuf::Sink::standard_error); }

std::optional<std::string> held_main_log_text() {
  LogFileBuf* buffer = main_buffer();
  return buffer != nullptr ? buffer->held_text() : std::nullopt;
}

void keep_held_main_log_at_crash() {
  LogFileBuf* buffer = main_buffer();
  if (buffer == nullptr || !buffer->try_lock_for(std::chrono::milliseconds(1000))) return;
  buffer->keep_held_text_at_crash();
  buffer->unlock();
}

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
    // No channel has made its sink, nor the main log, as at start-up; the
    // main log's stream and buffer serve again when one makes it.
    for (LogStream** sink : state.made_sinks) *sink = nullptr;
    state.made_sinks.clear();
    if (state.main_stream != nullptr) state.unmade_stream = state.main_stream;
    state.main_stream = nullptr;
    state.main_buffer = nullptr;
    stream = state.unmade_stream;
    buffer = stream != nullptr ? stream->buffer() : nullptr;
  }
  LogFileBuf::reset_every_log();
  // The buffer's lock is never taken under the log lock.
  if (buffer != nullptr) {
    buffer->reset_file(log_path, file_mode::out | file_mode::trunc);
    stream->clear();
  }
}

}  // namespace testing

}  // namespace nurax
