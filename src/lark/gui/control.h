// The adapter's control: the logic object behind every visible element.
// This is its geometry and visibility, which property holders read and
// change; the widget, events, drawing and skinning complete it.
#pragma once

#include <vector>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"

namespace nurax::lark {

class Control {
 public:
  Control() = default;
  // Detaches from the parent and leaves the children alive and detached.
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Whether the developer overlay may pick and outline the control.
  virtual bool visually_editable() const { return visually_editable_; }
  void set_visually_editable(bool editable) { visually_editable_ = editable; }

  // Relative to the parent.
  math::Point2<int> position() const { return position_; }
  // In screen coordinates: the own position plus every parent's.
  math::Point2<int> absolute_position() const;
  math::Dimensions2<int> dimensions() const { return dimensions_; }
  bool visible() const { return visible_; }

  // Moves when the (possibly adjusted) position differs, then on_moved.
  void set_position(const math::Point2<int>& position);
  // Negative sizes count as 0; resizes when the (possibly adjusted) size
  // differs, then on_resized.
  void set_dimensions(const math::Dimensions2<int>& dimensions);
  void set_visible(bool visible);

  Control* parent() const { return parent_; }
  // Takes the child from its former parent.
  void add_child(Control* child);
  void detach();

 protected:
  virtual void adjust_position(math::Point2<int>&) {}
  virtual void on_moved() {}
  virtual void adjust_dimensions(math::Dimensions2<int>&) {}
  virtual void on_resized() {}
  virtual void on_visibility_changed() {}

 private:
  math::Point2<int> position_;
  math::Dimensions2<int> dimensions_;
  bool visible_ = true;
  bool visually_editable_ = false;
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
};

// Whether the screen holding the control is the top screen of its screen
// system; false for a control on no screen.
bool control_on_top_screen(const Control& control);

}  // namespace nurax::lark
