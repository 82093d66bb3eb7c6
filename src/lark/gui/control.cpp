#include "lark/gui/control.h"

#include <algorithm>

namespace nurax::lark {

Control::~Control() {
  detach();
  for (Control* child : children_) child->parent_ = nullptr;
}

math::Point2<int> Control::absolute_position() const {
  math::Point2<int> position = position_;
  for (const Control* up = parent_; up; up = up->parent_) position += up->position_;
  return position;
}

void Control::set_position(const math::Point2<int>& position) {
  if (position == position_) return;
  math::Point2<int> adjusted = position;
  adjust_position(adjusted);
  if (adjusted == position_) return;
  position_ = adjusted;
  on_moved();
}

void Control::set_dimensions(const math::Dimensions2<int>& dimensions) {
  math::Dimensions2<int> adjusted(std::max(0, dimensions.width), std::max(0, dimensions.height));
  if (adjusted == dimensions_) return;
  adjust_dimensions(adjusted);
  if (adjusted == dimensions_) return;
  dimensions_ = adjusted;
  on_resized();
}

void Control::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  on_visibility_changed();
}

void Control::add_child(Control* child) {
  child->detach();
  children_.push_back(child);
  child->parent_ = this;
}

void Control::detach() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

// The screen system places controls on screens; until a control's screen is
// known, it is on none.
bool control_on_top_screen(const Control&) { return false; }

}  // namespace nurax::lark
