/*
 * Implements the control tree and its link to the framework's widget tree. Each control works
 * through the widget in impl_, and add_child and leave_tree change parent links and widget
 * containment together, so the two trees agree. Position, size and enabled setters compare first,
 * then change the widget, then run the matching hook, so hooks see the new state. Events pass
 * through query_event and deliver_event, where an installed function stands in for the virtual
 * method. Show and hide may pass through a ControlEffect, started here and finished in the
 * widget's update.
 */
#include "lark/gui/control.h"

#include <algorithm>
#include <cmath>

#include "a3d/render/animation_render.h"
#include "a3d/render/render_chunks.h"
#include "config/properties.h"
#include "config/property.h"
#include "framework/graphics/graphics.h"
#include "framework/widget/widget_manager.h"
#include "lark/gui/control_impl.h"
#include "lark/gui/skin.h"
#include "lark/lark_property_holder.h"

namespace nurax::lark {

namespace {

bool skin_reading_off = false;

// The alpha is the top byte, so 0x01ffffff counts as a hit and 0x00ffffff does not.
bool transparent(std::uint32_t argb) { return (argb >> 24) == 0; }

// Takes the widget out of the manager's root when it is a root widget there.
void leave_manager_root(Lark::Widget& widget) {
  if (widget.mWidgetManager != nullptr) widget.mWidgetManager->RemoveWidget(&widget);
}

}  // namespace

Control::Control() : impl_(std::make_unique<Control_Impl_>(*this, std::string(), lang_property_manager_id)) {}

Control::Control(const std::string& skin_path, const std::string& property_manager_id)
    : impl_(std::make_unique<Control_Impl_>(*this, skin_path, property_manager_id)) {
  // The stored position and size reach set_position and set_dimensions from here. Virtual calls
  // stop at Control during this constructor, so a derived class's adjust_position or on_moved
  // takes no part.
  bind_properties();
}

Control::Control(Control* parent, const std::string& skin_path, const std::string& property_manager_id)
    : Control(skin_path, property_manager_id) {
  if (parent) parent->add_child(this);
}

Control::~Control() {
  // Runs while impl_ still exists. on_detached resolves to Control's empty version by now, but the
  // children released below still get their own overrides.
  leave_tree();
  while (!impl_->mWidgets.empty()) {
    Control* child = control_of_widget(impl_->mWidgets.front());
    if (!child) {
      // Only controls' widgets hang under a control's widget; anything else
      // is let go so that the loop ends.
      impl_->RemoveWidget(impl_->mWidgets.front());
      continue;
    }
    // Removes the child's widget from mWidgets, so each pass shortens the list, and clears its
    // parent pointer before this control goes.
    child->leave_tree();
  }
}

void Control::leave_tree() {
  leave_manager_root(*impl_);
  // The parent pointer is cleared before on_detached, so the hook already sees a control without a
  // parent. Without a parent, no hook runs.
  if (impl_->parent) {
    impl_->parent->impl_->RemoveWidget(impl_.get());
    impl_->parent = nullptr;
    on_detached();
  }
  // A framework container that is not a control's would keep a pointer to
  // a widget about to go.
  if (impl_->mParent != nullptr) impl_->mParent->RemoveWidget(impl_.get());
}

// Tests the cheap rectangle first, then the mask or, only without a mask, the hit animation, and
// last the parent's hit_test, which goes on up to the root. A parent's mask can therefore cut off
// its children. Ranges are half-open: a width of 50 accepts x from 0 to 49.
bool Control::hit_test(const math::Point2<int>& point) {
  const math::Point2<int> origin = absolute_position();
  const math::Point2<int> local = point - origin;
  const auto inside = [&local](int width, int height) {
    return local.x >= 0 && local.x < width && local.y >= 0 && local.y < height;
  };
  if (!inside(impl_->mWidth, impl_->mHeight)) return false;
  if (Lark::MemoryImage* mask = impl_->input_mask.get()) {
    if (!inside(mask->GetWidth(), mask->GetHeight())) return false;
    const std::uint32_t* bits = mask->GetBits();
    if (!bits) return false;
    // Pixels lie row by row: in a mask 64 wide, local (5, 2) is index 2 * 64 + 5 = 133.
    const auto index = static_cast<std::size_t>(local.y) * static_cast<std::size_t>(mask->GetWidth()) +
                       static_cast<std::size_t>(local.x);
    if (transparent(bits[index])) return false;
  } else if (a3d::AnimationRender* player = impl_->hit_animation.get()) {
    if (!player->has_animation()) return false;
    const std::array<float, 4> bounds = a3d::dimensions(*player->animation(), player->time());
    // Adding 0.5 before the cut rounds to the nearest pixel: an extent of 10.6 gives 11, 10.4
    // gives 10.
    const auto width = static_cast<int>(bounds[2] - bounds[0] + 0.5f);
    const auto height = static_cast<int>(bounds[3] - bounds[1] + 0.5f);
    if (!inside(width, height)) return false;
    if (transparent(player->get_pixel(local))) return false;
  }
  return impl_->parent ? impl_->parent->hit_test(point) : true;
}

std::shared_ptr<Tooltip> Control::tooltip() { return impl_->tooltip; }

bool Control::visually_editable() const { return impl_->visually_editable; }

void Control::activate() { impl_->ActivateTree(); }

void Control::deactivate() { impl_->DeactivateTree(); }

Lark::Widget* Control::widget() const { return impl_.get(); }

const std::string& Control::skin_path() const { return impl_->skin_path; }

const std::string& Control::property_manager_id() const { return impl_->property_manager_id; }

Control* Control::parent() const { return impl_->parent; }

math::Point2<int> Control::position() const { return {impl_->mX, impl_->mY}; }

math::Point2<int> Control::absolute_position() const { return impl_->GetAbsPos(); }

math::Dimensions2<int> Control::dimensions() const { return {impl_->mWidth, impl_->mHeight}; }

void Control::set_position(const math::Point2<int>& position) {
  const math::Point2<int> before = this->position();
  if (position == before) return;
  math::Point2<int> adjusted = position;
  // The hook may pull the request back: at (10, 10), a request for (12, 10) adjusted to (10, 10)
  // moves nothing and runs no on_moved. A request equal to the current position does not reach the
  // hook.
  adjust_position(adjusted);
  if (adjusted == before) return;
  impl_->Move(adjusted.x, adjusted.y);
  on_moved();
}

void Control::set_dimensions(const math::Dimensions2<int>& dimensions) {
  const math::Dimensions2<int> before = this->dimensions();
  // Clamping comes before the hook, so adjust_dimensions gets (0, 20) for a request of (-5, 20);
  // what the hook leaves there is used as it is.
  math::Dimensions2<int> adjusted(std::max(0, dimensions.width), std::max(0, dimensions.height));
  if (adjusted == before) return;
  adjust_dimensions(adjusted);
  if (adjusted == before) return;
  impl_->Resize(impl_->mX, impl_->mY, adjusted.width, adjusted.height);
  on_resized();
}

void Control::center_in_parent() {
  const Control* up = parent();
  if (!up) return;
  const math::Dimensions2<int> outer = up->dimensions();
  const math::Dimensions2<int> inner = dimensions();
  // Integer division drops the half pixel: 201 wide in 800 gives x = 299. A control larger than
  // its parent gets a negative position, 200 in 100 giving -50.
  set_position({(outer.width - inner.width) / 2, (outer.height - inner.height) / 2});
}

bool Control::visible() const { return impl_->mVisible; }

bool Control::enabled() const { return !impl_->mDisabled; }

void Control::set_visible(bool visible) {
  if (visible == impl_->mVisible) return;
  ControlEffect* effect = impl_->effect.get();
  if (effect && !effect->is_finished()) {
    if (visible) {
      if (!effect->showing) {
        impl_->SetVisible(true);
        effect->begin(true);
        effect->showing = true;
        effect->hiding = false;
        effect->start();
      }
    } else if (!effect->hiding) {
      // The widget stays visible until the effect has finished.
      effect->begin(false);
      effect->showing = false;
      effect->hiding = true;
      effect->start();
    }
  } else {
    impl_->SetVisible(visible);
  }
  // Runs when the change is asked for: a hide through an effect gets here with the widget still
  // visible, and Control_Impl_::Update hides it later without another call.
  on_visibility_changed();
}

void Control::hide() { set_visible(false); }

void Control::set_enabled(bool enabled) {
  if (enabled == this->enabled()) return;
  impl_->SetDisabled(!enabled);
  on_enabled_changed();
}

void Control::disable() { set_enabled(false); }

// Takes no ownership, so the caller keeps the child alive; it must not be null. Adding it to the
// parent it already has still takes it out and puts it back, running on_detached and on_attached.
void Control::add_child(Control* child) {
  leave_manager_root(*child->impl_);
  if (Control* former = child->impl_->parent) {
    former->impl_->RemoveWidget(child->impl_.get());
    child->impl_->parent = nullptr;
    child->on_detached();
  }
  impl_->AddWidget(child->impl_.get());
  child->impl_->parent = this;
  on_child_added();
  child->on_attached();
}

void Control::detach() { leave_tree(); }

void Control::invalidate() { impl_->MarkDirty(); }

void Control::set_tooltip(std::shared_ptr<Tooltip> tooltip) { impl_->tooltip = std::move(tooltip); }

void Control::set_input_mask(Lark::Image* image) {
  if (!image) {
    impl_->input_mask.reset();
    return;
  }
  auto mask = boost::shared_ptr<Lark::MemoryImage>(new Lark::MemoryImage());
  mask->Create(image->GetWidth(), image->GetHeight());
  {
    Lark::Graphics g(mask.get());
    g.DrawImage(image, 0, 0);
  }
  impl_->input_mask = std::move(mask);
}

void Control::set_input_mask(boost::shared_ptr<Lark::MemoryImage> mask) { impl_->input_mask = std::move(mask); }

const boost::shared_ptr<Lark::MemoryImage>& Control::input_mask() const { return impl_->input_mask; }

void Control::set_hit_animation(boost::shared_ptr<a3d::AnimationRender> animation) {
  impl_->hit_animation = std::move(animation);
}

const boost::shared_ptr<a3d::AnimationRender>& Control::hit_animation() const { return impl_->hit_animation; }

void Control::set_event_filter(EventFilter filter) { impl_->event_filter = std::move(filter); }

void Control::set_event_handler(EventHandler handler) { impl_->event_handler = std::move(handler); }

// The filter replaces accepts_event instead of adding to it. It must not call query_event on the
// same control, which would run the filter again without end.
events::InterestFlag Control::query_event(const events::Event& event) {
  return impl_->event_filter ? impl_->event_filter(event, *this) : accepts_event(event);
}

events::HandledFlag Control::deliver_event(const events::Event& event) {
  return impl_->event_handler ? impl_->event_handler(event, *this) : handle_event(event);
}

events::InterestFlag Control::accepts_event(const events::Event&) { return false; }

events::HandledFlag Control::handle_event(const events::Event&) { return false; }

void Control::on_update(float) {}

void Control::on_draw(Lark::Graphics*) {}

const std::shared_ptr<ControlEffect>& Control::effect() const { return impl_->effect; }

void Control::set_effect(std::shared_ptr<ControlEffect> effect) {
  impl_->effect = std::move(effect);
  if (impl_->effect) impl_->effect->control = this;
}

bool Control::effect_running() const {
  ControlEffect* effect = impl_->effect.get();
  // The flags matter because an effect that was installed but never started may also report that
  // it is not finished.
  return effect && (effect->showing || effect->hiding) && !effect->is_finished();
}

bool Control::transition_running() const {
  for (const Control* control = this; control; control = control->parent()) {
    if (control->effect_running()) return true;
  }
  return false;
}

void Control::set_visually_editable(bool editable) { impl_->visually_editable = editable; }

void Control::set_hand_cursor(bool hand) { impl_->mDoFinger = hand; }

void Control::disable_hand_cursor() { set_hand_cursor(false); }

ControlPropertyHolder* Control::property_holder() const { return impl_->property_holder.get(); }

void Control::deactivate_if_active() {
  if (!impl_->activated) return;
  impl_->activated = false;
  deactivate();
}

void Control::draw_to(Lark::Graphics* g, int x, int y) {
  Lark::ModalFlagSet flags;
  if (impl_->mWidgetManager != nullptr) {
    impl_->mWidgetManager->InitModalFlags(&flags);
  } else {
    flags.mIsOver = true;
    flags.mOverFlags = Lark::FLAG_ALL;
    flags.mUnderFlags = Lark::FLAG_ALL;
  }
  const Lark::FlagsModifier saved_flags = impl_->mWidgetFlagsMod;
  impl_->mWidgetFlagsMod.mAddFlags |= Lark::FLAG_DRAW;
  impl_->mWidgetFlagsMod.mRemoveFlags &= ~Lark::FLAG_DRAW;
  const float saved_x = g->mTransX;
  const float saved_y = g->mTransY;
  const bool saved_fast_stretch = g->mFastStretch;
  // Replaces the translation instead of adding to it: with mTransX at 30 and x at 100, drawing
  // starts at 100, not 130.
  g->mTransX = static_cast<float>(x);
  g->mTransY = static_cast<float>(y);
  if (!impl_->activated) {
    // A tree the framework has not activated gets its activation before it is drawn. Setting the
    // flag first keeps a nested Activated from calling activate again; it stays set after the
    // drawing.
    impl_->activated = true;
    activate();
  }
  impl_->DrawAll(&flags, g);
  g->mTransX = saved_x;
  g->mTransY = saved_y;
  g->SetFastStretch(saved_fast_stretch);
  impl_->mWidgetFlagsMod = saved_flags;
}

void Control::apply_align(const std::string& path) {
  Skin* the_skin = skin();
  if (!the_skin) return;
  std::string align;
  if (!the_skin->value_if_exists(path, "align", align)) return;
  if (!the_skin->attribute_exist(path, "position")) return;
  math::Point2<int> position = the_skin->position(path);
  const int width = impl_->mWidth;
  if (align == "center") {
    // The skin position is the anchor: at 200 with a width of 101, center gives 200 - 50 = 150 and
    // right gives 99. The width must be final before this runs. Other values leave the position
    // unshifted.
    position.x += width / -2;
  } else if (align == "right") {
    position.x -= width;
  }
  set_position(position);
}

void Control::apply_align() { apply_align(impl_->skin_path); }

void Control::bind_properties() {
  if (impl_->skin_path.empty()) return;
  {
    // Whether several controls share the path is the common file's to say.
    const std::string& id = impl_->property_manager_id;
    LarkPropertyHolder shared(id == lang_property_manager_id ? std::string(common_property_manager_id) : id,
                              impl_->skin_path);
    if (properties::Properties* node = shared.node()) {
      if (properties::Property* property = node->property("multi_instances")) property->set_read_only(true);
    }
  }
  // Building the holder already moves and sizes the control through its updaters, while
  // property_holder still has its old value. The old holder goes only once the new one is
  // complete.
  auto holder = std::make_unique<ControlPropertyHolder>(*this, impl_->property_manager_id, impl_->skin_path);
  impl_->property_holder = std::move(holder);
}

Control* control_of_widget(Lark::WidgetContainer* widget) {
  auto* impl = dynamic_cast<Control_Impl_*>(widget);
  return impl ? impl->owner : nullptr;
}

void notify_moved(Control& control) { control.on_moved(); }

void notify_resized(Control& control) { control.on_resized(); }

void set_skin_reading_disabled(bool disabled) { skin_reading_off = disabled; }

bool skin_reading_disabled() { return skin_reading_off; }

}  // namespace nurax::lark
