// nurax::lark::Control, the logic object behind every visible element of the
// adapter: shown through one framework widget it owns, it adds the control
// tree, property-bound geometry, two-phase events and pixel hit testing.
#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>

#include "foundation/dimensions2.h"
#include "foundation/point2.h"
#include "lark/gui/events/event.h"
#include "lark/gui/vitality.h"
#include "lark/property_manager_selecter.h"

namespace Lark {
class Graphics;
class Image;
class MemoryImage;
class Widget;
class WidgetContainer;
}  // namespace Lark

namespace nurax::lark::a3d {
class AnimationRender;
}

namespace nurax::lark {

class Control_Impl_;
class ControlEffect;
class ControlPropertyHolder;
class Tooltip;

class Control : public VitalityInformer {
 public:
  // Stand-ins for accepts_event and handle_event during dispatch.
  using EventFilter = std::function<events::InterestFlag(const events::Event&, Control&)>;
  using EventHandler = std::function<events::HandledFlag(const events::Event&, Control&)>;

  // No skin path: no properties are bound.
  Control();
  // Binds "position" and "dimensions" of the skin path (when not empty).
  explicit Control(const std::string& skin_path, const std::string& property_manager_id = lang_property_manager_id);
  // The same, then the parent's add_child with this control (none for null).
  Control(Control* parent, const std::string& skin_path,
          const std::string& property_manager_id = lang_property_manager_id);
  // Leaves the widget tree and the parent; the children stay alive,
  // detached.
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // In screen coordinates: inside the control, on an opaque pixel of its
  // input mask or hit animation, and inside every ancestor.
  virtual bool hit_test(const math::Point2<int>& point);
  virtual std::shared_ptr<Tooltip> tooltip();
  // Whether the developer overlay may pick and outline the control.
  virtual bool visually_editable() const;
  // Activates the widget tree; derived controls run once per activation.
  virtual void activate();
  virtual void deactivate();

  // The widget that stands for the control in the framework's tree.
  Lark::Widget* widget() const;
  const std::string& skin_path() const;
  const std::string& property_manager_id() const;
  Control* parent() const;

  // Relative to the parent.
  math::Point2<int> position() const;
  // In screen coordinates.
  math::Point2<int> absolute_position() const;
  math::Dimensions2<int> dimensions() const;
  // Moves when the (possibly adjusted) position differs, then on_moved.
  void set_position(const math::Point2<int>& position);
  // Negative sizes count as 0; resizes when the (possibly adjusted) size
  // differs, then on_resized.
  void set_dimensions(const math::Dimensions2<int>& dimensions);
  void center_in_parent();

  bool visible() const;
  bool enabled() const;
  // With an unfinished effect installed, a hide runs the effect first and
  // hides the widget when it ends.
  void set_visible(bool visible);
  void hide();
  void set_enabled(bool enabled);
  void disable();

  // Takes the child from the widget manager's root and from its former
  // parent.
  void add_child(Control* child);
  void detach();
  // The framework redraws the widget.
  void invalidate();

  void set_tooltip(std::shared_ptr<Tooltip> tooltip);
  // A private copy of the image; null drops the mask.
  void set_input_mask(Lark::Image* image);
  // Shared, not copied.
  void set_input_mask(boost::shared_ptr<Lark::MemoryImage> mask);
  const boost::shared_ptr<Lark::MemoryImage>& input_mask() const;
  void set_hit_animation(boost::shared_ptr<a3d::AnimationRender> animation);
  const boost::shared_ptr<a3d::AnimationRender>& hit_animation() const;
  // An empty function gives the virtual operation back.
  void set_event_filter(EventFilter filter);
  void set_event_handler(EventHandler handler);

  // The two phases of dispatch.
  events::InterestFlag query_event(const events::Event& event);
  events::HandledFlag deliver_event(const events::Event& event);

  const std::shared_ptr<ControlEffect>& effect() const;
  // Makes this control the effect's owner.
  void set_effect(std::shared_ptr<ControlEffect> effect);
  // This control's effect runs, or an ancestor's does.
  bool transition_running() const;

  void set_visually_editable(bool editable);
  // The framework shows the hand cursor over the widget while set.
  void set_hand_cursor(bool hand);
  void disable_hand_cursor();

  // Null without a skin path.
  ControlPropertyHolder* property_holder() const;
  void deactivate_if_active();

  // Draws the control's widget tree with its top-left corner at (x, y),
  // whatever its flags and place in the tree.
  void draw_to(Lark::Graphics* g, int x, int y);
  // Moves to the skin position of the path, shifted by the width for an
  // "align" of "center" or "right".
  void apply_align(const std::string& path);
  void apply_align();

 protected:
  friend class Control_Impl_;
  friend void notify_moved(Control& control);
  friend void notify_resized(Control& control);

  virtual events::InterestFlag accepts_event(const events::Event& event);
  virtual events::HandledFlag handle_event(const events::Event& event);
  virtual void on_update(float seconds);
  virtual void on_draw(Lark::Graphics* g);
  virtual void on_child_added() {}
  virtual void on_attached() {}
  virtual void on_detached() {}
  virtual void adjust_position(math::Point2<int>&) {}
  virtual void on_moved() {}
  virtual void adjust_dimensions(math::Dimensions2<int>&) {}
  virtual void on_resized() {}
  virtual void on_visibility_changed() {}
  virtual void on_enabled_changed() {}
  // Widget coordinates, as the framework gives them.
  virtual void on_mouse_move(int /*x*/, int /*y*/) {}
  virtual void on_mouse_enter() {}
  virtual void on_mouse_leave() {}
  virtual void on_left_down(int /*x*/, int /*y*/) {}
  virtual void on_left_up(int /*x*/, int /*y*/) {}
  virtual void on_left_double_click(int /*x*/, int /*y*/) {}
  virtual void on_right_down(int /*x*/, int /*y*/) {}
  virtual void on_right_up(int /*x*/, int /*y*/) {}
  virtual void on_right_double_click(int /*x*/, int /*y*/) {}

  // Binds "position" and "dimensions" of the skin path to the control,
  // replacing the previous binding; nothing for an empty path.
  void bind_properties();

 private:
  // Takes the widget out of the manager's root and from the parent.
  void leave_tree();
  // The effect is installed, showing or hiding, and not finished.
  bool effect_running() const;

  std::unique_ptr<Control_Impl_> impl_;
};

// The owning control when the widget is a control's, else null.
Control* control_of_widget(Lark::WidgetContainer* widget);

// Whether the screen holding the control is the top screen of its screen
// system; false for a control on no screen.
bool control_on_top_screen(const Control& control);

void notify_moved(Control& control);
void notify_resized(Control& control);

// While set, static text controls do not read their position, size, font
// and colour from the skin. False at start.
void set_skin_reading_disabled(bool disabled);
bool skin_reading_disabled();

}  // namespace nurax::lark
