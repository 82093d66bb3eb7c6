#include "lark/gui/control_property_holder.h"

#include <boost/bind/bind.hpp>

#include "lark/gui/control.h"
#include "lark/property_names.h"

namespace nurax::lark {

namespace {

// Reads both properties with the control's own values as defaults and
// leaves updaters bound to the control; each read runs its updater once, so
// the control takes the stored values at once.
void bind_control(properties::PropertyHolder& holder, Control& control) {
  using boost::placeholders::_1;
  holder.get<math::Point2<int>>(
      position_property, control.position(),
      properties::make_value_updater<math::Point2<int>>(boost::bind(&Control::set_position, &control, _1)));
  holder.get<math::Dimensions2<int>>(
      dimensions_property, control.dimensions(),
      properties::make_value_updater<math::Dimensions2<int>>(boost::bind(&Control::set_dimensions, &control, _1)));
}

}  // namespace

ControlPropertyHolder::ControlPropertyHolder(Control& control, const std::string& id, const std::string& path)
    : RectanglePropertyHolder(path, id), control_(control) {
  bind_control(*this, control_);
}

math::Dimensions2<int> ControlPropertyHolder::dimensions() const { return control_.dimensions(); }

math::Point2<int> ControlPropertyHolder::absolute_position() const { return control_.absolute_position(); }

bool ControlPropertyHolder::visible() const {
  return control_.visually_editable() && control_.visible() && control_on_top_screen(control_);
}

PropertyControlHolder::PropertyControlHolder(Control& control, const std::string& path, bool common)
    : RectanglePropertyHolder(path, control.position(), control.dimensions(), common), control_(control) {
  bind_control(*this, control_);
}

math::Point2<int> PropertyControlHolder::absolute_position() const { return control_.absolute_position(); }

bool PropertyControlHolder::visible() const { return control_.visible() && control_on_top_screen(control_); }

}  // namespace nurax::lark
