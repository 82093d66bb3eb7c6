#include "foundation/stream/file_buf.h"

#include <algorithm>

namespace nurax::io {

namespace {
using traits = std::char_traits<char>;

// At least 4096 bytes, in whole pages.
std::size_t transfer_size() {
  const std::size_t page = AbstractFile::page_size();
  return page * ((4096 + page - 1) / page);
}
}  // namespace

BasicFileBuf::BasicFileBuf() = default;

BasicFileBuf::~BasicFileBuf() {
  if (writing_ && file_ != nullptr) flush_pending();
}

void BasicFileBuf::attach(AbstractFile* file, std::string name) {
  file_ = file;
  name_ = std::move(name);
  reset_areas();
}

const ErrorInfo* BasicFileBuf::error_info() const { return file_ != nullptr ? &file_->error_info() : nullptr; }

void BasicFileBuf::reset_areas() {
  drop_areas();
  failed_ = false;
}

void BasicFileBuf::drop_areas() {
  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
  reading_ = false;
  writing_ = false;
  seeked_ = false;
  putback_active_ = false;
  pending_end_ = nullptr;
}

void BasicFileBuf::prepare_buffer() {
  if (buffer_ == nullptr) {
    buffer_size_ = transfer_size();
    owned_buffer_ = std::make_unique<char[]>(buffer_size_);
    buffer_ = owned_buffer_.get();
  }
  transferred_ = true;
}

BasicFileBuf* BasicFileBuf::close() {
  bool ok = is_open();
  if (ok && writing_) ok = flush_pending();
  if (is_open() && !close_file()) ok = false;
  reset_areas();
  return ok ? this : nullptr;
}

std::streambuf* BasicFileBuf::setbuf(char* buffer, std::streamsize size) {
  if (transferred_) return this;
  if (buffer != nullptr && size > 0) {
    owned_buffer_.reset();
    buffer_ = buffer;
    buffer_size_ = static_cast<std::size_t>(size);
  } else if (buffer == nullptr && size == 0) {
    owned_buffer_ = std::make_unique<char[]>(1);
    buffer_ = owned_buffer_.get();
    buffer_size_ = 1;
  }
  return this;
}

// Reading ----------------------------------------------------------------------

BasicFileBuf::int_type BasicFileBuf::underflow() {
  if (putback_active_) {
    end_putback();
    if (gptr() != nullptr && gptr() < egptr()) return traits::to_int_type(*gptr());
  }
  if (gptr() != nullptr && gptr() < egptr()) return traits::to_int_type(*gptr());
  if (writing_ && seeked_ && !leave_mode()) return traits::eof();
  if (!can_read() || writing_ || failed_) return traits::eof();
  prepare_buffer();
  seeked_ = false;
  const std::size_t got = file_->read(buffer_, buffer_size_);
  const std::int64_t at = file_->seek(0, 1);
  if (at < 0) {
    failed_ = true;
    return traits::eof();
  }
  reading_ = true;
  get_end_position_ = at;
  setg(buffer_, buffer_, buffer_ + got);
  return got != 0 ? traits::to_int_type(*gptr()) : traits::eof();
}

BasicFileBuf::int_type BasicFileBuf::pbackfail(int_type c) {
  if (!can_read() || writing_ || failed_) return traits::eof();
  if (gptr() != nullptr && gptr() > eback()) {
    gbump(-1);
    if (!traits::eq_int_type(c, traits::eof())) *gptr() = traits::to_char_type(c);
    return traits::not_eof(c);
  }
  if (traits::eq_int_type(c, traits::eof()) || putback_active_) return traits::eof();
  saved_eback_ = eback();
  saved_gptr_ = gptr();
  saved_egptr_ = egptr();
  putback_ = traits::to_char_type(c);
  setg(&putback_, &putback_, &putback_ + 1);
  putback_active_ = true;
  return c;
}

void BasicFileBuf::end_putback() {
  setg(saved_eback_, saved_gptr_, saved_egptr_);
  putback_active_ = false;
}

std::streamsize BasicFileBuf::showmanyc() {
  if (!is_open() || writing_ || failed_) return -1;
  if (putback_active_) return egptr() - gptr();
  const std::int64_t size = file_->size();
  const std::int64_t at = file_->seek(0, 1);
  if (at < 0) return -1;
  return static_cast<std::streamsize>(std::max<std::int64_t>(size - at, 0));
}

// Writing ----------------------------------------------------------------------

BasicFileBuf::int_type BasicFileBuf::overflow(int_type c) {
  if (reading_ && seeked_ && !leave_mode()) return traits::eof();
  if (!can_write() || reading_ || failed_) return traits::eof();
  prepare_buffer();
  if (!writing_) {
    seeked_ = false;
    put_start_position_ = file_->seek(0, 1);
    if (put_start_position_ < 0) {
      failed_ = true;
      return traits::eof();
    }
    setp(buffer_, buffer_ + buffer_size_);
    pending_end_ = buffer_;
    writing_ = true;
  } else if (!flush_pending()) {
    return traits::eof();
  }
  if (!traits::eq_int_type(c, traits::eof())) {
    *pptr() = traits::to_char_type(c);
    pbump(1);
  }
  return traits::not_eof(c);
}

bool BasicFileBuf::flush_pending() {
  if (!writing_) return true;
  char* const end = std::max(pptr(), pending_end_);
  const auto count = static_cast<std::size_t>(end - pbase());
  if (count > 0 && file_->write(pbase(), count) != count) {
    failed_ = true;
    return false;
  }
  const std::int64_t logical = put_start_position_ + (pptr() - pbase());
  // After a seek back inside the pending bytes the file is ahead of us.
  if (end != pptr() && file_->seek(logical, 0) < 0) {
    failed_ = true;
    return false;
  }
  put_start_position_ = logical;
  setp(buffer_, buffer_ + buffer_size_);
  pending_end_ = buffer_;
  return true;
}

int BasicFileBuf::sync() { return flush_pending() ? 0 : -1; }

bool BasicFileBuf::leave_mode() {
  if (writing_ && !flush_pending()) return false;
  if (reading_ && file_->seek(position(), 0) < 0) {
    failed_ = true;
    return false;
  }
  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
  reading_ = false;
  writing_ = false;
  seeked_ = false;
  putback_active_ = false;
  return true;
}

// Positions ----------------------------------------------------------------------

std::int64_t BasicFileBuf::position() {
  if (putback_active_) {
    const std::int64_t replaced = reading_ ? get_end_position_ - (saved_egptr_ - saved_gptr_) : file_->seek(0, 1);
    return replaced - (egptr() - gptr());
  }
  if (reading_) return get_end_position_ - (egptr() - gptr());
  if (writing_) return put_start_position_ + (pptr() - pbase());
  return file_->seek(0, 1);
}

BasicFileBuf::pos_type BasicFileBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                             std::ios_base::openmode) {
  const pos_type refused(off_type(-1));
  if (!is_open()) return refused;
  if (offset != 0 && (file_->open_mode() & file_mode::binary) == 0) return refused;
  failed_ = false;
  std::int64_t target = offset;
  if (direction == std::ios_base::cur) {
    const std::int64_t here = position();
    if (here < 0) return refused;
    target += here;
  } else if (direction == std::ios_base::end) {
    if (!flush_pending()) return refused;
    target += file_->size();
  }
  if (target < 0) return refused;

  // Inside the buffered bytes only the pointers move.
  if (reading_ && !putback_active_ && eback() != nullptr) {
    const std::int64_t start = get_end_position_ - (egptr() - eback());
    if (target >= start && target <= get_end_position_) {
      setg(eback(), eback() + (target - start), egptr());
      seeked_ = true;
      return pos_type(off_type(target));
    }
  }
  if (writing_) {
    char* const end = std::max(pptr(), pending_end_);
    if (target >= put_start_position_ && target <= put_start_position_ + (end - pbase())) {
      pending_end_ = end;
      setp(pbase(), epptr());
      pbump(static_cast<int>(target - put_start_position_));
      seeked_ = true;
      return pos_type(off_type(target));
    }
    if (!flush_pending()) return refused;
  }
  const std::int64_t moved = file_->seek(target, 0);
  drop_areas();
  return moved < 0 ? refused : pos_type(off_type(moved));
}

BasicFileBuf::pos_type BasicFileBuf::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

// FileBuf --------------------------------------------------------------------------

FileBuf::FileBuf() { attach(&file_); }

FileBuf::FileBuf(platform::FileHandle handle, int mode) {
  attach(&file_);
  file_.attach(handle, mode);
}

FileBuf::FileBuf(const std::string& path, int mode) {
  attach(&file_, path);
  open(path, mode);
}

FileBuf::~FileBuf() { close(); }

FileBuf* FileBuf::open(const std::string& path, int mode) { return file_.open_path(path, mode) ? this : nullptr; }

}  // namespace nurax::io
