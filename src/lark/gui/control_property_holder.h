// Rectangle holders bound to a control: the control takes the stored
// position and size at once, and every later change of the properties moves
// or resizes it.
#pragma once

#include <string>

#include "lark/rectangle_property_holder.h"

namespace nurax::lark {

class Control;

// Made by every control that has a property path, and owned by it. Missing
// properties are created as (0, 0) and (50, 50).
class ControlPropertyHolder : public RectanglePropertyHolder {
 public:
  ControlPropertyHolder(Control& control, const std::string& id, const std::string& path);

  // The control's current size and screen position.
  math::Dimensions2<int> dimensions() const override;
  math::Point2<int> absolute_position() const override;
  // Editable, visible, and on the top screen.
  bool visible() const override;

  Control& control() const { return control_; }

 private:
  Control& control_;
};

// Made by text statics: missing properties are created from the control's
// own rectangle.
class PropertyControlHolder : public RectanglePropertyHolder {
 public:
  PropertyControlHolder(Control& control, const std::string& path, bool common);

  math::Point2<int> absolute_position() const override;
  // Visible and on the top screen.
  bool visible() const override;

  Control& control() const { return control_; }

 private:
  Control& control_;
};

}  // namespace nurax::lark
