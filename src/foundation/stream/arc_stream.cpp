/*
 * Opens a file buffer, attaches it to the stream and reads the header, turning a failed open into
 * a stream failure with a subject.
 */
#include "foundation/stream/arc_stream.h"

#include "foundation/profile/profile.h"

namespace nurax::io {

ArcFormatsManager& ArcFormatsManager::instance() {
  static ArcFormatsManager manager;
  return manager;
}

std::unique_ptr<FileBuf> ArcFormatsManager::open(const std::string& path) {
  const ProfileScope scope("ArcFormatsManager::open");
  auto buffer = std::make_unique<FileBuf>(path, file_mode::in | file_mode::binary);
  // A buffer that did not open is dropped, so null is the caller's sign of failure.
  if (!buffer->is_open()) buffer.reset();
  return buffer;
}

IArcStream::~IArcStream() {
  // The stream forgets the buffer before it goes.
  set_buffer(nullptr);
}

void IArcStream::open(const std::string& path, int, int mask) {
  buffer_ = ArcFormatsManager::instance().open(path);
  set_buffer(buffer_.get());
  clear_state();
  if ((state() & exceptions()) != 0) {
    const ErrorInfo detail(path.c_str());
    throw_failure_(&detail);
  }
  exceptions(mask);
  if (buffer_ == nullptr) {
    // A null buffer has no error info to pass on, so the subject is a fixed text.
    const ErrorInfo detail("m_arc_buf == NULL");
    setstate(fail_bit, &detail);
  } else if (buffer_->is_open()) {
    read_header();
  } else {
    setstate(fail_bit, buffer_->error_info());
  }
}

}  // namespace nurax::io
