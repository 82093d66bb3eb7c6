/*
 * Ties an output stream to a log file buffer and brackets each message with that buffer's lock.
 */
#include "foundation/log/log_stream.h"

#include <exception>

namespace nurax {

LogStream::LogStream(LogFileBuf& buffer, const std::string& file_name, int mode)
    : std::ostream(&buffer), buffer_(&buffer) {
  buffer.set_file(file_name, mode);
}

LogStream::LogStream(LogFileBuf& buffer) : std::ostream(&buffer), buffer_(&buffer) {}

LogStream::Sentry::Sentry(LogStream& stream) : stream_(stream), exceptions_at_start_(std::uncaught_exceptions()) {
  stream_.buffer_->lock();
}

LogStream::Sentry::~Sentry() {
  stream_.buffer_->end_message();
  // Comparing counts lets a message logged by a destructor during unwinding still flush; only an
  // exception newer than the sentry skips it.
  if (std::uncaught_exceptions() <= exceptions_at_start_) stream_.flush();
  stream_.buffer_->unlock();
}

}  // namespace nurax
