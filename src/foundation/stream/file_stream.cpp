#include "foundation/stream/file_stream.h"

#include "foundation/files/file_functions.h"

namespace nurax::io {

template <class Base>
bool FStreamMixin<Base>::open_file(const std::string& path, int mode, int mask, int direction) {
  if (buffer_.is_open()) {
    buffer_.close();
    this->reset();
  }
  this->clear_state();
  if ((this->state() & this->exceptions()) != 0) this->throw_failure_(nullptr);
  this->exceptions(mask);
  if (buffer_.open(path, mode | direction | file_mode::binary) != nullptr) return true;
  const ErrorInfo detail(path.c_str(), buffer_.error_info());
  this->setstate(fail_bit, &detail);
  return false;
}

template class FStreamMixin<IStream>;
template class FStreamMixin<OStream>;

void IFStream::open(const std::string& path, int mode, int mask) {
  if (open_file(path, mode, mask, file_mode::in)) read_header();
}

OFStream::~OFStream() { buffer().close(); }

void OFStream::open(const std::string& path, int mode, int mask) {
  if (open_file(path, mode, mask, file_mode::out)) write_header();
}

bool OFStream::open_creating_dirs(const std::string& path, int mode, int mask) {
  if (!create_directories_for(path)) return false;
  open(path, mode, mask);
  return is_open();
}

bool OFStream::close() {
  const bool closed = buffer().close() != nullptr;
  reset();
  return closed;
}

}  // namespace nurax::io
