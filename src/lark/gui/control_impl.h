// nurax::lark::Control_Impl_, the framework widget a control owns: it holds
// the control's own state and turns the widget tree's update, drawing, mouse
// callbacks and activation into the control's operations.
#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>

#include "framework/graphics/memory_image.h"
#include "framework/widget/widget.h"
#include "lark/gui/control.h"
#include "lark/gui/control_effect.h"
#include "lark/gui/control_property_holder.h"

namespace nurax::lark {

class Control_Impl_ : public Lark::Widget {
 public:
  Control_Impl_(Control& owner, std::string skin_path, std::string property_manager_id);
  ~Control_Impl_() override;

  using Lark::Widget::MouseDown;
  using Lark::Widget::MouseUp;

  // Runs the effect, then the widget's update and the control's on_update.
  void Update() override;
  // The effect's drawing, then the control's, unless an effect takes it.
  void Draw(Lark::Graphics* g) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDown(int x, int y, int button, int clickCount) override;
  void MouseUp(int x, int y, int button, int clickCount) override;
  void Activated() override;
  void Deactivated() override;

  // The application's update length in seconds; 0 outside an application.
  float frame_seconds() const;

  Control* owner;
  bool activated = false;
  std::string skin_path;
  Control* parent = nullptr;
  bool visually_editable = false;
  std::shared_ptr<Tooltip> tooltip;
  boost::shared_ptr<Lark::MemoryImage> input_mask;
  boost::shared_ptr<a3d::AnimationRender> hit_animation;
  Control::EventFilter event_filter;
  Control::EventHandler event_handler;
  std::string property_manager_id;
  std::unique_ptr<ControlPropertyHolder> property_holder;
  std::shared_ptr<ControlEffect> effect;
};

}  // namespace nurax::lark
