/*
 * Checks that bonus names caught close together are shown one at a time. next() gives the queue a
 * factory that records each name it builds and a clock that reads ages from a map, so a test moves
 * time by writing an age and then asks the queue again.
 */
#include "gui/view/bonus_name_queue.h"

#include <gtest/gtest.h>

#include <map>

#include "gui/view/fake_renderer.h"

namespace nurax::ob::gui {
namespace {

// Texts whose age the test sets; names made are recorded.
class BonusNameQueueTest : public ::testing::Test {
 protected:
  std::shared_ptr<BasicRenderer> next() {
    return queue.show_next(
        2.0f,
        [this](const std::string& name) {
          made.push_back(name);
          auto text = std::make_shared<test::FakeRenderer>(name, 6000, nullptr);
          ages[text.get()] = 0.0f;
          return text;
        },
        [this](const BasicRenderer& text) { return ages.at(&text); });
  }

  BonusNameQueue queue;
  std::vector<std::string> made;
  std::map<const BasicRenderer*, float> ages;
};

TEST_F(BonusNameQueueTest, NamesCaughtTogetherAreShownOneAfterAnotherForTheirTime) {
  for (const char* name : {"Bomb", "Stop", "Slow"}) queue.push(name);
  auto first = next();
  ASSERT_TRUE(first);
  EXPECT_FALSE(next());
  // 1.9 is still short of the 2.0 that next() asks for, so "Stop" has to wait; an age of exactly
  // 2.0 lets it in.
  ages[first.get()] = 1.9f;
  EXPECT_FALSE(next());
  ages[first.get()] = 2.0f;
  auto second = next();
  ASSERT_TRUE(second);
  EXPECT_EQ(made, (std::vector<std::string>{"Bomb", "Stop"}));

  // A text that vanished early lets the next name in at once.
  second.reset();
  EXPECT_TRUE(next());
  EXPECT_EQ(made, (std::vector<std::string>{"Bomb", "Stop", "Slow"}));
  EXPECT_TRUE(queue.empty());
  EXPECT_FALSE(next());
}

TEST_F(BonusNameQueueTest, ClearingForgetsTheNamesAndTheLastText) {
  queue.push("Bomb");
  auto shown = next();
  queue.push("Stop");
  queue.clear();
  EXPECT_TRUE(queue.empty());
  queue.push("Coin");
  // The first text is still alive at age 0, so "Coin" could not come out here if clear() had kept
  // it.
  EXPECT_TRUE(next());
  EXPECT_EQ(made, (std::vector<std::string>{"Bomb", "Coin"}));
}

}  // namespace
}  // namespace nurax::ob::gui
