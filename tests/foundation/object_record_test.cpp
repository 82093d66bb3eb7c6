/*
 * Pins down how objects travel through a byte stream in both directions. Tests build bytes by hand
 * or let a MemoryOut write them, then hand them to a MemoryIn and check the returned objects, the
 * state bits and the log. new_record and leaf_body supply the layout, while two crippled buffers
 * show what a writer does when it cannot seek. A reader that calls read_header picks its format
 * from the leading bytes; tests without a header on either side rely on the streams' initial
 * format, which has name tags and body lengths.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/stream/allocator.h"
#include "foundation/stream/registry.h"
#include "foundation/stream/stream.h"
#include "log_capture.h"
#include "stream_test_support.h"

namespace nurax::io {
namespace {

using test::fixture;
using test::le32;
using test::Leaf;
using test::MemoryIn;
using test::MemoryOut;

// The name is 23 bytes long, which is the number spelled out in the records built by hand below.
constexpr const char* leaf_name = "class nurax::test::Leaf";

// A record of a new object: prefix, id, reserved, a new-name tag, body length and body.
std::string new_record(std::uint32_t id, const std::string& name, const std::string& body) {
  // Both lengths are taken from the strings, so the record stays consistent for other names and
  // bodies. With leaf_name and a five-byte body it takes 20 + 23 + 4 + 5 = 52 bytes.
  return le32(0xFFFFFF01u) + le32(id) + le32(0) + le32(0) + le32(static_cast<std::uint32_t>(name.size())) + name +
         le32(static_cast<std::uint32_t>(body.size())) + body;
}

// Five bytes: a zero byte, then the value. The zero is built by count because a "\0" literal would
// convert to an empty string.
std::string leaf_body(std::int32_t value) { return std::string(1, '\0') + le32(static_cast<std::uint32_t>(value)); }

// A buffer that can tell its position but not move it.
class NoSeekBuf : public std::stringbuf {
 public:
  NoSeekBuf() : std::stringbuf(std::ios::out | std::ios::binary) {}

 protected:
  // A position of -1 is how a stream buffer reports failure. seekoff is still the one of
  // std::stringbuf, so asking for the position keeps working.
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(-1)); }
};

// A buffer that cannot tell its position either.
class NoPositionBuf : public NoSeekBuf {
 protected:
  // Asking for the position goes through seekoff as well, so failing it takes away telling in
  // addition to moving.
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override {
    return pos_type(off_type(-1));
  }
};

TEST(ObjectRecord, HeaderIsTheGoldenTwentyOneBytes) {
  MemoryOut m;
  m.out.write_header();
  EXPECT_EQ(m.bytes(), fixture("header.bin"));
  // 17 bytes of "nurax::io::Stream" and a four-byte flag word.
  ASSERT_EQ(m.bytes().size(), 21u);

  // A writer that cannot learn its position cannot return to fill in a length, so the header must
  // announce records without lengths through a flag word of 0.
  NoPositionBuf buffer;
  OStream out(&buffer);
  out.write_header();
  EXPECT_EQ(buffer.str(), std::string("nurax::io::Stream") + le32(0));
  EXPECT_FALSE(out.has_body_lengths());
}

// The second write finds the object already known and stores just its identity. On reading, that
// identity must lead to the same pointer, not to a second Leaf.
TEST(ObjectRecord, ObjectWrittenTwiceIsOneRecordAndABackReference) {
  MemoryOut m;
  m.out.write_header();
  Leaf leaf(7);
  m.out.write_object(&leaf, leaf_name);
  m.out.write_object(&leaf, leaf_name);
  EXPECT_EQ(m.bytes(), fixture("backref.bin"));

  MemoryIn r(m.bytes());
  r.in.read_header();
  std::unique_ptr<Object> first(r.in.read_object());
  // Stays a raw pointer because first already owns the object; a second owner would delete it
  // twice.
  Object* second = r.in.read_object();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first.get());
  EXPECT_EQ(dynamic_cast<Leaf&>(*first).value, 7);
  EXPECT_EQ(r.in.state(), 0);
}

// Object ids count up from 2 and name ids from 1, so equal input gives equal bytes in any run. A
// null object is a record of prefix, id 0 and reserved word, without tag or body.
TEST(ObjectRecord, IdentitiesAreCountersNotAddresses) {
  MemoryOut m;
  Leaf a(1), b(2);
  m.out.write_object(&a, leaf_name);
  m.out.write_object(&b, leaf_name);
  m.out.write_object(nullptr, leaf_name);
  const std::string bytes = m.bytes();
  // The id follows the four-byte prefix.
  EXPECT_EQ(bytes.substr(4, 4), le32(2));
  // Second record: its tag is the id of the name written before.
  const std::size_t second = new_record(2, leaf_name, leaf_body(1)).size();
  EXPECT_EQ(bytes.substr(second, 16), le32(0xFFFFFF01u) + le32(3) + le32(0) + le32(1));
  EXPECT_EQ(bytes.substr(bytes.size() - 12), le32(0xFFFFFF01u) + le32(0) + le32(0));
}

// One start of a stream, and whether the reader should take it for the legacy format, which has no
// header.
struct HeaderCase {
  const char* name;
  std::string bytes;
  bool legacy;
};
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class ObjectRecordHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ObjectRecordHeader, ReadsOrFallsBackToLegacy) {
  MemoryIn r(GetParam().bytes);
  // Set before the header is read, so a fallback that raised one of these bits would throw here
  // instead of passing unnoticed.
  r.in.exceptions(bad_bit | fail_bit | skipped_bit);
  r.in.read_header();
  EXPECT_EQ(r.in.state(), 0);
  EXPECT_EQ(dynamic_cast<Registry1*>(r.in.registry()) != nullptr, GetParam().legacy);
  // After a fallback the bytes already looked at must be available again, because in a legacy
  // stream they belong to the first record.
  EXPECT_EQ(r.in.tell(), GetParam().legacy ? 0 : 21);
  EXPECT_EQ(r.in.has_body_lengths(), !GetParam().legacy);
}

// "garbled" has 22 bytes, more than a header needs, so its content and not its length rejects it.
// "flags_cut_short" has the whole name but ends inside the flag word. The "x" after the valid
// header shows that reading stops at byte 21.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectRecordHeader,
                         ::testing::Values(HeaderCase{"header", test::stream_header + "x", false},
                                           HeaderCase{"empty", "", true},
                                           HeaderCase{"garbled", "garbage bytes here!!!!", true},
                                           HeaderCase{"magic_start_only", "nuraxy", true},
                                           HeaderCase{"flags_cut_short", "nurax::io::Stream\x02\x00", true}),
                         [](const auto& param) { return param.param.name; });

// Finding no header is not an error in itself; the missing data is reported when a record is asked
// for.
TEST(ObjectRecord, EmptyLegacyStreamFailsOnTheFirstRead) {
  MemoryIn r("");
  r.in.read_header();
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state(), short_bit | fail_bit);
}

TEST(ObjectRecord, HeaderWithoutTheLengthFlagMeansRecordsWithoutLengths) {
  // The body follows the name directly, since the flag word below is 0. The id 5 also shows that a
  // reader takes the ids as stored and does not expect them to begin at 2.
  const std::string record = le32(0xFFFFFF01u) + le32(5) + le32(0) + le32(0) + le32(23) + leaf_name + leaf_body(3);
  MemoryIn r(std::string("nurax::io::Stream") + le32(0) + record);
  r.in.read_header();
  std::unique_ptr<Object> leaf(r.in.read_object());
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(dynamic_cast<Leaf&>(*leaf).value, 3);
  EXPECT_EQ(r.in.state(), 0);
}

TEST(ObjectRecord, LegacyStreamWithRecordsWithoutPrefix) {
  MemoryIn r(fixture("legacy.bin"));
  r.in.read_header();
  std::unique_ptr<Object> first(r.in.read_object());
  ASSERT_NE(first, nullptr);
  // The second record refers back to the first, so the pointer is the same and first remains its
  // sole owner.
  EXPECT_EQ(r.in.read_object(), first.get());
  EXPECT_EQ(dynamic_cast<Leaf&>(*first).value, 7);
  EXPECT_EQ(r.in.state(), 0);
}

TEST(ObjectRecord, PrefixesWithoutReservedWord) {
  for (const std::uint32_t prefix : {0xFFFFFF00u, 0xFFFFFF02u}) {
    // With these two prefixes the tag comes straight after the id 9. The reference at the end is
    // therefore eight bytes, prefix and id. A reader expecting a reserved word would take the tag
    // for it and lose its place.
    const std::string bytes = test::stream_header + le32(prefix) + le32(9) + le32(0) + le32(23) + leaf_name + le32(5) +
                              leaf_body(4) + le32(prefix) + le32(9);
    MemoryIn r(bytes);
    r.in.read_header();
    std::unique_ptr<Object> leaf(r.in.read_object());
    ASSERT_NE(leaf, nullptr) << prefix;
    EXPECT_EQ(r.in.read_object(), leaf.get());
    EXPECT_EQ(r.in.state(), 0);
  }
}

TEST(ObjectRecord, UnknownClassIsSkippedAndItsReferencesReadNull) {
  test::LogCapture log(test::log_everything);
  // Three records: an unknown class with a five-byte body, a reference to its id 2, and a good
  // Leaf. The Leaf can be read only if the skip lands exactly behind "12345".
  const std::string bytes = test::stream_header + new_record(2, "class Unknown", "12345") + le32(0xFFFFFF01u) +
                            le32(2) + le32(0) + new_record(3, leaf_name, leaf_body(8));
  MemoryIn r(bytes);
  r.in.read_header();
  EXPECT_EQ(r.in.read_object(), nullptr);
  // A skip alone does not set fail_bit, so reading can go on.
  EXPECT_EQ(r.in.state(), skipped_bit);
  // The skipped id resolves to null instead of being treated as an error or as a new record.
  EXPECT_EQ(r.in.read_object(), nullptr);
  std::unique_ptr<Object> leaf(r.in.read_object());
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(dynamic_cast<Leaf&>(*leaf).value, 8);
  EXPECT_NE(log.text().find("[nurax.io] warning: `class Unknown' factory not found."), std::string::npos);
  EXPECT_NE(log.text().find("[nurax.io] warning: Object skipped."), std::string::npos);
}

TEST(ObjectRecord, SkippedRecordThrowsWhenTheMaskAsks) {
  MemoryIn r(test::stream_header + new_record(2, "class Unknown", "1"));
  r.in.read_header();
  // The mask is set after the header, so the exception can come only from the skipped record.
  r.in.exceptions(bad_bit | fail_bit | skipped_bit);
  EXPECT_THROW(r.in.read_object(), Failure);
}

TEST(ObjectRecord, UnknownClassStopsALegacyStream) {
  test::LogCapture log(test::log_everything);
  // Without a header the legacy layout applies: the name length 13 follows the reserved word with
  // no tag before it, and no length precedes the body. The reader cannot tell where "12345" ends,
  // so skipping is impossible and the stream fails.
  MemoryIn r(le32(0xFFFFFF01u) + le32(2) + le32(0) + le32(13) + "class Unknown" + "12345");
  r.in.read_header();
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state() & fail_bit, fail_bit);
  EXPECT_NE(log.text().find("[nurax.io] error: Failed to skip object."), std::string::npos);
}

// A body and the length stored for it, which disagrees with the five bytes a Leaf takes.
struct BodyCase {
  const char* name;
  std::string body;  // a Leaf reads 5 bytes
  std::uint32_t stored_length;
  const char* text;
};
void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

class ObjectRecordBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(ObjectRecordBody, LengthThatDoesNotMatchFailsTheStream) {
  test::LogCapture log(test::log_everything);
  const BodyCase& c = GetParam();
  std::string record = new_record(2, leaf_name, c.body);
  // Overwrites the length word, which sits in the four bytes before the body. In the case "more"
  // the body has 5 bytes and the word becomes 4.
  record.replace(record.size() - c.body.size() - 4, 4, le32(c.stored_length));
  // Bytes follow the record, so the failure expected below comes from comparing lengths and not
  // from running out of data.
  MemoryIn r(test::stream_header + record + "pad");
  r.in.read_header();
  std::unique_ptr<Object> leaf(r.in.read_object());
  // The caller owns the object even though the stream has failed, hence the unique_ptr.
  EXPECT_NE(leaf, nullptr);  // the object is still returned
  EXPECT_EQ(r.in.state(), bad_bit | fail_bit);
  EXPECT_NE(log.text().find(std::string("Object: class nurax::test::Leaf - ") + c.text), std::string::npos)
      << log.text();
}

// "less" stores 6 and has 6 bytes, of which the Leaf leaves one unread. "more" stores 4, and the
// Leaf reads one byte past that.
INSTANTIATE_TEST_SUITE_P(Cases, ObjectRecordBody,
                         ::testing::Values(BodyCase{"less", leaf_body(1) + "x", 6, "loaded less than must"},
                                           BodyCase{"more", leaf_body(1), 4, "loaded more than must"}),
                         [](const auto& param) { return param.param.name; });

TEST(ObjectRecord, SkipsNeedAStoredLength) {
  test::LogCapture log(test::log_everything);
  std::string record = new_record(2, "class Unknown", "1");
  // The body is one byte, so the length word begins five bytes before the end. 0xFFFFFFFF there
  // means that no length was stored, and a reader that believed it would try to skip about 4 GB.
  record.replace(record.size() - 5, 4, le32(0xFFFFFFFFu));
  MemoryIn r(test::stream_header + record);
  r.in.read_header();
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state() & fail_bit, fail_bit);
  EXPECT_NE(log.text().find("Data length is not available for skipping."), std::string::npos);
}

// The writer puts down 0xFFFFFFFF first and returns to replace it once the body is written. When
// that return fails, the marker stays and skipped_bit reports it, while the object's data is
// complete.
TEST(ObjectRecord, LengthThatCannotBePatchedStaysUnpatched) {
  NoSeekBuf buffer;
  OStream out(&buffer);
  Leaf leaf(1);
  out.write_object(&leaf, leaf_name);
  EXPECT_EQ(out.state(), skipped_bit);
  std::string expected = new_record(2, leaf_name, leaf_body(1));
  // The last nine bytes are the length word and the five-byte body.
  expected.replace(expected.size() - 9, 4, le32(0xFFFFFFFFu));
  EXPECT_EQ(buffer.str(), expected);
}

TEST(ObjectRecord, UntrackedRecordsAreNeverRemembered) {
  MemoryOut m;
  Leaf leaf(5);
  // The third argument turns tracking off. With tracking, the second call would write a reference
  // and both reads would give one pointer, which the two owners below would delete twice.
  m.out.write_object(&leaf, leaf_name, true);
  m.out.write_object(&leaf, leaf_name, true);
  MemoryIn r(m.bytes());
  std::unique_ptr<Object> a(r.in.read_object());
  std::unique_ptr<Object> b(r.in.read_object());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
}

TEST(ObjectRecord, RawRecordsRoundTripThroughTheAllocator) {
  MemoryOut m;
  const char data[] = "payload";
  // The size 7 leaves out the terminating zero of the array.
  m.out.write_raw_object(data, 7, "bytes");
  m.out.write_raw_object(data, 7, "bytes");
  MemoryIn r(m.bytes());
  void* first = r.in.read_raw_object();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(first), 7), "payload");
  // The second record is a reference to the same block, so the block is freed once, and through
  // Allocator, which the reader took it from.
  EXPECT_EQ(r.in.read_raw_object(), first);
  Allocator::free(first);
}

TEST(ObjectRecord, RawRecordSizeBeyondTheDataFailsWithoutAllocatingIt) {
  // The record claims 0xFFFFFFF0 bytes but just three follow. The reader must end with null and
  // short_bit rather than hand out a block of the claimed size.
  MemoryIn r(le32(0xFFFFFF01u) + le32(2) + le32(0) + le32(0) + le32(5) + "bytes" + le32(0xFFFFFFF0u) + "abc");
  EXPECT_EQ(r.in.read_raw_object(), nullptr);
  EXPECT_EQ(r.in.state(), short_bit | fail_bit);
}

// Identities of raw blocks and objects share one numbering, so id 2 is known here but names a raw
// block. Returning it as an Object would give the caller a pointer of the wrong type.
TEST(ObjectRecord, BackReferenceToARecordOfAnotherKindFails) {
  MemoryOut m;
  const char data[] = "1234";
  m.out.write_raw_object(data, 4, "bytes");
  // The same identity again, now read where an object is expected.
  MemoryIn r(m.bytes() + le32(0xFFFFFF01u) + le32(2) + le32(0));
  void* raw = r.in.read_raw_object();
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state() & fail_bit, fail_bit);
  // The failed read leaves the raw block with the test, which still has to free it.
  Allocator::free(raw);
}

// Throws from its load after reading its value.
class Thrower : public Leaf {
 public:
  static constexpr const char* stream_name = "class nurax::test::Thrower";
  void load(IStream& in) override {
    Leaf::load(in);
    throw std::runtime_error("load failed");
  }
};
// Lives at namespace scope so that the class can be found by its name while the tests run.
Factory<Thrower> thrower_factory;

TEST(ObjectRecord, ObjectWhoseLoadThrowsIsDestroyedAndForgotten) {
  const std::size_t before = test::live_objects();
  // The second record refers to id 2, the object whose load has just thrown.
  MemoryIn r(new_record(2, Thrower::stream_name, leaf_body(1)) + le32(0xFFFFFF01u) + le32(2) + le32(0));
  EXPECT_THROW(r.in.read_object(), std::runtime_error);
  EXPECT_EQ(test::live_objects(), before);
  // Had the identity been kept, this read would return a pointer to the destroyed object.
  EXPECT_EQ(r.in.read_object(), nullptr);  // the identity is not known
}

// The exception reaches the caller unchanged, and the state bits record that the stream now holds
// an incomplete record.
TEST(ObjectRecord, StoreThatThrowsMarksTheStream) {
  class BadSave : public Leaf {
   public:
    void save(OStream&) const override { throw std::runtime_error("save failed"); }
  } bad;
  MemoryOut m;
  EXPECT_THROW(m.out.write_object(&bad, leaf_name), std::runtime_error);
  EXPECT_EQ(m.out.state(), bad_bit | fail_bit);
}

}  // namespace
}  // namespace nurax::io
