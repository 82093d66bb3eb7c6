/*
 * Implements the state handling, table lifetimes and raw byte transfer that the binary input and
 * output streams share. Transfers report trouble through setstate(), which adds bits and throws
 * Failure once the mask is met, while exceptions from the buffer only mark the stream and pass
 * through unchanged. The shared-reference tables belong to one opening, so attach(), reset() and a
 * change of registry drop them. Strings are built on the guarded transfers, so a failed length
 * stops the bytes that would follow it.
 */
#include "foundation/stream/stream.h"

#include <limits>
#include <typeinfo>

#include "foundation/stream/registry.h"
#include "foundation/stream/shared_io.h"

namespace nurax::io {

namespace {
constexpr const char* default_failure_text = "i/o error";

const char* failure_text(const char* text) { return text != nullptr && text[0] != '\0' ? text : default_failure_text; }
}  // namespace

Failure::Failure(const char* text) noexcept : Exception(failure_text(text)) {}
Failure::Failure(const std::string& text) noexcept : Failure(text.c_str()) {}
Failure::Failure(const ErrorInfo& info) noexcept : Exception(info) {}

// Stream ---------------------------------------------------------------------

Stream::Stream(std::streambuf* buffer, Registry* registry)
    : buffer_(buffer), registry_(registry), state_(buffer != nullptr ? 0 : bad_bit) {}

Stream::~Stream() { drop_shared_tables(); }

void Stream::exceptions(int mask) {
  // Stored before the test, so the new mask stays in force even when this call throws.
  mask_ = mask;
  if ((state_ & mask_) != 0) throw_failure_(nullptr);
}

std::streambuf* Stream::set_buffer(StreamBufEx* buffer) {
  std::streambuf* previous = buffer_;
  buffer_ = buffer;
  buffer_ex_ = buffer;
  // Set directly, so losing the buffer does not throw here. A new buffer clears no earlier bits;
  // attach() does that.
  if (buffer_ == nullptr) state_ |= bad_bit;
  return previous;
}

void Stream::set_registry(Registry* registry) {
  // Besides saving work, this keeps a registry the stream owns from being destroyed and then
  // installed again.
  if (registry == registry_) return;
  drop_shared_tables();
  owned_registry_.reset();
  registry_ = registry;
}

void Stream::create_registry() {
  owned_registry_ = std::make_unique<Registry2>();
  registry_ = owned_registry_.get();
}

Registry& Stream::ensure_registry() {
  if (registry_ == nullptr) create_registry();
  return *registry_;
}

void Stream::reset() {
  drop_shared_tables();
  // The registry stays installed and only its contents go; buffer, state and mask are untouched.
  if (registry_ != nullptr) registry_->clear_all();
}

void Stream::attach(StreamBufEx* buffer, Registry* registry) {
  drop_shared_tables();
  // Releases an owned registry before the argument is installed, so the argument must not be that
  // registry.
  owned_registry_.reset();
  buffer_ = buffer;
  buffer_ex_ = buffer;
  registry_ = registry;
  // Needs buffer_ already set, since the new state depends on whether there is one.
  clear_state();
  flags_ = body_length_flag;
  mask_ = 0;
}

// References obtained from boost_registry() or keep_alive_set() are invalid after this; the next
// call to either makes an empty table.
void Stream::drop_shared_tables() {
  keep_alive_.reset();
  boost_registry_.reset();
}

stream::BoostRegistry& Stream::boost_registry() {
  if (!boost_registry_) boost_registry_ = std::make_unique<stream::BoostRegistry>();
  return *boost_registry_;
}

KeepAliveSet& Stream::keep_alive_set() {
  if (!keep_alive_) keep_alive_ = std::make_unique<KeepAliveSet>();
  return *keep_alive_;
}

// With the limit at 1000, a level is entered at depth 999 and refused at 1000. The count goes up
// even for a refused level because the destructor lowers it regardless. It goes up last: if
// setstate() throws, no destructor runs, and the depth must not have changed yet.
Stream::Nesting::Nesting(Stream& stream) : stream_(stream), entered_(stream.depth_ < max_object_depth) {
  if (!entered_) stream_.setstate(fail_bit);
  ++stream_.depth_;
}

void Stream::setstate(int bits, const ErrorInfo* detail) {
  state_ |= bits;
  if (buffer_ == nullptr) state_ |= bad_bit;
  // Tests the whole state, not just the new bits: with mask 4 and state 4, adding short_bit gives
  // 6 and throws again.
  if ((state_ & mask_) != 0) throw_failure_(detail);
}

void Stream::throw_failure_(const ErrorInfo* detail) const {
  const TextualErrorInfo fallback(default_failure_text);
  const ErrorInfo& inner = detail != nullptr ? *detail : fallback;
  // The subject names the stream only when the detail names nothing itself.
  const char* subject = nullptr;
  // Declared outside the branches because subject may point into it until the throw.
  std::string buffer_type;
  if (inner.subject == nullptr || inner.subject[0] == '\0') {
    if (buffer_ex_ != nullptr) {
      subject = buffer_ex_->name();
    } else if (buffer_ != nullptr) {
      buffer_type = readable_type_name(typeid(*buffer_));
      subject = buffer_type.c_str();
    } else {
      subject = name_.c_str();
    }
  }
  const ErrorInfo chain(subject, &inner);
  throw_located<Failure>(NURAX_HERE, chain);
}

// IStream --------------------------------------------------------------------

IStream::IStream(std::streambuf* buffer, Registry* registry) : Stream(buffer, registry) {}

IStream::~IStream() {
  // The legacy registry goes first; nothing may still point at it.
  if (registry() == legacy_registry_.get()) set_registry(nullptr);
}

void IStream::init(StreamBufEx* buffer, Registry* registry) { attach(buffer, registry); }

std::streamsize IStream::read(void* destination, std::streamsize n) {
  if (rdbuf() == nullptr) {
    setstate(fail_bit);
    return 0;
  }
  std::streamsize got = 0;
  try {
    got = rdbuf()->sgetn(static_cast<char*>(destination), n);
  } catch (...) {
    // Sets the bits without consulting the mask, so the caller gets the buffer's own exception and
    // not a Failure.
    mark_broken();
    throw;
  }
  if (got < n) setstate(short_bit | fail_bit);
  return got;
}

std::streamsize IStream::read_some(void* destination, std::streamsize n) {
  if (!good()) {
    setstate(fail_bit);
    return 0;
  }
  std::streamsize got = 0;
  try {
    got = rdbuf()->sgetn(static_cast<char*>(destination), n);
  } catch (...) {
    mark_broken();
    throw;
  }
  // If 4 of 10 bytes arrive, only short_bit is set and the 4 count as a result. The stream is no
  // longer good, though, so the next call adds fail_bit and returns 0. Asking for 0 bytes sets
  // nothing.
  if (got == 0 && n > 0) {
    setstate(short_bit | fail_bit);
  } else if (got < n) {
    setstate(short_bit);
  }
  return got;
}

Position IStream::tell() { return buffer_tell(std::ios_base::in); }

Position IStream::seek(Position position) { return buffer_seek(position, std::ios_base::in); }

Position IStream::seek_relative(std::int64_t offset) {
  // Only fail_bit blocks seeking; after a partial read_some() the position can still be moved. A
  // refusal leaves the state as it was.
  if (rdbuf() == nullptr || (state() & fail_bit) != 0) return -1;
  return static_cast<Position>(
      rdbuf()->pubseekoff(static_cast<std::streamoff>(offset), std::ios_base::cur, std::ios_base::in));
}

std::uint64_t IStream::bytes_known_left() {
  if (rdbuf() == nullptr || !good()) return 0;
  const std::streamsize available = rdbuf()->in_avail();
  // in_avail() may answer -1, which as an unsigned number would be a huge promise and make
  // read_elements() allocate for it.
  return available > 0 ? static_cast<std::uint64_t>(available) : 0;
}

IStream& IStream::read_string(std::string& text) {
  text.clear();
  std::uint32_t length = 0;
  if (!read_int32(length).good() || length == 0xFFFFFFFFu) return *this;
  // A cut-off string keeps what arrived: length 5 with 3 bytes left gives 3 characters and a
  // failed stream, provided the mask does not throw.
  read_elements(text, length);
  return *this;
}

// Positions -----------------------------------------------------------------

Position Stream::buffer_tell(std::ios_base::openmode which) {
  if (rdbuf() == nullptr || (state() & fail_bit) != 0) return -1;
  return static_cast<Position>(rdbuf()->pubseekoff(0, std::ios_base::cur, which));
}

Position Stream::buffer_seek(Position position, std::ios_base::openmode which) {
  if (position < 0 || rdbuf() == nullptr || (state() & fail_bit) != 0) return -1;
  return static_cast<Position>(rdbuf()->pubseekpos(static_cast<std::streamoff>(position), which));
}

// OStream --------------------------------------------------------------------

OStream::OStream(std::streambuf* buffer, Registry* registry) : Stream(buffer, registry) {}

OStream::~OStream() = default;

void OStream::init(StreamBufEx* buffer, Registry* registry) { attach(buffer, registry); }

bool OStream::write(const void* source, std::streamsize n) {
  // Comes before the buffer and state tests, so an empty write succeeds even on a failed stream.
  if (n <= 0) return true;
  if (rdbuf() == nullptr) {
    setstate(fail_bit);
    return false;
  }
  // Unlike the read guard, a refused write adds no further bits.
  if (!good()) return false;
  std::streamsize put = 0;
  try {
    put = rdbuf()->sputn(static_cast<const char*>(source), n);
  } catch (...) {
    mark_broken();
    throw;
  }
  if (put != n) {
    setstate(short_bit | fail_bit);
    return false;
  }
  return true;
}

Position OStream::tell() { return buffer_tell(std::ios_base::out); }

Position OStream::seek(Position position) { return buffer_seek(position, std::ios_base::out); }

OStream& OStream::write_block(const void* data, std::uint32_t size) {
  write_int32(size);
  // After a failed length nothing follows. A size of 0 leaves just the length word, and data is
  // then not read.
  if (good()) write_guarded(data, size);
  return *this;
}

OStream& OStream::write_block(std::string_view text) {
  // Checked before anything is written, because the cast would wrap: 4294967296 bytes would be
  // stored with length 0.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    setstate(fail_bit);
    return *this;
  }
  return write_block(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace nurax::io
