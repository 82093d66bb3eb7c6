// The screen system's dispatch of one select press over a screen of 200
// controls: collection front to back through the widget tree, then delivery
// with the vitality test of every collected control.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/app/lark_app_base.h"
#include "framework/widget/widget_manager.h"
#include "lark/app/lark_input_processor.h"
#include "lark/app/screen_system.h"
#include "lark/gui/control.h"
#include "lark/gui/events/input_events.h"

namespace {

using nurax::lark::Control;
using nurax::lark::CursorEvent;
namespace events = nurax::lark::events;

constexpr int control_count = 200;

// Wants cursor events and takes a press on itself, as buttons do.
class Button : public Control {
 protected:
  events::InterestFlag accepts_event(const events::Event& event) override {
    return dynamic_cast<const CursorEvent*>(&event) != nullptr;
  }
  events::HandledFlag handle_event(const events::Event& event) override {
    if (event.handled()) return false;
    const auto* cursor = dynamic_cast<const CursorEvent*>(&event);
    return cursor && hit_test(cursor->position());
  }
};

void BM_ScreenSystemDispatch(benchmark::State& state) {
  Lark::LarkAppBase app;
  Lark::WidgetManager manager(&app);
  nurax::lark::ScreenSystem screens(&manager);
  Button root;
  root.set_dimensions({800, 600});
  manager.AddWidget(root.widget());
  std::vector<std::unique_ptr<Button>> buttons;
  for (int i = 0; i < control_count; ++i) {
    Button& button = *buttons.emplace_back(std::make_unique<Button>());
    button.set_position({(i % 20) * 40, (i / 20) * 40});
    button.set_dimensions({36, 36});
    root.add_child(&button);
  }
  nurax::lark::LarkInputProcessor& processor = *screens.input_processor();
  processor.MouseMove(410, 210);
  for (auto _ : state) processor.MouseDown(410, 210, 1);
  state.SetItemsProcessed(state.iterations() * (control_count + 1));
  buttons.clear();
  manager.RemoveAllWidgets(false, true);
}
BENCHMARK(BM_ScreenSystemDispatch);

}  // namespace

BENCHMARK_MAIN();
