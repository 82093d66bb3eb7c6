/*
 * Checks how class names are stored in a stream and found again. The current format puts a tag
 * before a name: 0 announces a new name, another value is the id of an earlier one, counted from
 * 1. The legacy format, handled by Registry1, starts with the name length and uses length 0 to
 * announce an id. Tests compare written bytes with hand-built ones, or feed built records to a
 * reader and check its state, log and exceptions.
 */
#include "foundation/stream/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "stream_test_support.h"

namespace nurax::io {
namespace {

using test::le32;
using test::Leaf;
using test::MemoryIn;
using test::MemoryOut;

const std::string reference = le32(0xFFFFFF01u);

// Prefix, id and reserved word of a record.
std::string head(std::uint32_t id) { return reference + le32(id) + le32(0); }

// A name length and the exact stream state expected after reading a record with it.
struct NameLengthCase {
  std::uint32_t length;
  int state;
};
void PrintTo(const NameLengthCase& c, std::ostream* out) { *out << c.length; }

class RegistryNameLength : public ::testing::TestWithParam<NameLengthCase> {};

TEST_P(RegistryNameLength, AcceptsUpTo4096Bytes) {
  test::LogCapture log(test::log_everything);
  const std::uint32_t length = GetParam().length;
  // The name of repeated "n" belongs to no class, so even an accepted length gives null. The
  // record ends with a one-byte body that can be skipped, which is why 4096 ends in skipped_bit
  // and not in failure.
  MemoryIn r(test::stream_header + head(2) + le32(0) + le32(length) + std::string(length, 'n') + le32(1) + "x");
  r.in.read_header();
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state(), GetParam().state);
  const std::string line = "Invalid factory name length (" + std::to_string(length) + ").";
  // The message must appear when the length is refused and stay away when it is accepted.
  EXPECT_EQ(log.text().find(line) != std::string::npos, (GetParam().state & fail_bit) != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryNameLength,
                         ::testing::Values(NameLengthCase{4096, skipped_bit}, NameLengthCase{4097, fail_bit},
                                           NameLengthCase{0, fail_bit}),
                         [](const auto& param) { return std::to_string(param.param.length); });

TEST(Registry, TooLongNameFailureCarriesItsOwnText) {
  // No name bytes follow, so the length has to be refused before the name is read; otherwise the
  // failure would be about missing data.
  MemoryIn r(test::stream_header + head(2) + le32(0) + le32(4097));
  r.in.read_header();
  r.in.exceptions(fail_bit);
  try {
    r.in.read_object();
    FAIL() << "no failure";
  } catch (const Failure& e) {
    // rfind with position 0 can match only at the start, so this checks a prefix. The rest of the
    // text is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Invalid factory name length (4097). ('std::", 0), 0u) << e.what();
  }
}

// The second object has the same class, so its record holds the name's id 1 instead of the 23
// bytes.
TEST(Registry, NameIsWrittenOnceThenByItsId) {
  Leaf a(1), b(2);
  const std::string body_a = le32(5) + std::string(1, '\0') + le32(1);
  const std::string body_b = le32(5) + std::string(1, '\0') + le32(2);
  const std::string name = Leaf::stream_name;

  MemoryOut current;
  current.out.write_object(&a, Leaf::stream_name);
  current.out.write_object(&b, Leaf::stream_name);
  EXPECT_EQ(current.bytes(), head(2) + le32(0) + le32(23) + name + body_a + head(3) + le32(1) + body_b);

  MemoryOut legacy;
  Registry1 registry1;
  // Replaces just the name handling; the body lengths stay, as the expected bytes show.
  legacy.out.set_registry(&registry1);
  legacy.out.write_object(&a, Leaf::stream_name);
  legacy.out.write_object(&b, Leaf::stream_name);
  // The first record has no tag before the length 23. In the second, the length 0 says that the id
  // 1 follows.
  EXPECT_EQ(legacy.bytes(), head(2) + le32(23) + name + body_a + head(3) + le32(0) + le32(1) + body_b);
}

// A name without a class must still take up a number. If "Missing" were not counted, tag 2 in the
// third record would be beyond the known names and the stream would fail.
TEST(Registry, MissingClassKeepsItsTagIdAndWarnsOnce) {
  test::LogCapture log(test::log_everything);
  const std::string name = Leaf::stream_name;
  const std::string body = le32(5) + std::string(1, '\0') + le32(1);
  MemoryIn r(test::stream_header + head(2) + le32(0) + le32(23) + name + body +  // tag 1
             head(3) + le32(0) + le32(7) + "Missing" + le32(1) + "z" +           // tag 2
             head(4) + le32(2) + le32(1) + "z" +                                 // tag 2 again
             head(5) + le32(1) + body);                                          // tag 1 again
  r.in.read_header();
  std::unique_ptr<Object> first(r.in.read_object());
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.read_object(), nullptr);
  std::unique_ptr<Object> last(r.in.read_object());
  ASSERT_NE(last, nullptr);
  // The good read at the end does not clear the bit left by the two skips.
  EXPECT_EQ(r.in.state(), skipped_bit);
  const std::string text = log.text();
  const std::size_t warning = text.find("`Missing' factory not found.");
  ASSERT_NE(warning, std::string::npos);
  // The second skip uses the remembered result and does not warn again.
  EXPECT_EQ(text.find("`Missing' factory not found.", warning + 1), std::string::npos);
}

TEST(Registry, TagIdBeyondTheNamesReadFails) {
  test::LogCapture log(test::log_everything);
  // Tag 5 refers to an earlier name, but no name has been read yet.
  MemoryIn r(test::stream_header + head(2) + le32(5));
  r.in.read_header();
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state() & fail_bit, fail_bit);
  EXPECT_NE(log.text().find("Invalid factory id (5) while loading object. There are 0 factories "
                            "loaded at the time."),
            std::string::npos);

  MemoryIn masked(test::stream_header + head(2) + le32(5));
  masked.in.read_header();
  masked.in.exceptions(fail_bit);
  try {
    masked.in.read_object();
    FAIL() << "no failure";
  } catch (const Failure& e) {
    // The exception has its own wording, "at this time", where the log says "at the time", so the
    // two texts are compared separately.
    EXPECT_EQ(std::string(e.what()).rfind("Invalid factory id (5) while loading object. There are 0 "
                                          "factories loaded at this time.",
                                          0),
              0u);
  }
}

TEST(Registry, LegacyTagIdZeroIsInvalid) {
  // Length 0 announces an id and the id is 0, which no name can have because ids begin at 1.
  MemoryIn r(head(2) + le32(0) + le32(0));
  r.in.read_header();
  EXPECT_EQ(r.in.read_object(), nullptr);
  EXPECT_EQ(r.in.state() & fail_bit, fail_bit);
}

TEST(Registry, EmptyFactoryNameCannotBeWritten) {
  Leaf leaf;
  MemoryOut current;
  try {
    current.out.write_object(&leaf, "");
    FAIL() << "no throw";
  } catch (const Failure&) {
    FAIL() << "a plain exception is expected";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid attempt to store empty factory name.");
  }
  MemoryOut legacy;
  Registry1 registry1;
  legacy.out.set_registry(&registry1);
  // The legacy registry reports the same mistake as a Failure.
  EXPECT_THROW(legacy.out.write_object(&leaf, ""), Failure);
}

TEST(Registry, ClearingForgetsIdentitiesAndNames) {
  MemoryOut m;
  Leaf leaf(1);
  m.out.write_object(&leaf, Leaf::stream_name);
  // Forgets ids and names but leaves the bytes already written.
  m.out.reset();
  m.out.write_object(&leaf, Leaf::stream_name);
  const std::string bytes = m.bytes();
  // The halves match only if the second record starts again at id 2 and spells out the name. A
  // remembered object or name would make it shorter.
  EXPECT_EQ(bytes.substr(0, bytes.size() / 2), bytes.substr(bytes.size() / 2));
}

}  // namespace
}  // namespace nurax::io
