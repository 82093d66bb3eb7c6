// The axis-by-axis filtered kernel against the sample-by-sample one: a key
// that no pixel holds sends a resize down the sample-by-sample path, so the
// two must agree bit for bit. And the reciprocals that replace its divisions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "g/filtered_rows.h"
#include "g/image_row.h"
#include "g/pixel_types.h"
#include "g/resample_fixtures.h"

namespace nurax::g {
namespace {

using test::image_of;
using test::pixels_of;

TEST(FilteredRows, ReciprocalsDivideExactlyOverTheWholeRange) {
  for (std::int32_t count = 1; count <= max_row_samples; ++count) {
    const auto d = static_cast<std::uint32_t>(count);
    for (std::uint32_t n = 0; n <= 255 * d; ++n) {
      if (divide_by_samples(n, count) != n / d) FAIL() << n << " / " << count;
    }
  }
}

// A key value (alpha opaque) whose compared bits no pixel has.
template <class T>
std::uint32_t absent_key(const std::vector<std::uint32_t>& pixels) {
  std::set<std::uint32_t> present;
  for (std::uint32_t p : pixels) present.insert(p & T::key_bits);
  std::uint32_t key = T::alpha.mask();
  while (present.count(key & T::key_bits)) ++key;
  return key;
}

template <class T>
void check_against_samples(std::int32_t width, std::int32_t height, std::int32_t new_width, std::int32_t new_height,
                           std::mt19937& random) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  for (std::uint32_t& p : pixels) p = random() & bytes_mask<T::bytes>;
  auto plain = image_of(width, height, PelFmt(T::id), pixels);
  auto keyed = image_of(width, height, PelFmt(T::id), pixels);
  keyed->set_color_key(absent_key<T>(pixels));
  for (std::int32_t mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    ImageRow by_rows, by_samples;
    by_rows.resize(*plain, new_width, new_height, mode);
    by_samples.resize(*keyed, new_width, new_height, mode);
    EXPECT_EQ(pixels_of(by_rows), pixels_of(by_samples));
  }
}

TEST(FilteredRows, EqualTheSampleBySampleMeansInEveryFormatAndMode) {
  struct Sizes {
    std::int32_t width, height, new_width, new_height;
  };
  const Sizes sizes[] = {
      {7, 5, 3, 2},      // shrinking by fractions
      {40, 33, 17, 9},   //
      {3, 2, 11, 7},     // growing
      {40, 3, 7, 9},     // shrinking one way, growing the other
      {1, 9, 3, 4},      // a single column
      {9, 1, 4, 3},      // a single row
      {5, 5, 5, 8},      // one side kept
      {1, 1, 3, 2},      // from one pixel
      {2, 3, 70, 90},    // growing many times
      {12, 8, 6, 4},     // halving, and whole factors
      {12, 8, 4, 4},     //
      {64, 5, 3, 1},     // many samples a footprint, within the limit
      {31, 31, 2, 2},    // beyond it
      {97, 61, 41, 27},  //
  };
  std::mt19937 random(23);
  for (const Sizes& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " to " << s.new_width << "x" << s.new_height);
    for (PelFmtId id = 1; id <= 8; ++id) {
      SCOPED_TRACE(id);
      visit_pixel_type(id, [&](auto type) {
        check_against_samples<typename decltype(type)::type>(s.width, s.height, s.new_width, s.new_height, random);
      });
    }
  }
}

}  // namespace
}  // namespace nurax::g
