// The game desktop's draw pass over 100, 1,000 and 5,000 renderers: advance
// each by the frame's game time, drop the finished, sort by layer and draw
// each layer's shadows before its bodies. Renderers spread over the game's
// layers, a fifth of them draw a shadow, and one in fifty finishes each frame
// and is replaced, as effects and texts come and go. The pass must stay far
// inside one 16.7 ms frame (the Time column is one pass).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "gui/view/basic_renderer.h"
#include "gui/view/desktop_draw.h"

namespace {

using nurax::ob::gui::BasicRenderer;
using nurax::ob::gui::DrawList;
using nurax::ob::gui::RenderList;

constexpr std::int32_t layers[] = {0, 1, 2, 3, 4, 5, 2000, 3000, 5000, 6000, 6500, 6600, -1};

class BenchRenderer : public BasicRenderer {
 public:
  BenchRenderer(std::int32_t layer, int x, int y, float life, bool shadow)
      : BasicRenderer(nullptr, layer), x_(x), y_(y), life_(life), shadow_(shadow) {}

  bool is_finished() const override { return life_ <= 0.0f; }
  void draw(Lark::Graphics& graphics) override { graphics.FillRect(x_, y_, 4, 4); }
  void draw_shadow(Lark::Graphics& graphics) override {
    if (shadow_) graphics.FillRect(x_ + 2, y_ + 2, 4, 4);
  }
  void update(float dt) override { life_ -= dt; }
  bool visible_while_paused() const override { return false; }

 private:
  int x_;
  int y_;
  float life_;
  bool shadow_;
};

std::shared_ptr<BasicRenderer> make_renderer(std::size_t i) {
  const auto layer = layers[i % std::size(layers)];
  const int x = static_cast<int>((i * 37) % 790);
  const int y = static_cast<int>((i * 53) % 590);
  // One in fifty lives for a single frame, the rest outlive the run.
  const float life = i % 50 == 0 ? 0.01f : 1e9f;
  return std::make_shared<BenchRenderer>(layer, x, y, life, i % 5 == 0);
}

void BM_DesktopDrawPass(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  Lark::MemoryImage screen;
  screen.Create(800, 600);
  Lark::Graphics graphics(&screen);
  RenderList renderers;
  DrawList scratch;
  std::size_t made = 0;
  for (; made < count; ++made) renderers.push_back(make_renderer(made));
  for (auto _ : state) {
    nurax::ob::gui::draw_render_list(renderers, 1.0f / 60.0f, false, graphics, scratch);
    // The frame's new effects, as the handlers would add them.
    while (renderers.size() < count) renderers.push_back(make_renderer(made++));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DesktopDrawPass)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
