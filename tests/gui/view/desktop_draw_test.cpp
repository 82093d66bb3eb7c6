/*
 * Checks one pass over the render list: which renderers are updated, dropped and drawn, and in
 * what order. Fake renderers write "shadow" and "draw" entries to a shared log and keep the time
 * steps they were given, so a test runs draw() and compares the log for order and the list for
 * what survives. A last test covers how floats are turned into text.
 */
#include "gui/view/desktop_draw.h"

#include <gtest/gtest.h>

#include "framework/graphics/graphics.h"
#include "gui/view/fake_renderer.h"

namespace nurax::ob::gui {
namespace {

using test::CallLog;
using test::FakeRenderer;

class DrawPassTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeRenderer> add(const std::string& name, std::int32_t layer) {
    auto renderer = std::make_shared<FakeRenderer>(name, layer, &log);
    list.push_back(renderer);
    return renderer;
  }
  void draw(float dt = 0.25f, bool paused = false) { draw_render_list(list, dt, paused, graphics, scratch); }

  CallLog log;
  RenderList list;
  DrawList scratch;
  Lark::Graphics graphics;
};

TEST_F(DrawPassTest, LayersAscendWithEachLayersShadowsBeforeItsBodies) {
  add("a5", 5);
  add("b3", 3);
  add("c5", 5);
  draw();
  // Three renderers give two entries each. The check is fatal because the ranges below read up to
  // entry 5.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], "shadow b3");
  EXPECT_EQ(log[1], "draw b3");
  // Within a layer the order is not fixed; the shadows still come first.
  const CallLog shadows(log.begin() + 2, log.begin() + 4);
  const CallLog bodies(log.begin() + 4, log.end());
  EXPECT_TRUE((shadows == CallLog{"shadow a5", "shadow c5"}) || (shadows == CallLog{"shadow c5", "shadow a5"}));
  EXPECT_TRUE((bodies == CallLog{"draw a5", "draw c5"}) || (bodies == CallLog{"draw c5", "draw a5"}));
}

TEST_F(DrawPassTest, TheLayerAfterTheUpdateOrdersTheSameFrame) {
  add("door", 0);
  auto region = add("region", 2000);
  // The region starts on layer 2000 and its own update moves it to -1, so its absence from the log
  // shows that the layer is read after the update.
  region->layer_after_update = std::make_unique<std::int32_t>(-1);
  draw();
  EXPECT_EQ(log, (CallLog{"shadow door", "draw door"}));
  // Layer -1 is advanced and kept, and drawn again once it has a layer.
  EXPECT_EQ(region->updates.size(), 1u);
  EXPECT_EQ(list.size(), 2u);
  *region->layer_after_update = 7;
  log.clear();
  draw();
  EXPECT_EQ(log, (CallLog{"shadow door", "draw door", "shadow region", "draw region"}));
}

TEST_F(DrawPassTest, FinishedRenderersAreDroppedBeforeOrAfterTheirUpdate) {
  auto gone = add("gone", 1);
  gone->finished = true;
  auto ending = add("ending", 1);
  ending->finish_on_update = true;
  auto kept = add("kept", 1);
  draw();
  EXPECT_TRUE(gone->updates.empty());
  EXPECT_EQ(ending->updates.size(), 1u);
  EXPECT_EQ(log, (CallLog{"shadow kept", "draw kept"}));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front(), kept);
  EXPECT_TRUE(scratch.empty());
}

TEST_F(DrawPassTest, WhilePausedOnlyRenderersVisibleWhilePausedAreDrawnButAllAreKept) {
  auto star = add("star", 5000);
  auto door = add("door", 0);
  door->visible_paused = true;
  draw(0.0f, true);
  EXPECT_EQ(log, (CallLog{"shadow door", "draw door"}));
  // A hidden renderer still gets its update, here with the zero step that was passed in.
  EXPECT_EQ(star->updates, std::vector<float>{0.0f});
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(DrawPassTest, RenderersAppendedDuringThePassAreVisited) {
  class Spawner : public FakeRenderer {
   public:
    Spawner(RenderList& list, CallLog* log) : FakeRenderer("spawner", 1, log), list_(list) {}
    void update(float dt) override {
      FakeRenderer::update(dt);
      // Grows the list from inside the pass; without spawned_, each further update would add
      // another child.
      if (!spawned_) list_.push_back(std::make_shared<FakeRenderer>("child", 0, nullptr));
      spawned_ = true;
    }

   private:
    RenderList& list_;
    bool spawned_ = false;
  };
  list.push_back(std::make_shared<Spawner>(list, &log));
  draw();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(dynamic_cast<FakeRenderer&>(*list[1]).updates.size(), 1u);
}

TEST(DebugValueTest, FloatsTakeNineSignificantDigits) {
  EXPECT_EQ(debug_float_text(0.5f), "0.5");
  // Nine significant digits are enough to tell any two floats apart, so the text shows the float
  // nearest to one third.
  EXPECT_EQ(debug_float_text(1.0f / 3.0f), "0.333333343");
  EXPECT_EQ(debug_float_text(1e10f), "1e+10");
}

}  // namespace
}  // namespace nurax::ob::gui
