/*
 * Pins the byte layout in which a Way and its WayData are stored, and how loading treats an older
 * version and damaged bodies. Good bodies come from saving sample_way, while Bytes and
 * way_data_record build records field by field, independently of the writer under test. The
 * damaged cases patch a good body at computed offsets, so those offsets have to move with the
 * layout.
 */
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "body_stream.h"
#include "foundation/stream/stream.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {
namespace {

WayPoint pt(float x, float y, std::int32_t link = -1) { return WayPoint{x, y, 3, true, link}; }

// Sets a link, three anchors and open ends, so a field lost in storage shows up as a difference.
// The second anchor lies on its segment: 10 along x from (50, 0) climbs 20 / 50 * 10 = 4.
Way sample_way() {
  Way way(WayData({pt(0, 0), pt(10, 0, 4), pt(50, 0), pt(100, 20)}, WayPosition{0, 5, 0}, WayPosition{2, 60, 4},
                  WayPosition{1, 10, 0}));
  way.set_open_ends(true);
  return way;
}

// Little-endian bytes of values, for building records by hand.
class Bytes {
 public:
  // The argument's type decides how many bytes are appended, so callers spell out std::uint8_t or
  // std::uint32_t where the width matters.
  template <class T>
  Bytes& operator<<(T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    text_.append(raw, sizeof(T));
    return *this;
  }
  // Chosen over the template for strings, which would copy the string object's own bytes instead
  // of its text.
  Bytes& operator<<(const std::string& raw) {
    text_ += raw;
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// Yields 5 + 18 * n + 36 bytes: 59 for one point, 95 for three, 113 for four. The three anchors
// are absent, marked by segment -1.
std::string way_data_record(const std::vector<WayPoint>& points) {
  Bytes b;
  b << std::uint8_t{0} << static_cast<std::uint32_t>(points.size());
  for (const WayPoint& p : points) {
    b << std::uint8_t{0} << p.x << p.y << p.layer << std::uint8_t{p.visible} << p.link;
  }
  for (int anchor = 0; anchor < 3; ++anchor) b << std::int32_t{-1} << 0.0f << 0.0f;
  return b.str();
}

TEST(WayStream, BodyRoundTripsByteForByte) {
  const Way way = sample_way();
  const std::string bytes = test::save_body(way);
  EXPECT_EQ(bytes[0], 2);
  // version, the record (1 + 4 + 4 * 18 + 36), lengths, two distances,
  // first_visible, open_ends, sections
  EXPECT_EQ(bytes.size(), 1u + 113 + 20 + 8 + 12 + 1 + 20);
  test::expect_round_trip<Way>(bytes);

  Way loaded;
  test::load_body(loaded, bytes);
  EXPECT_EQ(loaded.data(), way.data());
  EXPECT_EQ(loaded.lengths(), way.lengths());
  EXPECT_EQ(loaded.sections(), way.sections());
  EXPECT_EQ(loaded.start_distance(), way.start_distance());
  EXPECT_EQ(loaded.end_distance(), way.end_distance());
  EXPECT_EQ(loaded.first_visible(), way.first_visible());
  EXPECT_TRUE(loaded.open_ends());
  // Directions and angles are not stored but derived again.
  for (std::int32_t i = 0; i < way.point_count() - 1; ++i) {
    EXPECT_EQ(loaded.direction(i), way.direction(i));
    EXPECT_EQ(loaded.angle(i), way.angle(i));
  }
}

TEST(WayStream, WayDataRecordRoundTrips) {
  // Gives WayData the save and load pair that the body helpers call.
  struct Stored {
    WayData data;
    void save(io::OStream& out) const { data.write(out); }
    void load(io::IStream& in) { data.read(in); }
  };
  const Stored stored{sample_way().data()};
  const std::string bytes = test::save_body(stored);
  EXPECT_EQ(bytes.size(), 113u);
  test::expect_round_trip<Stored>(bytes);

  // A second read replaces the points instead of adding to them.
  Stored again = stored;
  // Appending would leave eight points here and fail the comparison.
  test::load_body(again, bytes);
  EXPECT_EQ(again.data, stored.data);
}

TEST(WayStream, Version0LoadsWithoutOpenEndsOrSections) {
  const std::vector<WayPoint> points{pt(0, 0), pt(10, 0, 4), pt(50, 0)};
  Bytes b;
  // The third length stays at 10 because the link on the second point makes the step to (50, 0)
  // free.
  b << std::uint8_t{0} << way_data_record(points) << std::uint32_t{3} << 0.0f << 10.0f << 10.0f;
  // Infinite distances are what a way without start and end anchors has.
  b << -std::numeric_limits<float>::infinity() << std::numeric_limits<float>::infinity();
  b << std::int32_t{0} << 0.0f << 0.0f;
  Way way;
  bool consumed_all = false;
  EXPECT_EQ(test::load_body(way, b.str(), &consumed_all), 0);
  EXPECT_TRUE(consumed_all);
  EXPECT_FALSE(way.open_ends());
  // The sections are filled with zeros, not worked out from the link; building a Way from such
  // points would start a new section at the linked one.
  EXPECT_EQ(way.sections(), (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_FALSE(way.in_different_sections(0, 2));
  EXPECT_EQ(way.lengths(), (std::vector<float>{0, 10, 10}));
}

TEST(WayStream, DamagedRecordsFailTheStreamAndChangeNothing) {
  const std::string good = test::save_body(sample_way());
  // The version byte and the 113-byte record come before the lengths.
  const std::size_t lengths_at = 1 + 113;
  const std::size_t sections_at = good.size() - 20;

  std::string one_point = good;
  one_point.replace(1, 113, way_data_record({pt(0, 0)}));
  // The lengths no longer match either, but the point count is checked first.
  std::string short_lengths = good;
  // Lowers the count from 4 to 3 and then drops the fourth value, so the body still parses and the
  // mismatch with the points is what has to be caught.
  short_lengths.replace(lengths_at, 4, Bytes().operator<<(std::uint32_t{3}).str());
  short_lengths.erase(lengths_at + 4 + 12, 4);
  std::string short_sections = good;
  // Same idea for the sections: a count of 2, with the last two 4-byte values removed.
  short_sections.replace(sections_at, 4, Bytes().operator<<(std::uint32_t{2}).str());
  short_sections.erase(short_sections.size() - 8);
  std::string anchor_outside = good;
  // Offset 78 is the segment of the first anchor. Four points have indices 0 to 3, so 4 is out of
  // range.
  anchor_outside.replace(1 + 5 + 4 * 18, 4, Bytes().operator<<(std::int32_t{4}).str());
  const std::string truncated = good.substr(0, good.size() - 3);

  const struct {
    const char* name;
    // Refers to the strings above, which have to outlive the table.
    const std::string& bytes;
  } cases[] = {
      {"one point", one_point},
      {"fewer lengths than points", short_lengths},
      {"fewer sections than points", short_sections},
      {"anchor beyond the last point", anchor_outside},
      {"truncated", truncated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with two points where the good body has four, so a partly applied load would change
    // the counts checked below.
    Way way(WayData({pt(1, 1), pt(2, 2)}));
    EXPECT_NE(test::load_body(way, c.bytes) & io::fail_bit, 0);
    EXPECT_EQ(way.point_count(), 2);
    EXPECT_EQ(way.lengths().size(), 2u);
  }
}

TEST(WayStream, ObjectRecordsFindTheFactory) {
  std::stringbuf buffer;
  io::OStream out(&buffer);
  const Way way = sample_way();
  out.write_header();
  // The name goes into the stream with the object; read_object gets no type from its caller and
  // has to find it from there.
  out.write_object(&way, Way::stream_name);
  ASSERT_TRUE(out.good());

  std::stringbuf input(buffer.str());
  io::IStream in(&input);
  in.read_header();
  std::unique_ptr<io::Object> read(in.read_object());
  ASSERT_TRUE(in.good());
  const auto* loaded = dynamic_cast<const Way*>(read.get());
  // Stops here on a wrong type, since the next line dereferences the pointer.
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->data(), way.data());
}

}  // namespace
}  // namespace nurax::ob::logic
