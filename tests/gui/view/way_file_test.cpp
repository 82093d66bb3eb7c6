/*
 * Writes way and contour files as bytes in memory, reads them back and compares the paths, then
 * does the same once through files on disk. The first helpers put a string behind an input stream
 * and turn a failure into its message, so a test can compare texts. Malformed content must end in
 * one fixed message per kind of file, while a file that cannot be opened raises the stream's own
 * failure. The in-memory bytes carry no stream header; the files on disk do.
 */
#include "gui/view/way_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "gui/view/way_file_bytes.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::gui {
namespace {

using test::body_bytes;
using test::way_through;

// The buffer and the stream live only during the call, so the reader must return a value that does
// not refer to them.
template <class Read>
auto read_bytes(const std::string& bytes, Read read) {
  std::stringbuf buffer(bytes, std::ios_base::in);
  io::IStream in(&buffer);
  return read(in);
}

// The default transform leaves the points as they are in the file.
std::vector<logic::WayData> ways_of(const std::string& bytes, WayTransform transform = {}) {
  return read_bytes(bytes, [&](io::IStream& in) { return read_way_file(in, transform); });
}

// Only std::runtime_error is turned into text. Another exception, such as std::bad_alloc from a
// huge count, leaves the helper and fails the test.
std::string error_of_ways(const std::string& bytes) {
  try {
    ways_of(bytes);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

TEST(WayFileTest, ReadsWaysInFileOrderScaledThenShifted) {
  const auto a = way_through({{100, 200}, {300, 200}});
  const auto b = way_through({{0, 0}, {0, 64}, {32, 64}});
  const auto ways = ways_of(body_bytes([&](io::OStream& out) {
                              test::write_ways(out, {a, b});
                            }),
                            {0.78125f, 5.0f, 7.0f});
  ASSERT_EQ(ways.size(), 2u);
  // Scale first, then shift: 100 * 0.78125 + 5 = 83.125. The other order would give about 82.03.
  EXPECT_FLOAT_EQ(ways[0].points[0].x, 83.125f);
  EXPECT_FLOAT_EQ(ways[0].points[0].y, 163.25f);
  EXPECT_EQ(ways[1].points.size(), 3u);
  EXPECT_FLOAT_EQ(ways[1].points[2].x, 30.0f);
  // Anchors move with the points, absent ones too.
  EXPECT_FLOAT_EQ(ways[1].start_point.x, 5.0f);
  EXPECT_EQ(ways[1].start_point.segment, -1);

  // A count of zero is a valid file and gives an empty list.
  EXPECT_TRUE(ways_of(body_bytes([](io::OStream& out) { test::write_ways(out, {}); })).empty());
}

TEST(WayFileTest, EscapedPointCountReadsTheSamePath) {
  const auto way = way_through({{1, 2}, {3, 4}});
  std::string plain = body_bytes([&](io::OStream& out) { test::write_ways(out, {way}); });
  // version, way count, record version, then the point count word.
  std::string escaped = plain;
  const std::uint32_t follows = 0xFFFFFFFEu;
  // Offset 6 is where the point count starts. The inserted word says that the real count follows
  // in the next word, here the 2 that was there before.
  escaped.insert(1 + 4 + 1, reinterpret_cast<const char*>(&follows), 4);
  EXPECT_EQ(ways_of(escaped), ways_of(plain));
}

TEST(WayFileTest, ShortOrMalformedFilesAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto good = way_through({{1, 2}, {3, 4}});
  const std::string whole = body_bytes([&](io::OStream& out) { test::write_ways(out, {good, good}); });
  struct Case {
    const char* what;
    std::string bytes;
  };
  logic::WayData bad_anchor = good;
  bad_anchor.end_point = {5, 0, 0};
  // The cases cut or patch the bytes of two good ways. The count fills bytes 1 to 4, so substr(0,
  // 3) ends inside it and substr(5) is what comes after it. The patched counts pass their length,
  // as zero bytes would otherwise end the string.
  const Case cases[] = {
      {"empty", ""},
      {"no count", whole.substr(0, 3)},
      {"cut inside the last way", whole.substr(0, whole.size() - 1)},
      {"count larger than the bytes", whole.substr(0, 1) + std::string("\x03\0\0\0", 4) + whole.substr(5)},
      {"huge count", whole.substr(0, 1) + std::string("\xFF\xFF\xFF\x7F", 4) + whole.substr(5)},
      {"one point", body_bytes([](io::OStream& out) {
         test::write_ways(out, {way_through({{1, 2}})});
       })},
      {"equal consecutive points", body_bytes([](io::OStream& out) {
         test::write_ways(out, {way_through({{1, 2}, {1, 2}, {5, 5}})});
       })},
      {"not finite", body_bytes([&](io::OStream& out) {
         test::write_ways(out, {way_through({{1, nan}, {3, 4}})});
       })},
      {"anchor beyond the path", body_bytes([&](io::OStream& out) { test::write_ways(out, {bad_anchor}); })},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of_ways(c.bytes), "Cannot load way file.") << c.what;

  // A coordinate that the scale carries out of range is refused too.
  const auto far = way_through({{3e38f, 0}, {0, 0}});
  // 3e38 is a finite float, but four times that is beyond the largest one, about 3.4e38. The check
  // therefore has to look at the scaled points too.
  EXPECT_THROW(ways_of(body_bytes([&](io::OStream& out) { test::write_ways(out, {far}); }), {4.0f, 0, 0}),
               std::runtime_error);
}

TEST(WayFileTest, ContourHoldsOneWay) {
  const auto way = way_through({{10, 20}, {30, 40}});
  const auto read = read_bytes(body_bytes([&](io::OStream& out) { test::write_contour(out, way); }),
                               [](io::IStream& in) { return read_way_contour_file(in, {}); });
  EXPECT_EQ(read, way);
  try {
    // The single byte is the version; the way after it is missing.
    read_bytes(std::string(1, '\0'), [](io::IStream& in) { return read_way_contour_file(in, {}); });
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot load way-contour file.");
  }
}

TEST(WayFileTest, FilesCarryTheStreamHeaderAndAMissingOneRaisesTheOpenFailure) {
  const nurax::test::TempDir dir;
  const std::string path = dir / "w.way";
  const auto way = way_through({{10, 20}, {30, 40}});
  // The stream is closed when write_file returns, so the bytes are on disk before the load.
  test::write_file(path, [&](io::OStream& out) { test::write_ways(out, {way, way, way}); });
  EXPECT_EQ(load_way_file(path, {}).size(), 3u);

  const std::string missing = dir / "none.way";
  try {
    load_way_file(missing, {});
    ADD_FAILURE() << "no error";
  } catch (const io::Failure& e) {
    // The message has to name the path, so that a log tells which file is missing.
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace nurax::ob::gui
