#include "gui/view/view_random.h"

#include <gtest/gtest.h>

#include "framework/app/rand.h"
#include "platform/random.h"

namespace nurax::ob::gui {
namespace {

// Renderers advance while the game is drawn: their random values there come
// from the drawing generator, and the updates' numbers stay as they were.
TEST(ViewRandom, ValuesDrawnInADrawLeaveTheUpdatesGeneratorAlone) {
  platform::srand(7);
  const int first = platform::rand();
  platform::srand(7);
  Lark::SeedDrawRand(1);
  Lark::AllowUpdateRand(false);
  for (int i = 0; i < 100; ++i) {
    const float value = uniform(2.0f, 3.0f);
    ASSERT_GE(value, 2.0f);
    ASSERT_LE(value, 3.0f);
  }
  Lark::AllowUpdateRand(true);
  EXPECT_EQ(platform::rand(), first);

  // In an update: one step of the classic generator, as before.
  platform::srand(7);
  EXPECT_FLOAT_EQ(uniform(0.0f, 1.0f), static_cast<float>(first) / static_cast<float>(platform::rand_max));
}

}  // namespace
}  // namespace nurax::ob::gui
