// The axis-by-axis filtered kernel against the sample-by-sample one: a key
// that no pixel holds sends a resize down the sample-by-sample path, so the
// two must agree bit for bit. The reciprocals that replace its divisions,
// and its row loops on wider vectors against their plain forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "g/filtered_row_ops.h"
#include "g/filtered_rows.h"
#include "g/image_row.h"
#include "g/pixel_types.h"
#include "g/resample_fixtures.h"

namespace nurax::g {
namespace {

using test::image_of;
using test::pixels_of;

// The sum of count bytes is at most 255 * count, so these are the sums a channel mean can meet,
// and each quotient must equal the truncating division. The plain if keeps the long loop cheap,
// and FAIL() leaves the test at the first mismatch.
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
  // Only the compared bits decide whether a pixel is a key pixel, so the set holds masked values.
  // Counting starts at the alpha mask, or at 0 in a format without alpha, and stops at the first
  // value not in the set: with Rgb888 pixels 0, 1 and 3 the key is 2. The search ends only if the
  // pixels leave some compared value unused.
  std::set<std::uint32_t> present;
  for (std::uint32_t p : pixels) present.insert(p & T::key_bits);
  std::uint32_t key = T::alpha.mask();
  while (present.count(key & T::key_bits)) ++key;
  return key;
}

template <class T>
void check_against_samples(std::int32_t width, std::int32_t height, std::int32_t new_width, std::int32_t new_height,
                           std::mt19937& random) {
  // Builds two images with the same pixels and resizes both in modes 1 to 4. The one without a key
  // goes through the row kernel, the keyed one through the sample-by-sample path. The key must be
  // absent from the pixels: a key pixel would be left out of its means, and the results would then
  // differ for a legitimate reason.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  // The mask keeps a pixel to the bytes its format stores; otherwise a 2-byte pixel could carry
  // upper bits that never reach the image.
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
  // The product of the two ratios gives the source area behind one target pixel: 64x5 to 3x1
  // covers about 21.3 by 5, near 107 pixels, and 31x31 to 2x2 covers 15.5 by 15.5, near 240.
  const Sizes sizes[] = {
      {7, 5, 3, 2},      // shrinking by fractions
      {40, 33, 17, 9},   //
      {3, 2, 11, 7},     // growing
      {40, 3, 7, 9},     // shrinking one way, growing the other
      {5, 40, 17, 9},    //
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
  // One generator with a fixed seed runs through all sizes and formats, so each check gets new
  // pixels and a failure can be repeated. The values depend on the order of the loops, however:
  // adding a size in the middle changes the pixels of those after it.
  std::mt19937 random(23);
  for (const Sizes& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " to " << s.new_width << "x" << s.new_height);
    for (PelFmtId id = 1; id <= 8; ++id) {
      SCOPED_TRACE(id);
      // Turns the runtime id into a compile-time pixel type. The visitor receives a tag object,
      // whose nested type is the format to instantiate the check with.
      visit_pixel_type(id, [&](auto type) {
        check_against_samples<typename decltype(type)::type>(s.width, s.height, s.new_width, s.new_height, random);
      });
    }
  }
}

// A row loop run by one form on random inputs of n lanes (or pixels); the
// result is every word it wrote.
struct OpsCase {
  const char* name;
  // Takes the form to run, the generator for its inputs and the size. What it draws from the
  // generator must not depend on what the form computes, or the inputs of two forms with equal
  // seeds would drift apart.
  std::function<std::vector<std::uint32_t>(const FilteredRowOps&, std::mt19937&, std::size_t)> run;
};

std::uint32_t word(std::mt19937& random) { return static_cast<std::uint32_t>(random()); }

// A `below` of 0 means no limit, so the words cover all 32 bits; otherwise they lie in 0 to below
// - 1.
std::vector<std::uint32_t> random_words(std::mt19937& random, std::size_t n, std::uint32_t below = 0) {
  std::vector<std::uint32_t> words(n);
  for (std::uint32_t& w : words) w = below ? word(random) % below : word(random);
  return words;
}

std::vector<std::uint8_t> random_bytes(std::mt19937& random, std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(word(random));
  return bytes;
}

// Footprints over a row of `width` pixels: any start and neighbour, whole
// pixels anywhere, any weight, and the edge weights 0 and 65535.
std::vector<ColumnLanes> random_columns(std::mt19937& random, std::size_t count, std::uint32_t width) {
  std::vector<ColumnLanes> columns(count);
  for (ColumnLanes& c : columns) {
    // `first` may equal width and `end` lies between first and width, so the range of whole pixels
    // can be empty but never runs backwards. With width 9 and first 9, the second modulus is 1 and
    // end is 9 too; the + 1 keeps that modulus from becoming 0.
    const std::uint32_t first = word(random) % (width + 1);
    const std::uint32_t end = first + word(random) % (width + 1 - first);
    std::uint32_t w = word(random) % 0x10000;
    // About a quarter of the columns get one of the edge weights, which a uniform draw from 65536
    // values would seldom hit.
    if (word(random) % 4 == 0) w = word(random) % 2 ? 0 : 0xFFFF;
    // Pixel positions are stored times 4, as offsets to the first of a pixel's four channel lanes.
    // The two single pixels stay below width, while the range may end at width, which the prefix
    // arrays allow for with one extra pixel.
    c = {4 * (word(random) % width), 4 * (word(random) % width), 4 * first, 4 * end, w, weight_pair(w)};
  }
  return columns;
}

std::vector<std::uint32_t> prefix_of(const std::vector<std::uint8_t>& row) {
  // Running sums of the four channels, interleaved, with four zeros in front. The sum of one
  // channel over pixels first to end - 1 is the entry at 4 * end minus the one at 4 * first:
  // values 10, 20, 30 give 0, 10, 30, 60, so the last two pixels sum to 60 - 10 = 50.
  std::vector<std::uint32_t> prefix(row.size() + 4);
  for (std::size_t i = 0; i < row.size(); ++i) prefix[i + 4] = prefix[i] + row[i];
  return prefix;
}

// Sums whose means the reciprocals give: at most 255 * count in the upper
// half, anything in the lower.
void random_means(std::mt19937& random, std::size_t n, std::vector<std::uint32_t>& sums,
                  std::vector<std::uint32_t>& reciprocals) {
  sums.resize(n);
  reciprocals.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    // A count of at least 1 avoids an empty mean, and the bound of 255 * count keeps each mean
    // within a byte: for count 3 the sum is at most 765.
    const std::uint32_t count = 1 + word(random) % max_row_samples;
    // The shift puts the sum in the upper 16 bits and holds it whole only while 255 * count is
    // below 65536, that is for counts up to 257. The random lower half is a fraction that the mean
    // has to discard.
    sums[i] = (word(random) % (255 * count + 1)) << 16 | (word(random) & 0xFFFF);
    reciprocals[i] = mean_reciprocals[count];
  }
}

std::vector<OpsCase> ops_cases() {
  return {
      {"prefix of bytes",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         const std::vector<std::uint8_t> row = random_bytes(random, 4 * n);
         // A row of n pixels has n + 1 boundaries, hence four more words than channels.
         std::vector<std::uint32_t> prefix(4 * n + 4);
         ops.prefix_of_bytes(row.data(), n, prefix.data());
         return prefix;
       }},
      {"column sums",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         // The row stays at nine pixels whatever n is, since n counts the columns that pick from
         // it. Here the channels are widened to words first; the byte form below reads the row
         // directly.
         const std::vector<std::uint8_t> row = random_bytes(random, 4 * 9);
         const std::vector<std::uint32_t> channels(row.begin(), row.end());
         const std::vector<std::uint32_t> prefix = prefix_of(row);
         const std::vector<ColumnLanes> columns = random_columns(random, n, 9);
         // The first half takes the results with a prefix, the second those with a null prefix, so
         // both branches of the loop are compared.
         std::vector<std::uint32_t> out(8 * n);
         ops.column_sums(channels.data(), prefix.data(), columns.data(), n, out.data());
         ops.column_sums(channels.data(), nullptr, columns.data(), n, out.data() + 4 * n);
         return out;
       }},
      {"column sums of bytes",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         const std::vector<std::uint8_t> row = random_bytes(random, 4 * 9);
         const std::vector<std::uint32_t> prefix = prefix_of(row);
         const std::vector<ColumnLanes> columns = random_columns(random, n, 9);
         std::vector<std::uint32_t> out(8 * n);
         ops.column_sums_of_bytes(row.data(), prefix.data(), columns.data(), n, out.data());
         ops.column_sums_of_bytes(row.data(), nullptr, columns.data(), n, out.data() + 4 * n);
         return out;
       }},
      {"row sums of bytes",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         std::vector<std::vector<std::uint8_t>> rows;
         std::vector<const std::uint8_t*> pointers;
         // Two rows are always there, and n % 4 more are passed as the count, so between 0 and 3
         // whole rows join the weighted pair.
         for (std::size_t r = 0; r < 2 + n % 4; ++r) {
           rows.push_back(random_bytes(random, 4 * n));
           // The pointer stays good when `rows` grows: reallocation moves the inner vectors, and a
           // moved vector keeps its buffer.
           pointers.push_back(rows.back().data());
         }
         std::uint32_t w = word(random) % 0x10000;
         if (n % 3 == 0) w = n % 2 ? 0 : 0xFFFF;
         // Holds 4 * n sums followed by a prefix of 4 * n + 4 words. The second call has no prefix
         // to write and puts its sums over those of the first, while the prefix from the first
         // call remains in the result.
         std::vector<std::uint32_t> out(8 * n + 4);
         ops.row_sums_of_bytes(pointers.data(), n % 4, weight_pair(w), n, out.data(), out.data() + 4 * n);
         ops.row_sums_of_bytes(pointers.data(), n % 4, weight_pair(w), n, out.data(), nullptr);
         return out;
       }},
      {"combine columns",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         // Sums and prefix are unrelated full-range words here, not a real row with its running
         // sums. Their differences wrap modulo 2^32, and the forms have to agree on the wrapped
         // results as well.
         const std::vector<std::uint32_t> sums = random_words(random, 4 * 9);
         const std::vector<std::uint32_t> prefix = random_words(random, 4 * 10);
         const std::vector<ColumnLanes> columns = random_columns(random, n, 9);
         std::vector<std::uint32_t> out(8 * n);
         ops.combine_columns(sums.data(), prefix.data(), columns.data(), n, out.data());
         ops.combine_columns(sums.data(), nullptr, columns.data(), n, out.data() + 4 * n);
         return out;
       }},
      {"combine columns of sums below 2^31",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         // The difference of two values below 2^31 lies within plus or minus 2^31 - 1, so it fits
         // a signed 32-bit lane. Full-range words, as in the case above, would break that
         // condition.
         std::vector<std::uint32_t> sums = random_words(random, 4 * 9, 1u << 31);
         // The extremes, so that differences reach both ends.
         sums[0] = 0;
         sums[5] = 0x7FFFFFFF;
         const std::vector<std::uint32_t> prefix = random_words(random, 4 * 10);
         const std::vector<ColumnLanes> columns = random_columns(random, n, 9);
         std::vector<std::uint32_t> out(8 * n);
         ops.combine_narrow_columns(sums.data(), prefix.data(), columns.data(), n, out.data());
         ops.combine_narrow_columns(sums.data(), nullptr, columns.data(), n, out.data() + 4 * n);
         return out;
       }},
      {"combine near columns",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         std::vector<std::uint32_t> sums = random_words(random, 4 * 9, 1u << 31);
         sums[0] = 0;
         sums[5] = 0x7FFFFFFF;
         // Pixel 9 is the padding of 0s.
         sums.resize(4 * 10);
         // Columns are drawn for nine pixels, so their two single pixels never name the padding;
         // only the `whole` list below can.
         const std::vector<ColumnLanes> columns = random_columns(random, n, 9);
         std::vector<std::uint32_t> out;
         for (std::size_t most = 0; most <= 4; ++most) {
           // Up to four whole pixels a column, listed by position from 0 to 9 and then turned into
           // lane offsets. Position 9 reads the zeros and adds nothing, so a column with fewer
           // whole pixels than `most` can fill its list with it.
           std::vector<std::uint32_t> whole = random_words(random, most * n, 10);
           for (std::uint32_t& lane : whole) lane *= 4;
           std::vector<std::uint32_t> combined(4 * n);
           ops.combine_near_columns(sums.data(), columns.data(), whole.data(), most, n, combined.data());
           out.insert(out.end(), combined.begin(), combined.end());
         }
         return out;
       }},
      {"combine",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         const std::vector<std::uint32_t> upper = random_words(random, n);
         const std::vector<std::uint32_t> lower = random_words(random, n);
         std::vector<std::uint32_t> out;
         // The fractions cover both ends of the 16-bit range, the smallest nonzero one, the half
         // and a random one. Here n counts single lanes, not pixels, so lengths that are no
         // multiple of 4 are tried too.
         for (const std::int32_t fraction : {0, 1, 0x8000, 0xFFFF, static_cast<std::int32_t>(word(random) % 0x10000)}) {
           std::vector<std::uint32_t> combined(n);
           ops.combine(upper.data(), lower.data(), fraction, combined.data(), n);
           out.insert(out.end(), combined.begin(), combined.end());
         }
         return out;
       }},
      {"add",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         std::vector<std::uint32_t> sums = random_words(random, n);
         // Adds into `sums` in place, wrapping on overflow. The temporary vector lives until the
         // end of the full expression, so its pointer is good for the whole call.
         ops.add(sums.data(), random_words(random, n).data(), n);
         return sums;
       }},
      {"divide",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         std::vector<std::uint32_t> sums, reciprocals;
         random_means(random, n, sums, reciprocals);
         std::vector<std::uint32_t> out(n);
         ops.divide(sums.data(), reciprocals.data(), out.data(), n);
         return out;
       }},
      {"divide to pixels",
       [](const FilteredRowOps& ops, std::mt19937& random, std::size_t n) {
         std::vector<std::uint32_t> sums, reciprocals;
         random_means(random, 4 * n, sums, reciprocals);
         std::vector<std::uint32_t> out(2 * n);
         std::vector<std::uint8_t> pixels(4 * n);
         ops.divide_to_pixels(sums.data(), reciprocals.data(), pixels.data(), 4 * n, 0xFFFFFFFFu);
         // The pixel buffer is used again by the second call, so its words are saved first. The
         // copy by memcpy avoids reading a byte buffer through a word pointer.
         for (std::size_t i = 0; i < n; ++i) std::memcpy(&out[i], &pixels[4 * i], 4);
         ops.divide_to_pixels(sums.data(), reciprocals.data(), pixels.data(), 4 * n, 0x00FFFFFFu);
         for (std::size_t i = 0; i < n; ++i) std::memcpy(&out[n + i], &pixels[4 * i], 4);
         return out;
       }},
  };
}

TEST(FilteredRows, RowLoopsOnWiderVectorsGiveThePlainResults) {
  const std::vector<const FilteredRowOps*> forms = filtered_row_ops_available();
  // The last entry serves as the reference, so the list must not be empty and must keep the plain
  // form at its end. The loop below stops one short of it; with the plain form alone, nothing is
  // compared and the test passes.
  const FilteredRowOps& plain = *forms.back();
  for (const OpsCase& c : ops_cases()) {
    for (std::size_t form = 0; form + 1 < forms.size(); ++form) {
      // The sizes sit on and next to multiples of 4, 8, 16 and 32, so both full vectors and
      // leftovers of various lengths occur, and 0 checks that an empty row is accepted.
      for (const std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 101u}) {
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
          // Two generators with one seed give both forms identical inputs. Sharing a single
          // generator would hand the second run different numbers.
          std::mt19937 for_form(seed), for_plain(seed);
          ASSERT_EQ(c.run(*forms[form], for_form, n), c.run(plain, for_plain, n))
              << c.name << ", form " << form << ", " << n << " lanes, seed " << seed;
        }
      }
    }
  }
}

}  // namespace
}  // namespace nurax::g
