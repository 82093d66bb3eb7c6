// Binary streams: raw little-endian values, length-prefixed strings and
// vectors, and object records, over a standard stream buffer. They keep
// their own state bits and an exception mask and raise io::Failure when a
// state change meets the mask.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/exception.h"
#include "foundation/stream/stream_buf_ex.h"

namespace nurax {
class AbstractFactory;
}

namespace nurax::io {

static_assert(std::endian::native == std::endian::little, "values are stored as their in-memory little-endian bytes");

class Object;
class Registry;
class Registry1;
class KeepAliveSet;
namespace stream {
class BoostRegistry;
}

// Records are mostly fields of a few bytes each. Those go byte by byte
// through the buffer's inline get and put areas, which saves the virtual
// call of sgetn and sputn per field; a buffer without such an area (or whose
// area is used up) takes the rest through sgetn and sputn, so every buffer
// sees the same bytes either way. Bytes read are gathered in a register and
// stored once: byte stores followed by a word load of the same place stall
// the processor's store forwarding.
inline constexpr bool small_value(std::size_t n) { return n <= 8; }

inline std::streamsize get_small(std::streambuf& buffer, char* destination, std::streamsize n) {
  static_assert(std::endian::native == std::endian::little, "the gathered bytes are stored in memory order");
  std::uint64_t bits = 0;
  for (std::streamsize got = 0; got < n; ++got) {
    const std::streambuf::int_type c = buffer.sbumpc();
    if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) {
      std::memcpy(destination, &bits, static_cast<std::size_t>(got));
      return got + buffer.sgetn(destination + got, n - got);
    }
    bits |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * got);
  }
  std::memcpy(destination, &bits, static_cast<std::size_t>(n));
  return n;
}

inline std::streamsize put_small(std::streambuf& buffer, const char* source, std::streamsize n) {
  std::streamsize put = 0;
  for (; put < n; ++put) {
    if (std::streambuf::traits_type::eq_int_type(buffer.sputc(source[put]), std::streambuf::traits_type::eof())) break;
  }
  return put < n ? put + buffer.sputn(source + put, n - put) : put;
}

// State bits. The stream is good while no bit but skipped_bit is set.
inline constexpr int bad_bit = 1;      // no buffer, or a body did not match its length
inline constexpr int short_bit = 2;    // fewer bytes moved than asked
inline constexpr int fail_bit = 4;     // an operation failed; later reads are refused
inline constexpr int skipped_bit = 8;  // a record was skipped or a length left unpatched

// Stream flags: records that introduce an object carry a u32 body length.
inline constexpr int body_length_flag = 2;

// How deep object records may nest inside each other's bodies. Stored
// graphs keep their members in lists, so real files stay shallow; the limit
// keeps a crafted file from exhausting the stack, and writers keep to it so
// that what they write can be read back.
inline constexpr int max_object_depth = 1000;

// A stream position; -1 is no position.
using Position = std::int64_t;

class Failure : public Exception {
 public:
  // A null or empty text reads "i/o error".
  explicit Failure(const char* text = nullptr) noexcept;
  explicit Failure(const std::string& text) noexcept;
  explicit Failure(const ErrorInfo& info) noexcept;
};

class Stream {
 public:
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual std::string description() const { return {}; }
  virtual ~Stream();

  int state() const { return state_; }
  bool good() const { return (state_ & ~skipped_bit) == 0; }
  int exceptions() const { return mask_; }
  // Stores the mask and throws when the current state meets it.
  void exceptions(int mask);
  int flags() const { return flags_; }
  void set_flags(int flags) { flags_ = flags; }
  bool has_body_lengths() const { return (flags_ & body_length_flag) != 0; }

  // The last fallback for the subject of a failure message.
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  std::streambuf* rdbuf() const { return buffer_; }
  StreamBufEx* buffer_ex() const { return buffer_ex_; }
  // Replaces buffer and extended buffer together; returns the previous buffer.
  std::streambuf* set_buffer(StreamBufEx* buffer);

  Registry* registry() const { return registry_; }
  // Installs a registry the stream does not own (null detaches).
  void set_registry(Registry* registry);
  // Installs a new Registry2 the stream owns.
  void create_registry();
  // Forgets everything this opening has read or written: the registry's
  // tables and the shared-reference tables.
  void reset();

  // ORs bits into the state (bad_bit too without a buffer) and throws
  // io::Failure with the detail when the state then meets the mask.
  void setstate(int bits, const ErrorInfo* detail = nullptr);
  [[noreturn]] void throw_failure_(const ErrorInfo* detail) const;

  // The shared-reference tables of this opening, made on first use.
  stream::BoostRegistry& boost_registry();
  KeepAliveSet& keep_alive_set();

 protected:
  Stream(std::streambuf* buffer, Registry* registry);

  // Sets buffer and registry as a fresh stream has them.
  void attach(StreamBufEx* buffer, Registry* registry);
  // State 0, or bad_bit without a buffer.
  void clear_state() { state_ = buffer_ != nullptr ? 0 : bad_bit; }
  // For trial reads that must leave no trace.
  void restore_state(int state) { state_ = state; }
  void set_mask_quietly(int mask) { mask_ = mask; }
  // For an exception passing through from the buffer or an object: marks the
  // stream without raising a failure of its own.
  void mark_broken() { state_ |= bad_bit | fail_bit; }
  // The buffer's position in one direction; -1 without a buffer, after a
  // failure, or (seeking) for a negative position.
  Position buffer_tell(std::ios_base::openmode which);
  Position buffer_seek(Position position, std::ios_base::openmode which);
  Registry& ensure_registry();
  void drop_shared_tables();

  // Counts one more level of object bodies for its lifetime; `entered`
  // says whether the limit allowed it (the stream failed otherwise).
  class Nesting {
   public:
    explicit Nesting(Stream& stream);
    ~Nesting() { --stream_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool entered() const { return entered_; }

   private:
    Stream& stream_;
    bool entered_;
  };

 private:
  std::string name_;
  std::streambuf* buffer_;
  StreamBufEx* buffer_ex_ = nullptr;
  Registry* registry_;
  std::unique_ptr<Registry> owned_registry_;
  int state_;
  int mask_ = 0;
  int flags_ = body_length_flag;
  int depth_ = 0;
  std::unique_ptr<stream::BoostRegistry> boost_registry_;
  std::unique_ptr<KeepAliveSet> keep_alive_;
};

class IStream : public Stream {
 public:
  explicit IStream(std::streambuf* buffer = nullptr, Registry* registry = nullptr);
  ~IStream() override;

  // Attaches an extended buffer and a registry as a fresh stream.
  void init(StreamBufEx* buffer, Registry* registry);

  // Asks the buffer for exactly n bytes without testing the state first;
  // fewer sets short_bit|fail_bit. Returns the count read.
  std::streamsize read(void* destination, std::streamsize n);
  // Up to n bytes of a good stream; fewer sets short_bit, none also fail_bit.
  std::streamsize read_some(void* destination, std::streamsize n);
  // The input position; -1 without a buffer or after a failure.
  Position tell();
  Position seek(Position position);
  Position seek_relative(std::int64_t offset);

  // The read guard: a stream that is not good gets fail_bit and reads
  // nothing; otherwise exactly n bytes are read (short_bit|fail_bit when
  // fewer arrive). True when all arrived.
  bool read_exact(void* destination, std::size_t n) { return read_guarded(destination, n) == n; }
  // The same, answering the number of bytes that arrived.
  std::size_t read_guarded(void* destination, std::size_t n) {
    if (!good()) {
      setstate(fail_bit);
      return 0;
    }
    const auto asked = static_cast<std::streamsize>(n);
    std::streamsize got = 0;
    try {
      got = small_value(n) ? get_small(*rdbuf(), static_cast<char*>(destination), asked)
                           : rdbuf()->sgetn(static_cast<char*>(destination), asked);
    } catch (...) {
      mark_broken();
      throw;
    }
    if (got != asked) setstate(short_bit | fail_bit);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

  // Any value whose every bit pattern is valid, as its stored bytes; a bool
  // is one byte, nonzero meaning true. The target keeps its value on failure.
  template <class T>
  IStream& read_value(T& value);
  template <class T>
  IStream& read_int32(T& value) {
    static_assert(sizeof(T) == 4);
    return read_value(value);
  }
  template <class T>
  IStream& read_qword(T& value) {
    static_assert(sizeof(T) == 8);
    return read_value(value);
  }
  // A u32 length and that many bytes; the length 0xFFFFFFFF reads as empty.
  IStream& read_string(std::string& text);

  // Appends `count` stored elements to a contiguous container, never
  // allocating ahead of the bytes that are left; stops at the first failure
  // keeping the whole elements read. True when all arrived.
  template <class Container>
  bool read_elements(Container& out, std::uint64_t count);

  // Reads the 21-byte stream header at the current position, or rewinds and
  // reads the stream as a legacy stream (no header, no body lengths).
  void read_header();
  // One object record. With a factory, that factory makes the object and
  // the record's tag is ignored. Null for a null or skipped record and on
  // failure; a back-reference returns the earlier object again. A new
  // object belongs to the caller; objects held by shared references are
  // read with the functions of "foundation/shared_io.h" instead.
  Object* read_object(AbstractFactory* factory = nullptr);
  // One raw record: the data lands in storage made by the factory, or from
  // nurax::Allocator without one; a back-reference returns the earlier storage.
  void* read_raw_object(AbstractFactory* factory = nullptr);

  // As read_object; `created` tells whether this record made the object.
  Object* read_object(AbstractFactory* factory, bool* created);
  // For the shared-reference readers: as read_object, but a new object is
  // held by the stream until a shared reference claims it; `key` is where
  // the stream's shared-reference table keeps it.
  Object* read_tracked_object(bool* created, std::uint64_t* key);
  // As read_raw_object; `created` tells whether this record made the storage.
  void* read_raw_object(AbstractFactory* factory, bool* created);

  // How many more bytes the buffer promises (0 when it cannot tell).
  std::uint64_t bytes_known_left();

 private:
  struct BodyLengthCheck;

  // `key` set means tracked: the stream holds a new object under it.
  Object* read_object_impl(AbstractFactory* factory, bool* created, std::uint64_t* key);
  Object* load_object(AbstractFactory* factory, std::uint32_t id, const std::uint64_t* key);
  // Undoes a load that did not complete; a tracked object that a reference
  // claimed meanwhile stays with its references.
  void abandon_object(AbstractFactory* factory, Object* object, std::uint32_t id, const std::uint64_t* key);
  void check_body_length(const BodyLengthCheck& check);
  bool skip_object();
  bool skip_data(std::uint32_t length);
  void* read_raw_body(AbstractFactory* factory, std::uint32_t id, bool* created);
  // Reads and drops n bytes.
  bool discard(std::uint32_t length);

  std::unique_ptr<Registry1> legacy_registry_;
};

class OStream : public Stream {
 public:
  explicit OStream(std::streambuf* buffer = nullptr, Registry* registry = nullptr);
  ~OStream() override;

  void init(StreamBufEx* buffer, Registry* registry);

  // Writes n raw bytes: 0 bytes succeed at once; a short write sets
  // short_bit|fail_bit. Nothing is written once the stream is not good.
  bool write(const void* source, std::streamsize n);
  Position tell();
  Position seek(Position position);

  // The write guard: without a buffer bad_bit|fail_bit; a stream that is
  // not good writes nothing; otherwise the bytes.
  bool write_guarded(const void* source, std::size_t n) {
    if (rdbuf() == nullptr) {
      setstate(bad_bit | fail_bit);
      return false;
    }
    if (!good()) return false;
    const auto asked = static_cast<std::streamsize>(n);
    std::streamsize put = 0;
    try {
      put = small_value(n) ? put_small(*rdbuf(), static_cast<const char*>(source), asked)
                           : rdbuf()->sputn(static_cast<const char*>(source), asked);
    } catch (...) {
      mark_broken();
      throw;
    }
    if (put == asked) return true;
    setstate(short_bit | fail_bit);
    return false;
  }

  template <class T>
  OStream& write_value(const T& value);
  template <class T>
  OStream& write_int32(const T& value) {
    static_assert(sizeof(T) == 4);
    return write_value(value);
  }
  template <class T>
  OStream& write_qword(const T& value) {
    static_assert(sizeof(T) == 8);
    return write_value(value);
  }
  // A u32 size, then the bytes: the stored form of every string.
  OStream& write_block(const void* data, std::uint32_t size);
  OStream& write_block(std::string_view text);

  // The 21-byte header; without a position to patch lengths at, the stream
  // writes records without body lengths.
  void write_header();
  // One object record: a back-reference when the object was written before
  // in this opening, else its tag and body (with a patched body length).
  // True when this record introduced the object.
  bool write_object(const Object* object, const char* factory_name, bool untracked = false);
  // One raw record of `size` bytes named by type_name; the data's address
  // is its identity.
  void write_raw_object(const void* data, std::uint32_t size, const char* type_name, bool untracked = false) {
    write_raw_object_as(data, data, size, type_name, untracked);
  }
  // The same under another identity (any address no other record uses).
  void write_raw_object_as(const void* identity, const void* data, std::uint32_t size, const char* type_name,
                           bool untracked = false);

 private:
  void save_body(const Object& object);
};

// The guarded values of fixed widths.
template <class T>
IStream& read_byte(IStream& in, T& value) {
  static_assert(sizeof(T) == 1);
  return in.read_value(value);
}
template <class T>
IStream& read_block16(IStream& in, T& value) {
  static_assert(sizeof(T) == 16);
  return in.read_value(value);
}
template <class T>
OStream& write_byte(OStream& out, const T& value) {
  static_assert(sizeof(T) == 1);
  return out.write_value(value);
}
// Two floats in a row, from anything with x and y.
template <class Point>
OStream& write_point2f(OStream& out, const Point& point) {
  const float xy[2] = {static_cast<float>(point.x), static_cast<float>(point.y)};
  return out.write_value(xy);
}

// A vector of 4-byte elements: u32 count, then the elements.
template <class T>
OStream& write_vector(OStream& out, const std::vector<T>& values) {
  static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
  out.write_int32(static_cast<std::uint32_t>(values.size()));
  if (!values.empty()) out.write_guarded(values.data(), values.size() * sizeof(T));
  return out;
}
// The count word 0xFFFFFFFE means that the real count follows.
template <class T>
IStream& read_vector(IStream& in, std::vector<T>& values) {
  static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
  values.clear();
  std::uint32_t count = 0;
  if (!in.read_int32(count).good()) return in;
  if (count == 0xFFFFFFFEu && !in.read_int32(count).good()) return in;
  in.read_elements(values, count);
  return in;
}

template <class T>
IStream& IStream::read_value(T& value) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
  if constexpr (std::is_same_v<std::remove_cv_t<T>, bool>) {
    unsigned char byte = 0;
    if (read_exact(&byte, 1)) value = byte != 0;
  } else {
    static_assert(!std::is_enum_v<T>, "read the underlying integer and convert");
    unsigned char bytes[sizeof(T)];
    if (read_exact(bytes, sizeof(T))) std::memcpy(&value, bytes, sizeof(T));
  }
  return *this;
}

template <class T>
OStream& OStream::write_value(const T& value) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
  if constexpr (std::is_same_v<std::remove_cv_t<T>, bool>) {
    const unsigned char byte = value ? 1 : 0;
    write_guarded(&byte, 1);
  } else {
    write_guarded(&value, sizeof(T));
  }
  return *this;
}

template <class Container>
bool IStream::read_elements(Container& out, std::uint64_t count) {
  using T = typename Container::value_type;
  static_assert(std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>);
  // Without a promise from the buffer, grow by at most this much at a time,
  // so a damaged count costs no more memory than the data that is there.
  constexpr std::uint64_t chunk_bytes = 64 * 1024;
  while (count > 0) {
    const std::uint64_t promised = bytes_known_left() / sizeof(T);
    const std::uint64_t step = std::min(count, std::max<std::uint64_t>(promised, chunk_bytes / sizeof(T)));
    const std::size_t old_size = out.size();
    out.resize(old_size + step);
    const std::size_t got = read_guarded(out.data() + old_size, step * sizeof(T));
    if (got != step * sizeof(T)) {
      out.resize(old_size + got / sizeof(T));
      return false;
    }
    count -= step;
  }
  return true;
}

}  // namespace nurax::io
