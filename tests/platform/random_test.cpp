/*
 * Checks the seeded generator against known sequences, and the random bytes and GUIDs by their
 * shape and spread, as their values cannot be foretold.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace nurax::platform {
namespace {

// Each draw moves the generator on, so a test seeds right before it to get a known sequence.
std::vector<int> draw(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(rand());
  return values;
}

TEST(ClassicRand, KnownSequencesFromASeed) {
  srand(1);
  EXPECT_EQ(draw(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  srand(0);
  EXPECT_EQ(draw(3), (std::vector<int>{38, 7719, 21238}));
  // Seeding again repeats the sequence: the game relies on it for replays.
  srand(12345);
  const std::vector<int> first = draw(100);
  srand(12345);
  EXPECT_EQ(draw(100), first);
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](int v) { return v >= 0 && v <= rand_max; }));
}

TEST(RandomBytes, FillsAndShapesGuids) {
  std::array<std::uint8_t, 16> a{}, b{};
  ASSERT_TRUE(new_guid(a));
  ASSERT_TRUE(new_guid(b));
  EXPECT_NE(a, b);
  for (const auto& guid : {a, b}) {
    EXPECT_EQ(guid[7] & 0xF0, 0x40);  // version 4
    EXPECT_EQ(guid[8] & 0xC0, 0x80);  // variant 10
  }
  std::vector<std::uint8_t> big(4096, 0);
  ASSERT_TRUE(random_bytes(big.data(), big.size()));
  // Of 4096 random bytes about 16 are zero, 4096 / 256. A count of 100 or more would mean that
  // part of the buffer still holds its first zeros.
  EXPECT_GT(std::count(big.begin(), big.end(), 0), 0);
  EXPECT_LT(std::count(big.begin(), big.end(), 0), 100) << "bytes left unfilled";
  EXPECT_TRUE(random_bytes(nullptr, 0));
}

}  // namespace
}  // namespace nurax::platform
