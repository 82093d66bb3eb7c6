// nurax::lark::BasicScreen, the adapter's screen: a screen of the stack whose
// content is one root control. Here is what the screen system uses of it;
// building the screen from its skin, its effects and resource groups come
// with the full basic screen.
#pragma once

#include <memory>

#include "lark/gui/control.h"
#include "lark/gui/screens/screen.h"

namespace nurax::lark {

class BasicScreen : public screens::Screen {
 public:
  // No root control yet.
  BasicScreen();
  explicit BasicScreen(std::unique_ptr<Control> root);
  ~BasicScreen() override;

  // The root control; raises "There is no control installed." when none.
  Control& control() const;
  bool has_control() const { return root_ != nullptr; }
  void set_control(std::unique_ptr<Control> root);

  // Around adding the root widget to the widget manager, and after taking
  // it out.
  virtual void on_before_widget_added() {}
  virtual void on_widget_added() {}
  virtual void on_widget_removed() {}
  // Places the root control.
  virtual void layout() {}

 private:
  std::unique_ptr<Control> root_;
};

}  // namespace nurax::lark
