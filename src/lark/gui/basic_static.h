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
};

}  // namespace nurax::lark
