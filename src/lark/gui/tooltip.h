// nurax::lark::Tooltip, the popup control the screen system shows while the
// pointer rests on a control that has one. Its frame and content come with
// the tooltip frame; here are what the screen system needs: the hide hook
// and the offset point subtracted from its placement.
#pragma once

#include <string>

#include "foundation/point2.h"
#include "lark/gui/control.h"

namespace nurax::lark {

class Tooltip : public Control {
 public:
  Tooltip() = default;
  explicit Tooltip(const std::string& skin_path, const std::string& property_manager_id = lang_property_manager_id);
  ~Tooltip() override;

  bool hit_test(const math::Point2<int>& point) override;
  // Called when the screen system hides the tooltip.
  virtual void on_hide() {}

  const math::Point2<int>& offset() const { return offset_; }
  void set_offset(const math::Point2<int>& offset) { offset_ = offset; }

 private:
  math::Point2<int> offset_;
};

}  // namespace nurax::lark
