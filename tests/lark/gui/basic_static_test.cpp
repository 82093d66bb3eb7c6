/*
 * Puts a button and a label of equal size at the same spot under one widget manager, then asks
 * which widget the mouse finds there before, while and after the label is mouse transparent.
 */
#include "lark/gui/basic_static.h"

#include <gtest/gtest.h>

#include "framework/app/lark_app_base.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"

namespace nurax::lark {
namespace {

// A label over a button: the mouse finds the label unless it is transparent.
TEST(BasicStaticTest, AMouseTransparentStaticLetsTheMouseReachWhatLiesBelow) {
  Lark::LarkAppBase app;
  Lark::WidgetManager manager(&app);
  manager.SetMouseMapping(Lark::Rect(0, 0, 800, 600), Lark::Rect(0, 0, 800, 600));
  Control button;
  BasicStatic label;
  // The label is added last and so lies on top, and both rectangles cover (10, 10).
  for (Control* control : {static_cast<Control*>(&button), static_cast<Control*>(&label)}) {
    control->set_dimensions({100, 40});
    manager.AddWidget(control->widget());
  }
  int x = 0;
  int y = 0;
  EXPECT_EQ(manager.GetWidgetAt(10, 10, &x, &y), label.widget());
  label.set_mouse_transparent(true);
  EXPECT_EQ(manager.GetWidgetAt(10, 10, &x, &y), button.widget());
  label.set_mouse_transparent(false);
  EXPECT_EQ(manager.GetWidgetAt(10, 10, &x, &y), label.widget());
  manager.RemoveAllWidgets(false, true);
}

}  // namespace
}  // namespace nurax::lark
