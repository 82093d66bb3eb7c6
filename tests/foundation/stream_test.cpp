/*
 * Checks the binary streams at byte level: how values are laid out, how they cross buffers of
 * awkward shapes, and how state bits and exceptions report trouble. The small buffer classes force
 * the paths where a value does not lie whole in a get or put area. Damaged strings and vectors are
 * covered by tables giving the bytes, the expected result and the expected state. A failed read
 * leaves its target value alone and stops later transfers.
 */
#include "foundation/stream/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/stream/file_buf.h"
#include "stream_test_support.h"

namespace nurax::io {
namespace {

using test::le32;
using test::MemoryIn;
using test::MemoryOut;

struct Point {
  float x, y;
};

TEST(Stream, WritesValuesAsTheirLittleEndianBytes) {
  MemoryOut m;
  // The int32 calls also take a float and store its bits, so 1.0f becomes 0x3F800000.
  m.out.write_int32(std::int32_t{-2}).write_int32(1.0f).write_qword(std::uint64_t{0x0102030405060708});
  write_byte(m.out, true);
  m.out.write_block(std::string_view("ab"));
  write_point2f(m.out, Point{1.0f, -1.0f});
  std::vector<std::int32_t> numbers{7, 8};
  write_vector(m.out, numbers);
  const std::string expected = le32(0xFFFFFFFEu) + le32(0x3F800000u) +
                               std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8) + "\x01" + le32(2) + "ab" +
                               le32(0x3F800000u) + le32(0xBF800000u) + le32(2) + le32(7) + le32(8);
  EXPECT_EQ(m.bytes(), expected);
  EXPECT_EQ(m.out.state(), 0);

  MemoryIn r(m.bytes());
  std::int32_t i = 0;
  float f = 0;
  std::uint64_t q = 0;
  bool b = false;
  std::string s;
  // Two floats fill the 8 bytes of one qword, so the point is read back in a single call.
  float xy[2] = {};
  std::vector<std::int32_t> v;
  r.in.read_int32(i).read_int32(f).read_qword(q);
  read_byte(r.in, b);
  r.in.read_string(s).read_qword(xy);
  read_vector(r.in, v);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(q, 0x0102030405060708u);
  EXPECT_TRUE(b);
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(xy[1], -1.0f);
  EXPECT_EQ(v, numbers);
  EXPECT_EQ(r.in.state(), 0);
}

// A buffer that moves bytes only in bulk, with no get or put area (as the
// archive reader's buffer does), and one whose put area holds 3 bytes.
class BulkOnlyBuf : public std::streambuf {
 public:
  explicit BulkOnlyBuf(std::string bytes = {}) : bytes_(std::move(bytes)) {}
  const std::string& bytes() const { return bytes_; }

 protected:
  std::streamsize xsgetn(char* destination, std::streamsize n) override {
    // Near the end this gives fewer bytes than asked for, which is how the stream learns of a
    // short read.
    const auto got = std::min(n, static_cast<std::streamsize>(bytes_.size() - read_));
    std::memcpy(destination, bytes_.data() + read_, static_cast<std::size_t>(got));
    read_ += static_cast<std::size_t>(got);
    return got;
  }
  std::streamsize xsputn(const char* source, std::streamsize n) override {
    bytes_.append(source, static_cast<std::size_t>(n));
    return n;
  }

 private:
  std::string bytes_;
  std::size_t read_ = 0;
};

class TinyPutAreaBuf : public std::stringbuf {
 public:
  // Replaces the put area of the string buffer with 3 bytes, so a 4-byte value cannot fit in one
  // piece.
  TinyPutAreaBuf() { setp(area_, area_ + sizeof area_); }
  std::string bytes() const { return flushed_ + std::string(pbase(), pptr()); }

 protected:
  int_type overflow(int_type c) override {
    flushed_.append(pbase(), pptr());
    setp(area_, area_ + sizeof area_);
    // The area was just emptied, so this store finds room and does not come back here.
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }

 private:
  char area_[3];
  std::string flushed_;
};

// Buffers whose get areas end inside values: one refills 3 bytes at a time,
// the other holds only the first bytes and moves the rest in bulk.
class TinyGetAreaBuf : public std::streambuf {
 public:
  explicit TinyGetAreaBuf(std::string bytes) : bytes_(std::move(bytes)) {
    // An empty get area at the start sends the first read to underflow.
    setg(bytes_.data(), bytes_.data(), bytes_.data());
  }

 protected:
  int_type underflow() override {
    char* const end = bytes_.data() + bytes_.size();
    if (egptr() == end) return traits_type::eof();
    // The old end becomes the new start, so the area's end doubles as the read position. With 17
    // bytes the refills are 3, 3, 3, 3, 3 and 2.
    setg(egptr(), egptr(), std::min(egptr() + 3, end));
    // The conversion keeps a 0xFF byte from looking like the end of the data.
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string bytes_;
};

class HeadThenBulkBuf : public std::streambuf {
 public:
  HeadThenBulkBuf(std::string head, std::string rest) : head_(std::move(head)), rest_(std::move(rest)) {
    setg(head_.data(), head_.data(), head_.data() + head_.size());
  }

 protected:
  // Bytes past the head can be reached through this call alone, as underflow is not overridden and
  // reports the end. A stream that fetched byte by byte would stop at the head.
  std::streamsize xsgetn(char* destination, std::streamsize n) override {
    const std::streamsize from_head = std::min(n, static_cast<std::streamsize>(egptr() - gptr()));
    std::memcpy(destination, gptr(), static_cast<std::size_t>(from_head));
    gbump(static_cast<int>(from_head));
    const auto from_rest = std::min(n - from_head, static_cast<std::streamsize>(rest_.size() - read_));
    std::memcpy(destination + from_head, rest_.data() + read_, static_cast<std::size_t>(from_rest));
    read_ += static_cast<std::size_t>(from_rest);
    return from_head + from_rest;
  }

 private:
  std::string head_;
  std::string rest_;
  std::size_t read_ = 0;
};

TEST(Stream, SmallValuesPassThroughBuffersWithoutGetOrPutAreas) {
  const std::string expected = le32(7) + std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8) + "\x01" + le32(9);
  const auto write = [](OStream& out) {
    out.write_int32(std::int32_t{7}).write_qword(std::uint64_t{0x0102030405060708});
    write_byte(out, true);
    out.write_int32(std::int32_t{9});
  };
  BulkOnlyBuf bulk_out;
  OStream bulk(&bulk_out);
  write(bulk);
  EXPECT_EQ(bulk_out.bytes(), expected);
  TinyPutAreaBuf tiny_out;
  OStream tiny(&tiny_out);
  write(tiny);
  EXPECT_EQ(tiny_out.bytes(), expected);

  // Leaves 15 of the 17 bytes: 4, 8 and 1 are read whole, and the last int32 finds 2.
  BulkOnlyBuf bulk_in(expected.substr(0, expected.size() - 2));
  IStream in(&bulk_in);
  std::int32_t i = 0;
  std::uint64_t q = 0;
  bool b = false;
  in.read_int32(i).read_qword(q);
  read_byte(in, b);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(q, 0x0102030405060708u);
  EXPECT_TRUE(b);
  EXPECT_EQ(in.state(), 0);
  in.read_int32(i);  // 2 bytes left
  EXPECT_EQ(in.state(), short_bit | fail_bit);
  EXPECT_EQ(i, 7);

  TinyGetAreaBuf tiny_in(expected);
  // The cut at 6 falls inside the qword, with 2 of its bytes in the head and 6 in the rest.
  HeadThenBulkBuf split_in(expected.substr(0, 6), expected.substr(6));
  for (std::streambuf* buffer : {static_cast<std::streambuf*>(&tiny_in), static_cast<std::streambuf*>(&split_in)}) {
    IStream split(buffer);
    std::int32_t first = 0, last = 0;
    std::uint64_t middle = 0;
    bool flag = false;
    split.read_int32(first).read_qword(middle);
    read_byte(split, flag);
    split.read_int32(last);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(middle, 0x0102030405060708u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(split.state(), 0);
  }
}

TEST(Stream, AnyNonzeroByteReadsAsTrue) {
  MemoryIn r("\x02");
  bool b = false;
  read_byte(r.in, b);
  EXPECT_TRUE(b);
}

TEST(Stream, ShortReadFailsOnceAndLaterReadsReadNothing) {
  MemoryIn r(std::string("\x01\x02", 2) + "\x03");
  std::int32_t value = 99;
  r.in.read_int32(value);  // 3 bytes left
  EXPECT_EQ(r.in.state(), short_bit | fail_bit);
  EXPECT_EQ(value, 99);
  std::uint8_t byte = 0;
  read_byte(r.in, byte);
  EXPECT_EQ(r.in.state(), short_bit | fail_bit);
  EXPECT_EQ(byte, 0);
  // A failed stream has no position to report.
  EXPECT_EQ(r.in.tell(), -1);
}

TEST(Stream, FailedStreamWritesNothing) {
  MemoryOut m;
  m.out.setstate(fail_bit);
  m.out.write_int32(std::uint32_t{1});
  m.out.write_block(std::string_view("text"));
  EXPECT_EQ(m.bytes(), "");
  EXPECT_EQ(m.out.state(), fail_bit);
}

TEST(Stream, WithoutBufferEveryOperationFailsBad) {
  IStream in;
  OStream out;
  EXPECT_EQ(in.state(), bad_bit);
  EXPECT_EQ(out.state(), bad_bit);
  std::int32_t value = 0;
  in.read_int32(value);
  out.write_int32(value);
  // The missing buffer set the bad bit at construction; each attempt to transfer adds the fail
  // bit.
  EXPECT_EQ(in.state(), bad_bit | fail_bit);
  EXPECT_EQ(out.state(), bad_bit | fail_bit);
}

struct StringCase {
  const char* name;
  std::string bytes;
  std::string text;
  int state;
};
void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

class StreamString : public ::testing::TestWithParam<StringCase> {};

TEST_P(StreamString, Reads) {
  MemoryIn r(GetParam().bytes);
  // Old text must not survive, even when no length could be read.
  std::string text = "old";
  r.in.read_string(text);
  EXPECT_EQ(text, GetParam().text);
  EXPECT_EQ(r.in.state(), GetParam().state);
}

// A length of 0xFFFFFFFF stands for no string and is not an error. For the impossible length, the
// 3 bytes that exist are kept and the state tells of the shortage.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamString,
    ::testing::Values(StringCase{"empty", le32(0), "", 0}, StringCase{"no_string", le32(0xFFFFFFFFu) + "xyz", "", 0},
                      StringCase{"plain", le32(3) + "xyz", "xyz", 0},
                      // A length far beyond the data costs no more than the data.
                      StringCase{"impossible", le32(0xFFFFFFF0u) + "xyz", "xyz", short_bit | fail_bit},
                      StringCase{"no_length", "\x01", "", short_bit | fail_bit}),
    [](const auto& param) { return param.param.name; });

struct VectorCase {
  const char* name;
  std::string bytes;
  std::vector<std::int32_t> values;
  int state;
};
void PrintTo(const VectorCase& c, std::ostream* out) { *out << c.name; }

class StreamVector : public ::testing::TestWithParam<VectorCase> {};

TEST_P(StreamVector, Reads) {
  MemoryIn r(GetParam().bytes);
  std::vector<std::int32_t> values{42};
  read_vector(r.in, values);
  EXPECT_EQ(values, GetParam().values);
  EXPECT_EQ(r.in.state(), GetParam().state);
}

// The count 0xFFFFFFFE says that the real count is in the next word. In the last case two elements
// arrive whole, and the single byte after them is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamVector,
    ::testing::Values(
        VectorCase{"empty", le32(0), {}, 0},
        VectorCase{"real_count_follows", le32(0xFFFFFFFEu) + le32(3) + le32(1) + le32(2) + le32(3), {1, 2, 3}, 0},
        // The elements that did arrive stay; nothing is made up for the rest.
        VectorCase{"impossible", le32(0x7FFFFFFF) + le32(5) + le32(6) + "\x07", {5, 6}, short_bit | fail_bit}),
    [](const auto& param) { return param.param.name; });

TEST(Stream, ReadSomeReportsShortAndEmpty) {
  MemoryIn r("abc");
  char buffer[8] = {};
  EXPECT_EQ(r.in.read_some(buffer, 8), 3);
  // Getting some bytes but fewer than asked is short, not failed; getting none adds the fail bit.
  EXPECT_EQ(r.in.state(), short_bit);
  EXPECT_EQ(r.in.read_some(buffer, 8), 0);
  EXPECT_EQ(r.in.state(), short_bit | fail_bit);
}

TEST(Stream, MaskedFailureNamesTheStreamBuffer) {
  test::TempDir dir;
  dir.write("data.bin", "\x01");
  FileBuf buffer(dir / "data.bin", file_mode::in | file_mode::binary);
  IStream in;
  in.init(&buffer, nullptr);
  // With this bit in the mask, a failure is thrown as well as recorded, and the state checked at
  // the end survives the throw.
  in.exceptions(fail_bit);
  std::int32_t value = 0;
  try {
    in.read_int32(value);
    FAIL() << "no failure";
  } catch (const Failure& e) {
    EXPECT_EQ(std::string(e.what()), "i/o error ('" + (dir / "data.bin") + "')");
  }
  EXPECT_EQ(in.state(), short_bit | fail_bit);
}

TEST(Stream, MaskedFailureOfAPlainBufferNamesItsClass) {
  MemoryIn r("");
  r.in.exceptions(fail_bit);
  std::int32_t value = 0;
  try {
    r.in.read_int32(value);
    FAIL() << "no failure";
  } catch (const Failure& e) {
    // Just the beginning is compared, because the rest of the class name depends on the standard
    // library in use.
    EXPECT_EQ(std::string(e.what()).rfind("i/o error ('std::", 0), 0u) << e.what();
  }
}

TEST(Stream, SettingAMaskThatMeetsTheStateThrows) {
  MemoryIn r("");
  r.in.setstate(fail_bit);
  // The mask is tested against the current state as soon as it is set, so an old failure throws
  // without another read.
  EXPECT_THROW(r.in.exceptions(fail_bit), Failure);
  EXPECT_EQ(std::string(Failure("").what()), "i/o error");
}

}  // namespace
}  // namespace nurax::io
