// The buffer of one log file: lines begin with the channel's prefix, lines
// after the first of a message are indented to the prefix's width, and the
// file is opened (by the report-file rule) on the first write-out.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <streambuf>
#include <string>

#include "foundation/files/file.h"
#include "foundation/files/report_file.h"

namespace nurax {

class LogFileBuf : public std::streambuf {
 public:
  LogFileBuf();
  ~LogFileBuf() override;
  LogFileBuf(const LogFileBuf&) = delete;
  LogFileBuf& operator=(const LogFileBuf&) = delete;

  // The file to open on the first write-out; the mode gains out. An empty
  // name means no file: every write then fails and the text is dropped.
  void set_file(const std::string& name, int mode);
  const std::string& file_name() const { return file_name_; }
  // The path of the open file; empty while none is open.
  std::string file_path();

  // Held for one whole message (Sentry).
  void lock() { lock_.lock(); }
  void unlock() { lock_.unlock(); }
  bool try_lock_for(std::chrono::milliseconds wait) { return lock_.try_lock_for(wait); }

  // Starts a message of a channel (null name: no bracketed part). Text of an
  // earlier message of another channel or level is written out first.
  void begin_message(const char* channel, int level, int detail);
  // Completes the message's last line.
  void end_message();
  // "[" name "] " (when named), then "error: " or "warning: " by level.
  std::string line_prefix() const;

  // Closes the file and starts over with another file name, dropping what
  // is buffered.
  void reset_file(const std::string& name, int mode);

  // Where the text goes: the file (opened on the first write-out, through
  // the log's own lock: where another process holds it, standard error
  // from then on), memory (until the program knows whether its log files
  // are its own), or standard error. Every buffer follows the program's
  // decision (hold_every_log, release_every_log); one made meanwhile starts
  // where the others are.
  enum class Sink { file, held, standard_error };
  // Every log keeps its text in memory from now on.
  static void hold_every_log();
  // Every log still held goes to `sink`, what it held first. A log sent to
  // standard error stays there: its file is another process's.
  static void release_every_log(Sink sink);
  // At exit: every log's own lock is given up, and a log opened later gives
  // up its lock at once; the files stay open for what is logged after.
  static void give_up_every_lock();
  // New logs write to their files again and held ones are released there
  // (tests start over with it).
  static void reset_every_log();
  // The text held so far (with what is buffered); none when not held.
  std::optional<std::string> held_text();
  // At a crash while held (the caller holds the buffer's lock): the held
  // text goes to standard error and to a new file stem + ".crash" +
  // extension where the log would be, and from then on the text goes to
  // standard error.
  void keep_held_text_at_crash();
  // The main log: its file is kept after a crash (log_crash_aside.h).
  void keep_at_crash() { kept_at_crash_ = true; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool write_out();
  bool deliver(const std::string& text);
  void hold();
  void release(Sink sink);
  void close_file();
  void give_up_lock();
  void indent(std::string& out) const { out.append(prefix_.size(), ' '); }

  std::recursive_timed_mutex lock_;
  File file_;
  // The log's own lock, held while the file is open.
  LogLock file_lock_;
  int open_mode_ = 0;
  std::string file_name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffer_size_ = 0;
  bool has_channel_ = false;
  std::string channel_;
  int level_ = 2;
  int detail_ = 0;
  std::string prefix_;
  bool at_message_start_ = true;
  bool indent_pending_ = false;
  // The last character written out, to tell whether a message ended its line.
  char last_written_ = '\n';
  Sink sink_;
  bool kept_at_crash_ = false;
  std::string held_;
};

}  // namespace nurax
