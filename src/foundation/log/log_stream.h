// An output stream over a log file buffer.
#pragma once

#include <ostream>
#include <string>

#include "foundation/log/log_file_buf.h"

namespace nurax {

class LogStream : public std::ostream {
 public:
  // Writes to the named file (the mode gains out).
  LogStream(LogFileBuf& buffer, const std::string& file_name, int mode);
  // Over the buffer as it is (a buffer without a file name drops its text).
  explicit LogStream(LogFileBuf& buffer);

  LogFileBuf* buffer() const { return buffer_; }

  // Held while one message is written: locks the buffer; on release it ends
  // the message, flushes (unless an exception is propagating) and unlocks.
  class Sentry {
   public:
    explicit Sentry(LogStream& stream);
    ~Sentry();
    Sentry(const Sentry&) = delete;
    Sentry& operator=(const Sentry&) = delete;

   private:
    LogStream& stream_;
    int exceptions_at_start_;
  };

 private:
  LogFileBuf* buffer_;
};

}  // namespace nurax
