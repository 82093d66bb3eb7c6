#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lark/app/screen_system_test_support.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/screen_control.h"

namespace nurax::lark::test {
namespace {

using Strings = std::vector<std::string>;

// A screen with one logging control that logs the hooks its root calls.
class HookScreen : public BasicScreen {
 public:
  HookScreen(const std::string& name, Strings& log, int width, int height) : name_(name), log_(log) {
    control().set_dimensions({width, height});
    button = std::make_unique<LogControl>(name + ".button", log);
    button->set_dimensions({10, 10});
    control().add_child(button.get());
  }
  ~HookScreen() override { button.reset(); }

  void on_cancel() override { log_.push_back(name_ + " cancel"); }
  void on_accept() override { log_.push_back(name_ + " accept"); }
  void on_click() override { log_.push_back(name_ + " click"); }

  std::unique_ptr<LogControl> button;

 private:
  std::string name_;
  Strings& log_;
};

class ScreenControlDispatchTest : public ScreenSystemTest {
 protected:
  std::shared_ptr<HookScreen> menu = std::make_shared<HookScreen>("menu", log, 800, 600);
  std::shared_ptr<HookScreen> dialog = std::make_shared<HookScreen>("dialog", log, 400, 300);
};

TEST_F(ScreenControlDispatchTest, AModalDialogTakesEscapeEnterAndTheClickFromTheMenuBelow) {
  screens.show(menu);
  screens.calculate();
  screens.show_modal(dialog);
  screens.calculate();
  processor().KeyDown(27);
  processor().KeyDown(13);
  processor().MouseDown(5, 5, 1);
  EXPECT_EQ(take(), (Strings{"dialog.button:KeyPress27", "dialog cancel", "menu.button:KeyPress27<?",
                             "dialog.button:KeyPress13", "dialog accept", "menu.button:KeyPress13<?",
                             "dialog.button:SelectPress", "dialog click", "menu.button:SelectPress<?"}));

  // A click a control of the dialog takes is not the dialog's.
  dialog->button->handles = true;
  processor().MouseDown(5, 5, 1);
  EXPECT_EQ(take(), (Strings{"dialog.button:SelectPress", "menu.button:SelectPress<dialog.button"}));

  // Closed, the menu is on top and gets them itself.
  dialog->close();
  screens.calculate();
  processor().KeyDown(27);
  processor().MouseDown(5, 5, 1);
  EXPECT_EQ(take(), (Strings{"menu.button:KeyPress27", "menu cancel", "menu.button:SelectPress", "menu click"}));
}

// A screen under a modal one loses the focus: its root neither calls its
// hooks nor counts the event handled for anything behind it.
TEST_F(ScreenControlDispatchTest, TheRootOfAScreenBelowAModalOneLetsEventsPassUnhandled) {
  add("behind", 0, 0, 800, 600);
  screens.show(menu);
  screens.calculate();
  processor().KeyDown(27);
  EXPECT_EQ(take(), (Strings{"menu.button:KeyPress27", "menu cancel", "behind:KeyPress27<?"}));
  screens.show_modal(dialog);
  screens.calculate();
  dialog->control().hide();  // only the menu's root is asked now
  processor().KeyDown(27);
  EXPECT_EQ(take(), (Strings{"menu.button:KeyPress27", "behind:KeyPress27"}));
}

}  // namespace
}  // namespace nurax::lark::test
