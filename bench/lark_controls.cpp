// Controls at screen scale: one update pass of the widget manager over a
// screen of 200 controls, one two-phase event dispatch (ask every control,
// then deliver to those that want it) over the same screen, and the screen
// system's dispatch of a select press (collection through the widget tree,
// delivery with the vitality test of every collected control).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/app/lark_app_base.h"
#include "framework/widget/widget_manager.h"
#include "lark/app/lark_input_processor.h"
#include "lark/app/screen_system.h"
#include "lark/gui/control.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"

namespace {

using nurax::lark::Control;
using nurax::lark::CursorEvent;
using nurax::lark::Input;
using nurax::lark::SelectPressEvent;
namespace events = nurax::lark::events;

constexpr int control_count = 200;

// Wants cursor events and takes a press on itself, as buttons do.
class Button : public Control {
 public:
  float elapsed = 0;

 protected:
  events::InterestFlag accepts_event(const events::Event& event) override {
    return dynamic_cast<const CursorEvent*>(&event) != nullptr;
  }
  events::HandledFlag handle_event(const events::Event& event) override {
    if (event.handled()) return false;
    const auto* cursor = dynamic_cast<const CursorEvent*>(&event);
    return cursor && hit_test(cursor->position());
  }
  void on_update(float seconds) override { elapsed += seconds; }
};

struct Screen {
  Screen() : manager(&app) {
    app.mUpdateTime = 10;
    root.set_dimensions({800, 600});
    manager.AddWidget(root.widget());
    for (int i = 0; i < control_count; ++i) {
      Button& button = *buttons.emplace_back(std::make_unique<Button>());
      button.set_position({(i % 20) * 40, (i / 20) * 40});
      button.set_dimensions({36, 36});
      root.add_child(&button);
    }
  }
  ~Screen() { manager.RemoveAllWidgets(false, true); }

  Lark::LarkAppBase app;
  Lark::WidgetManager manager;
  Control root;
  std::vector<std::unique_ptr<Button>> buttons;
};

void BM_UpdatePass(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    screen.manager.UpdateFrame();
    benchmark::DoNotOptimize(screen.buttons.front()->elapsed);
  }
  state.SetItemsProcessed(state.iterations() * control_count);
}
BENCHMARK(BM_UpdatePass);

void BM_QueryAndDeliver(benchmark::State& state) {
  Screen screen;
  Input input;
  input.set_cursor(410, 210);
  std::vector<Control*> interested;
  interested.reserve(control_count);
  for (auto _ : state) {
    const SelectPressEvent event(input);
    interested.clear();
    for (const auto& button : screen.buttons) {
      if (button->query_event(event)) interested.push_back(button.get());
    }
    event.set_handled(nullptr);
    for (Control* control : interested) {
      if (control->deliver_event(event) && !event.handled()) event.set_handled(control);
    }
    benchmark::DoNotOptimize(event.handled());
  }
  state.SetItemsProcessed(state.iterations() * control_count);
}
BENCHMARK(BM_QueryAndDeliver);

void BM_ScreenSystemDispatch(benchmark::State& state) {
  Screen screen;
  nurax::lark::ScreenSystem screens(&screen.manager);
  nurax::lark::LarkInputProcessor& processor = *screens.input_processor();
  processor.MouseMove(410, 210);
  for (auto _ : state) processor.MouseDown(410, 210, 1);
  state.SetItemsProcessed(state.iterations() * control_count);
}
BENCHMARK(BM_ScreenSystemDispatch);

}  // namespace

BENCHMARK_MAIN();
