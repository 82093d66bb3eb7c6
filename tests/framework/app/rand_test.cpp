#include "framework/app/rand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "framework/app/mersenne_twister.h"
#include "platform/random.h"

namespace Lark {
namespace {

std::vector<int> Draw(int count) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(Rand());
  return values;
}

// The generator choice is process-wide: each test leaves the nesting at 0.
class DrawPass {
 public:
  DrawPass() { AllowUpdateRand(false); }
  ~DrawPass() { AllowUpdateRand(true); }
  DrawPass(const DrawPass&) = delete;
  DrawPass& operator=(const DrawPass&) = delete;
};

TEST(MersenneTwister, MatchesTheReferenceGenerator) {
  // std::mt19937 seeds and tempers as the published init_genrand and
  // genrand_int32; 2000 values cross the 624-word regeneration three times.
  for (std::uint32_t seed : {1u, 4357u, 0xFFFFFFFFu}) {
    MersenneTwister ours(seed);
    std::mt19937 reference(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.Next(), reference()) << seed << " #" << i;
  }
}

TEST(Rand, DrawingGeneratorGivesTheReferenceValuesWithoutTheTopBit) {
  const DrawPass pass;
  SeedDrawRand(1);
  EXPECT_EQ(Draw(5), (std::vector<int>{1791095845, 2135392491, 946286476, 1857819720, 491263}));
  SeedDrawRand(4357);
  const std::vector<int> expected = {2146374468, 699692587, 1213834231, 1920714022, 994957275};
  EXPECT_EQ(Draw(5), expected);
  SeedDrawRand(0);
  EXPECT_EQ(Draw(5), expected);
}

TEST(Rand, NestingCounterPicksTheGenerator) {
  nurax::platform::srand(1);
  SeedDrawRand(1);
  AllowUpdateRand(true);  // at 0 already: stays 0
  EXPECT_EQ(Rand(), 41);  // the classic generator's first value for seed 1

  AllowUpdateRand(false);
  AllowUpdateRand(false);
  EXPECT_EQ(Rand(), 1791095845);
  AllowUpdateRand(true);
  EXPECT_EQ(Rand(), 2135392491);  // still one level deep
  AllowUpdateRand(true);
  EXPECT_EQ(Rand(), 18467);  // the classic generator's second value, undisturbed
}

TEST(Rand, RestoredStateRepeatsTheNextValues) {
  const DrawPass pass;
  SeedDrawRand(99);
  Draw(700);  // past a regeneration, so the index is saved too
  SaveDrawRandState();
  const std::vector<int> next = Draw(1000);
  SeedDrawRand(5);
  RestoreDrawRandState();
  EXPECT_EQ(Draw(1000), next);
  RestoreDrawRandState();  // the saved copy is kept
  EXPECT_EQ(Draw(1000), next);
}

}  // namespace
}  // namespace Lark
