// nurax::lark::BasicStatic, the base of the passive controls (static texts
// and images): a control that takes no input of its own.
#pragma once

#include <string>

#include "lark/gui/control.h"

namespace nurax::lark {

class BasicStatic : public Control {
 public:
  BasicStatic() = default;
  BasicStatic(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
      : Control(parent, skin_path, property_manager_id) {}
  BasicStatic(const std::string& skin_path, const std::string& property_manager_id)
      : Control(skin_path, property_manager_id) {}

  // A transparent static lets the widget manager pass the mouse to what lies
  // below it; otherwise it takes part in hit tests.
  void set_mouse_transparent(bool transparent);
};

}  // namespace nurax::lark
