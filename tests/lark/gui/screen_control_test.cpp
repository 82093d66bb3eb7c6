#include "lark/gui/screen_control.h"

#include <gtest/gtest.h>

#include <memory>

#include "lark/gui/basic_screen.h"
#include "lark/gui/events/input.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/screens/screen_system.h"

namespace nurax::lark {
namespace {

std::shared_ptr<BasicScreen> make_screen() {
  auto screen = std::make_shared<BasicScreen>();
  screen->set_control(std::make_unique<ScreenControl>("", screen.get()));
  return screen;
}

bool handles(BasicScreen& screen) {
  const Input input;
  const SelectPressEvent event(input);
  Control& root = screen.control();
  return root.query_event(event) && root.deliver_event(event);
}

// The root counts events handled only while its screen has the focus and is
// modal or on top.
TEST(ScreenControlTest, HandlesWhileItsScreenHasTheFocus) {
  screens::ScreenSystem system;
  auto menu = make_screen();
  auto dialog = make_screen();
  EXPECT_FALSE(handles(*menu));  // on no system
  system.show(menu);
  system.calculate();
  EXPECT_TRUE(handles(*menu));
  system.show_modal(dialog);
  system.calculate();
  EXPECT_TRUE(handles(*dialog));
  EXPECT_FALSE(handles(*menu));  // shown below the modal, without the focus
  system.lock();
  EXPECT_FALSE(handles(*dialog));
  system.unlock();
  EXPECT_EQ(static_cast<ScreenControl&>(dialog->control()).screen(), dialog.get());
}

}  // namespace
}  // namespace nurax::lark
