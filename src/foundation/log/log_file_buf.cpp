#include "foundation/log/log_file_buf.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "foundation/files/path.h"
#include "foundation/files/report_file.h"
#include "foundation/log/log_crash_aside.h"
#include "foundation/log/log_state.h"

namespace nurax {

namespace {

// A start's messages before it may write its log are few; a flood beyond
// this is dropped rather than kept.
constexpr std::size_t held_limit = 1 << 20;

bool write_to_stderr(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(2, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Every log buffer of the process, and where a new one starts. Its lock is
// never held while a buffer's is taken.
struct EveryLog {
  std::mutex lock;
  std::vector<LogFileBuf*> buffers;
  LogFileBuf::Sink sink = LogFileBuf::Sink::file;
  // The run is ending: a log's lock is given up as soon as it is taken.
  bool ending = false;
};

void give_up_every_log_lock_at_exit() { LogFileBuf::give_up_every_lock(); }

EveryLog& every_log() {
  static EveryLog* const logs = [] {
    // The buffers are kept for logs of static destructors, so their locks are
    // given up at exit: a holder file would outlive the run. Registered with
    // the first buffer, before anything that may log at exit.
    std::atexit(give_up_every_log_lock_at_exit);
    return new EveryLog;
  }();
  return *logs;
}

bool run_is_ending() {
  EveryLog& logs = every_log();
  const std::lock_guard<std::mutex> guard(logs.lock);
  return logs.ending;
}

// Where another computer or another pid namespace holds a log through its
// holder file, nothing here can tell whether that holder still runs: the
// log's lines go to standard error until the file is removed, and this says
// why, once, before them.
std::string held_elsewhere_note(const LogHolderFile& held) {
  const std::string where =
      held.place == platform::HolderPlace::other_host
          ? "on the computer '" + held.holder.host + "'"
          : "in another process namespace (a sandbox or container) on this computer ('" + held.holder.host + "')";
  return "The log '" + held.log_path + "' is held by process " + std::to_string(held.holder.pid) + " " + where +
         ", as the file '" + held.path + "' says: its lines go to standard error until that file is removed, which " +
         "may be done once the program no longer runs there.\n";
}

// Where neither the program's folder nor the per-user state folder may take
// a log, the latter for what stands on its way: its lines go to standard
// error, and this says why, once, before them.
std::string not_kept_note(const std::string& log_path) {
  std::string_view folder, stem, extension;
  split_path(log_path, folder, stem, extension);
  const platform::StateFolder& state = ReportFolders::of_process().user_folder;
  return "The log's lines go to standard error, not to '" + join_path(state.path(), stem, extension) +
         "': " + state.refusal() + "\n";
}

// The buffers as they are now, where the next one starts set first.
std::vector<LogFileBuf*> every_log_setting(LogFileBuf::Sink sink) {
  EveryLog& logs = every_log();
  const std::lock_guard<std::mutex> guard(logs.lock);
  logs.sink = sink;
  return logs.buffers;
}

}  // namespace

LogFileBuf::LogFileBuf() {
  EveryLog& logs = every_log();
  const std::lock_guard<std::mutex> guard(logs.lock);
  sink_ = logs.sink;
  logs.buffers.push_back(this);
}

LogFileBuf::~LogFileBuf() {
  {
    EveryLog& logs = every_log();
    const std::lock_guard<std::mutex> guard(logs.lock);
    logs.buffers.erase(std::remove(logs.buffers.begin(), logs.buffers.end(), this), logs.buffers.end());
  }
  sync();
  close_file();
}

void LogFileBuf::set_file(const std::string& name, int mode) {
  file_name_ = name;
  open_mode_ = name.empty() ? 0 : mode | file_mode::out;
}

std::string LogFileBuf::file_path() {
  const std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  return file_.is_open() ? file_.path() : std::string();
}

void LogFileBuf::begin_message(const char* channel, int level, int detail) {
  const bool same_channel = (channel != nullptr) == has_channel_ && (channel == nullptr || channel_ == channel);
  if (pptr() > pbase() && (!same_channel || level != level_)) write_out();
  has_channel_ = channel != nullptr;
  channel_ = channel != nullptr ? channel : "";
  level_ = level;
  detail_ = detail;
  prefix_ = line_prefix();
  at_message_start_ = true;
  indent_pending_ = false;
  last_written_ = '\n';
}

void LogFileBuf::end_message() {
  const char last = pptr() > pbase() ? pptr()[-1] : last_written_;
  if (last != '\n') sputc('\n');
}

std::string LogFileBuf::line_prefix() const {
  std::string prefix;
  if (has_channel_) prefix = "[" + channel_ + "] ";
  if (level_ == 0) prefix += "error: ";
  if (level_ == 1) prefix += "warning: ";
  return prefix;
}

void LogFileBuf::close_file() {
  file_.close_file();
  give_up_lock();
}

void LogFileBuf::give_up_lock() {
  if (file_lock_.file != platform::invalid_file_handle) forget_log_lock_at_crash(file_lock_.file);
  release_log_lock(file_lock_);
}

void LogFileBuf::reset_file(const std::string& name, int mode) {
  const std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  close_file();
  set_file(name, mode);
  sink_ = Sink::file;
  held_.clear();
  if (buffer_) setp(buffer_.get(), buffer_.get() + buffer_size_ - 2);
  has_channel_ = false;
  channel_.clear();
  level_ = 2;
  prefix_.clear();
  at_message_start_ = true;
  indent_pending_ = false;
  last_written_ = '\n';
}

LogFileBuf::int_type LogFileBuf::overflow(int_type c) {
  if ((open_mode_ & file_mode::out) == 0) return traits_type::eof();
  if (!buffer_) {
    // One page; the put area leaves room for the overflowing character.
    buffer_size_ = AbstractFile::page_size();
    buffer_ = std::make_unique<char[]>(buffer_size_);
    setp(buffer_.get(), buffer_.get() + buffer_size_ - 2);
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return write_out() ? traits_type::not_eof(c) : traits_type::eof();
}

int LogFileBuf::sync() { return pptr() == pbase() || write_out() ? 0 : -1; }

bool LogFileBuf::write_out() {
  const char* text = pbase();
  const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
  if (count == 0) return true;

  std::string out;
  out.reserve(count + prefix_.size() * 4);
  if (at_message_start_) {
    out = prefix_;
    at_message_start_ = false;
  } else if (indent_pending_) {
    indent(out);
  }
  indent_pending_ = false;
  for (std::size_t i = 0; i < count; ++i) {
    out += text[i];
    if (text[i] == '\n' && i + 1 < count) indent(out);
  }
  if (text[count - 1] == '\n') indent_pending_ = true;
  last_written_ = text[count - 1];

  const bool written = deliver(out);
  setp(buffer_.get(), buffer_.get() + buffer_size_ - 2);
  return written;
}

bool LogFileBuf::deliver(const std::string& text) {
  if (sink_ == Sink::held) {
    if (held_.size() + text.size() > held_limit) return false;
    held_ += text;
    return true;
  }
  if (sink_ == Sink::standard_error) return write_to_stderr(text);
  if (!file_.is_open() && !file_name_.empty()) {
    const LogSuspend quiet;
    switch (open_log_file(file_, file_name_.c_str(), open_mode_, file_lock_)) {
      case LogFileOpen::opened:
        if (kept_at_crash_) remember_main_log_for_crash(file_);
        if (run_is_ending()) {
          give_up_lock();
        } else if (file_lock_.file != platform::invalid_file_handle) {
          remember_log_lock_for_crash(file_lock_.file);
        }
        break;
      case LogFileOpen::held_elsewhere:
        // Another copy writes this log: its file stays as it is.
        sink_ = Sink::standard_error;
        if (file_lock_.held_by && file_lock_.held_by->place != platform::HolderPlace::here) {
          static_cast<void>(write_to_stderr(held_elsewhere_note(*file_lock_.held_by)));
        }
        return write_to_stderr(text);
      case LogFileOpen::not_kept:
        // Nothing of it is made where another user could change it: it
        // goes where a told copy's log goes, saying why once.
        sink_ = Sink::standard_error;
        static_cast<void>(write_to_stderr(not_kept_note(file_name_)));
        return write_to_stderr(text);
      case LogFileOpen::failed:
        file_name_.clear();
        break;
    }
  }
  if (!file_.is_open()) return false;
  const LogSuspend quiet;
  return file_.write(text.data(), text.size()) == text.size();
}

void LogFileBuf::hold() {
  const std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  if (sink_ != Sink::file) return;
  // What was written out so far belongs before what is held.
  if (pptr() != pbase()) write_out();
  sink_ = Sink::held;
}

void LogFileBuf::release(Sink sink) {
  const std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  // Only a held log is released: one sent to standard error never goes
  // back to a file that is another copy's.
  if (sink_ != Sink::held || sink == Sink::held) return;
  if (pptr() != pbase()) write_out();
  sink_ = sink;
  std::string held;
  held.swap(held_);
  if (!held.empty()) static_cast<void>(deliver(held));
}

void LogFileBuf::hold_every_log() {
  for (LogFileBuf* buffer : every_log_setting(Sink::held)) buffer->hold();
}

void LogFileBuf::release_every_log(Sink sink) {
  {
    // Only from held: a program that sent its logs to standard error keeps
    // them there.
    EveryLog& logs = every_log();
    const std::lock_guard<std::mutex> guard(logs.lock);
    if (logs.sink != Sink::held) return;
  }
  for (LogFileBuf* buffer : every_log_setting(sink)) buffer->release(sink);
}

void LogFileBuf::give_up_every_lock() {
  std::vector<LogFileBuf*> buffers;
  {
    EveryLog& logs = every_log();
    const std::lock_guard<std::mutex> guard(logs.lock);
    logs.ending = true;
    buffers = logs.buffers;
  }
  for (LogFileBuf* buffer : buffers) {
    const std::lock_guard<std::recursive_timed_mutex> guard(buffer->lock_);
    buffer->give_up_lock();
  }
}

void LogFileBuf::reset_every_log() {
  for (LogFileBuf* buffer : every_log_setting(Sink::file)) buffer->release(Sink::file);
}

std::optional<std::string> LogFileBuf::held_text() {
  const std::lock_guard<std::recursive_timed_mutex> guard(lock_);
  if (sink_ != Sink::held) return std::nullopt;
  if (pptr() != pbase()) write_out();
  return held_;
}

void LogFileBuf::keep_held_text_at_crash() {
  if (sink_ != Sink::held) return;
  if (pptr() != pbase()) write_out();
  sink_ = Sink::standard_error;
  std::string held;
  held.swap(held_);
  static_cast<void>(write_to_stderr(held));
  if (file_name_.empty()) return;
  std::string_view folder, stem, extension;
  split_path(file_name_, folder, stem, extension);
  const std::string crash_log = join_path(folder, std::string(stem) + ".crash", extension);
  const LogSuspend quiet;
  File file;
  if (open_report_file(file, crash_log.c_str(), file_mode::out | file_mode::trunc)) {
    static_cast<void>(file.write(held.data(), held.size()));
  }
}

}  // namespace nurax
