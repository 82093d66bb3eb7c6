/*
 * Answers whether a control's screen is on top by walking up the widgets, starting with the
 * control's own, to the nearest ScreenControl, which alone decides.
 */
#include "framework/widget/widget.h"
#include "lark/gui/control.h"
#include "lark/gui/screen_control.h"
#include "lark/gui/screens/screen.h"
#include "lark/gui/screens/screen_system.h"

namespace nurax::lark {

bool control_on_top_screen(const Control& control) {
  for (Lark::WidgetContainer* widget = control.widget(); widget != nullptr; widget = widget->mParent) {
    const Control* owner = control_of_widget(widget);
    // A widget of no control gives a null owner, which the cast passes on.
    const auto* root = dynamic_cast<const ScreenControl*>(owner);
    if (!root) continue;
    const screens::Screen* screen = root->screen();
    const screens::ScreenSystem* system = screen ? screen->screen_system() : nullptr;
    return system && system->top().get() == screen;
  }
  return false;
}

}  // namespace nurax::lark
