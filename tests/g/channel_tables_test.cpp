/*
 * Checks the rescaling of colour channels between bit widths, first on hand-picked entries and
 * then on the full input range of sixteen width pairs. Both tests go through one lookup function,
 * because convert_channel takes its widths as template arguments, while the tests hold them as
 * run-time numbers.
 */
#include "g/channel_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nurax::g {
namespace {

struct Case {
  int from, to;
  std::uint32_t in, out;
};

std::uint32_t lookup(int from, int to, std::uint32_t x) {
  // The sixteen pairs the library uses.
  switch (from * 10 + to) {
    // The two widths are the decimal digits of the label: 14 is 1 bit to 4. An unlisted pair falls
    // out of the switch and fails the test.
    case 14:
      return convert_channel<1, 4>(x);
    case 18:
      return convert_channel<1, 8>(x);
    case 41:
      return convert_channel<4, 1>(x);
    case 45:
      return convert_channel<4, 5>(x);
    case 46:
      return convert_channel<4, 6>(x);
    case 48:
      return convert_channel<4, 8>(x);
    case 54:
      return convert_channel<5, 4>(x);
    case 56:
      return convert_channel<5, 6>(x);
    case 58:
      return convert_channel<5, 8>(x);
    case 64:
      return convert_channel<6, 4>(x);
    case 65:
      return convert_channel<6, 5>(x);
    case 68:
      return convert_channel<6, 8>(x);
    case 81:
      return convert_channel<8, 1>(x);
    case 84:
      return convert_channel<8, 4>(x);
    case 85:
      return convert_channel<8, 5>(x);
    case 86:
      return convert_channel<8, 6>(x);
  }
  ADD_FAILURE() << "no table " << from << " to " << to;
  return 0;
}

TEST(ChannelTables, KnownEntries) {
  // Neighbouring inputs sit on either side of a rounding step: from 8 bits to 5, 127 * 31 / 255 =
  // 15.44 gives 15 and 128 gives 15.56, so 16.
  const Case cases[] = {
      {5, 8, 3, 25}, {5, 8, 16, 132}, {5, 8, 31, 255}, {6, 8, 1, 4},    {6, 8, 32, 130}, {6, 8, 11, 45},
      {4, 8, 1, 17}, {8, 5, 127, 15}, {8, 5, 128, 16}, {8, 6, 128, 32}, {8, 6, 127, 31}, {8, 4, 8, 0},
      {8, 4, 9, 1},  {8, 4, 128, 8},  {8, 4, 127, 7},  {8, 1, 127, 0},  {8, 1, 128, 1},  {4, 1, 7, 0},
      {4, 1, 8, 1},  {6, 5, 32, 16},  {1, 8, 1, 255},  {1, 4, 1, 15},   {4, 5, 15, 31},  {5, 6, 31, 63},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup(c.from, c.to, c.in), c.out) << c.from << " to " << c.to << " of " << c.in;
  }
}

TEST(ChannelTables, EveryEntryIsTheNearestInteger) {
  const int pairs[][2] = {{1, 4}, {1, 8}, {4, 1}, {4, 5}, {4, 6}, {4, 8}, {5, 4}, {5, 6},
                          {5, 8}, {6, 4}, {6, 5}, {6, 8}, {8, 1}, {8, 4}, {8, 5}, {8, 6}};
  for (const auto& [from, to] : pairs) {
    // Ratio of the largest values, such as 255 / 31. Both are odd, so no exact half occurs and the
    // rounding of ties never matters.
    const double scale = ((1 << to) - 1) / double((1 << from) - 1);
    for (std::uint32_t x = 0; x < (1u << from); ++x) {
      ASSERT_EQ(lookup(from, to, x), std::lround(x * scale)) << from << " to " << to << " of " << x;
    }
  }
}

}  // namespace
}  // namespace nurax::g
