#include "lark/app/screen_system.h"

#include <boost/make_shared.hpp>
#include <list>
#include <optional>
#include <vector>

#include "foundation/log/log.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_manager.h"
#include "lark/app/app.h"
#include "lark/app/lark_input_processor.h"
#include "lark/app_options.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/change_screen_effect.h"
#include "lark/gui/control.h"
#include "lark/gui/events/event.h"
#include "lark/gui/screen_control.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/tooltip.h"
#include "lark/gui/vitality.h"
#include "platform/window/messages.h"
#include "platform/window/mouse.h"

namespace nurax::lark {

namespace {

// The controls of a widget's children, last (front-most) first.
std::vector<Control*> child_controls(const Lark::WidgetContainer& widget) {
  std::vector<Control*> controls;
  for (auto it = widget.mWidgets.rbegin(); it != widget.mWidgets.rend(); ++it) {
    if (Control* control = control_of_widget(*it)) controls.push_back(control);
  }
  return controls;
}

// A control held by a plain pointer, with word of whether it still lives.
struct WatchedControl {
  VitalityObserver vitality;
  Control* control;
};

// A tooltip found under a point, with the control that offers it. `stopped`:
// the search came to the control it was told to stop at (the shown
// tooltip's own) before any other offered one, and asked it nothing.
struct FoundTooltip {
  std::shared_ptr<Tooltip> tooltip;
  Control* owner = nullptr;
  bool stopped = false;
};

FoundTooltip tooltip_under(Control& control, const math::Point2<int>& point, const Control* stop_at) {
  if (!control.enabled() || !control.visible() || !control.hit_test(point)) return {};
  for (Control* child : child_controls(*control.widget())) {
    FoundTooltip found = tooltip_under(*child, point, stop_at);
    if (found.tooltip || found.stopped) return found;
  }
  if (&control == stop_at) return {nullptr, &control, true};
  return {control.tooltip(), &control, false};
}

FoundTooltip tooltip_under(Lark::WidgetManager& manager, int x, int y, const Control* stop_at) {
  for (Control* root : child_controls(manager)) {
    FoundTooltip found = tooltip_under(*root, {x, y}, stop_at);
    if (found.tooltip || found.stopped) return found;
    if (dynamic_cast<ScreenControl*>(root)) break;
  }
  return {};
}

bool within(const Control& control, const Control& root) {
  for (const Control* c = &control; c != nullptr; c = c->parent()) {
    if (c == &root) return true;
  }
  return false;
}

}  // namespace

struct ScreenSystem::Impl {
  Impl(ScreenSystem& owner, Lark::WidgetManager* widget_manager, int creation_value)
      : widget_manager(widget_manager), creation_value(creation_value), owner(owner) {}
  ~Impl() { default_log.message() << "lark::~ScreenSystem_Impl_"; }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  Lark::LarkAppBase* application() const { return widget_manager ? widget_manager->mApp : nullptr; }

  // Children first, then the control when it wants the event; a hidden or
  // disabled control keeps its whole subtree out.
  void collect(Control& control, const events::Event& event) {
    if (!control.enabled() || !control.visible()) return;
    for (Control* child : child_controls(*control.widget())) collect(*child, event);
    if (control.query_event(event)) dispatch_list.push_back({VitalityObserver(control), &control});
  }

  // The shown tooltip's hide hook, then no tooltip and no popup.
  void drop_tooltip(Tooltip* alive) {
    if (alive) alive->on_hide();
    shown_tooltip.reset();
    tooltip_owner.reset();
    if (widget_manager) widget_manager->RemovePopup();
    // Out of the manager first: a made tooltip would take the popup with it.
    made_tooltip.reset();
  }

  void forget_tooltip() {
    shown_tooltip.reset();
    tooltip_owner.reset();
    made_tooltip.reset();
  }

  // The live control whose tooltip shows; null when it has gone or the
  // tooltip was shown by hand.
  Control* live_tooltip_owner() const {
    return tooltip_owner && tooltip_owner->vitality.alive() ? tooltip_owner->control : nullptr;
  }

  Lark::WidgetManager* widget_manager;
  int creation_value;
  boost::shared_ptr<LarkInputProcessor> input_processor;
  std::list<WatchedControl> dispatch_list;
  const events::Event* current_event = nullptr;
  int saved_cursor = 0;
  std::weak_ptr<Tooltip> shown_tooltip;
  // The shown tooltip when nothing else holds it: a control may make its
  // tooltip when asked, and the widget manager keeps only the widget.
  std::shared_ptr<Tooltip> made_tooltip;
  // The control whose tooltip the hover showed; none for one shown by hand.
  std::optional<WatchedControl> tooltip_owner;
  std::shared_ptr<ChangeScreenEffect> change_effect;
  ScreenSystem& owner;
};

ScreenSystem::ScreenSystem(Lark::WidgetManager* widget_manager, int creation_value)
    : impl_(std::make_unique<Impl>(*this, widget_manager, creation_value)) {
  impl_->input_processor = boost::make_shared<LarkInputProcessor>(*this);
  if (widget_manager) widget_manager->SetInputProcessor(impl_->input_processor);
}

ScreenSystem::~ScreenSystem() {
  // The widget manager would otherwise keep a processor that calls into
  // this system after it is gone.
  impl_->input_processor->detach();
  Lark::WidgetManager* manager = impl_->widget_manager;
  if (manager && manager->mInputProcessor.get() == impl_->input_processor.get()) manager->SetInputProcessor(nullptr);
  impl_->change_effect.reset();
  impl_->forget_tooltip();
  impl_->dispatch_list.clear();
  impl_->input_processor.reset();
  impl_.reset();
}

void ScreenSystem::dispatch_event(const events::Event& event) {
  if (!idle()) return;
  // Whatever a control raises, the dispatch state is clean afterwards; a
  // nested dispatch keeps the outer one's list.
  struct Restore {
    Impl& impl;
    const events::Event* event;
    std::list<WatchedControl> list;
    ~Restore() {
      impl.current_event = event;
      impl.dispatch_list = std::move(list);
    }
  } restore{*impl_, impl_->current_event, std::move(impl_->dispatch_list)};
  impl_->dispatch_list.clear();
  impl_->current_event = &event;

  if (Lark::WidgetManager* manager = impl_->widget_manager) {
    for (Control* root : child_controls(*manager)) impl_->collect(*root, event);
  }
  event.set_handled(nullptr);
  while (!impl_->dispatch_list.empty()) {
    const WatchedControl entry = impl_->dispatch_list.front();
    impl_->dispatch_list.pop_front();
    if (!entry.vitality.alive()) continue;
    if (entry.control->deliver_event(event) && event.handled() == nullptr) event.set_handled(entry.control);
  }
}

Lark::WidgetManager* ScreenSystem::widget_manager() const { return impl_->widget_manager; }

int ScreenSystem::creation_value() const { return impl_->creation_value; }

Input& ScreenSystem::input() const { return impl_->input_processor->input(); }

const boost::shared_ptr<LarkInputProcessor>& ScreenSystem::input_processor() const { return impl_->input_processor; }

void ScreenSystem::set_change_effect(std::shared_ptr<ChangeScreenEffect> effect) {
  impl_->change_effect = std::move(effect);
}

const std::shared_ptr<ChangeScreenEffect>& ScreenSystem::change_effect() const { return impl_->change_effect; }

int ScreenSystem::cursor() const {
  const Lark::LarkAppBase* app = impl_->application();
  return app ? app->GetCursor() : 0;
}

void ScreenSystem::set_cursor(int number) {
  Lark::LarkAppBase* app = impl_->application();
  if (app && app->GetCursor() != number) app->SetCursor(number);
}

void ScreenSystem::set_wait_cursor(bool done) {
  if (done) {
    set_cursor(impl_->saved_cursor);
    return;
  }
  impl_->saved_cursor = cursor();
  set_cursor(wait_cursor);
}

void ScreenSystem::enable_custom_cursors(bool enable) {
  if (Lark::LarkAppBase* app = impl_->application()) app->EnableCustomCursors(enable);
}

bool ScreenSystem::custom_cursors_enabled() const {
  const Lark::LarkAppBase* app = impl_->application();
  return app && app->mCustomCursorsEnabled;
}

bool ScreenSystem::is_windowed() const {
  const Lark::LarkAppBase* app = impl_->application();
  return app && app->mWindowed;
}

void ScreenSystem::set_screen_mode(bool windowed, bool accelerated) {
  Lark::LarkAppBase* app = impl_->application();
  if (!app || (windowed == app->mWindowed && accelerated == is_3d_accelerated())) return;
  app->SwitchScreenMode(windowed, accelerated, false);
}

float ScreenSystem::frame_seconds() const {
  const auto* app = dynamic_cast<const App*>(impl_->application());
  return app ? static_cast<float>(app->frame_time()) / 1000.0f : 0.0f;
}

void ScreenSystem::show_tooltip(const std::shared_ptr<Tooltip>& tooltip) {
  // The caller's is the only hold: the tooltip was made for this showing
  // and would take its popup with it when the caller lets it go. One that
  // its control keeps stays weakly held, so that it hides when it goes.
  std::shared_ptr<Tooltip> made = tooltip.use_count() == 1 || tooltip == impl_->made_tooltip ? tooltip : nullptr;
  if (tooltip != impl_->shown_tooltip.lock()) impl_->tooltip_owner.reset();
  impl_->shown_tooltip = tooltip;
  if (impl_->widget_manager) {
    impl_->widget_manager->RemovePopup();
    impl_->widget_manager->AddPopup(tooltip->widget());
  }
  // The one made before goes now that its popup has been replaced.
  impl_->made_tooltip.swap(made);
}

void ScreenSystem::show_tooltip_at(const std::shared_ptr<Tooltip>& tooltip, int x, int y) {
  show_tooltip(tooltip);
  place_tooltip(*tooltip, x, y);
}

void ScreenSystem::hide_tooltip() {
  if (const std::shared_ptr<Tooltip> shown = impl_->shown_tooltip.lock()) impl_->drop_tooltip(shown.get());
}

void ScreenSystem::update_tooltip(const math::Point2<int>& point) {
  const std::shared_ptr<Tooltip> shown = impl_->shown_tooltip.lock();
  if (shown && !shown->hit_test(point)) impl_->drop_tooltip(shown.get());
}

std::shared_ptr<Tooltip> ScreenSystem::shown_tooltip() const { return impl_->shown_tooltip.lock(); }

void ScreenSystem::on_mouse_move(int x, int y) {
  update_tooltip({x, y});
  // A refused request only costs the next hover.
  static_cast<void>(track_mouse_hover());
}

void ScreenSystem::on_mouse_hover(int x, int y) {
  if (input_locked()) return;
  Lark::WidgetManager* manager = impl_->widget_manager;
  std::shared_ptr<Tooltip> shown = impl_->shown_tooltip.lock();
  // The framework drops a popup when the user clicks outside it.
  if (shown && manager && manager->mPopupWidget == nullptr) {
    impl_->forget_tooltip();
    shown.reset();
  }
  FoundTooltip found;
  if (shown && shown->hit_test({x, y})) {
    // A tooltip stands over the pointer, so the pointer on it may well have
    // moved onto a neighbour of its control: that neighbour's tooltip takes
    // its place. One shown by hand, or over its own control, stays.
    if (!impl_->tooltip_owner) return;
    if (manager) found = tooltip_under(*manager, x, y, impl_->live_tooltip_owner());
    if (!found.tooltip) return;
  } else if (manager) {
    found = tooltip_under(*manager, x, y, nullptr);
  }
  if (found.tooltip) {
    show_tooltip_at(found.tooltip, x, y);
    impl_->tooltip_owner.emplace(WatchedControl{VitalityObserver(*found.owner), found.owner});
    return;
  }
  impl_->drop_tooltip(shown.get());
}

bool ScreenSystem::track_mouse_hover() {
  const Lark::LarkAppBase* app = impl_->application();
  if (!app || !app->mHWnd) return false;
  platform::TRACKMOUSEEVENT request;
  request.dwFlags = platform::TME_HOVER;
  request.hwndTrack = app->mHWnd;
  const int hover_ms = app_options::mouse_hover_time();
  request.dwHoverTime = hover_ms < 0 ? platform::HOVER_DEFAULT : static_cast<platform::DWORD>(hover_ms);
  return platform::TrackMouseEvent(&request) != 0;
}

void ScreenSystem::window_message(platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam) {
  if (impl_ && idle() && message == platform::WM_NCMOUSEMOVE && impl_->widget_manager) {
    int x = platform::GET_X_LPARAM(lparam);
    int y = platform::GET_Y_LPARAM(lparam);
    impl_->widget_manager->RemapMouse(x, y);
    update_tooltip({x, y});
  }
  on_window_message(message, wparam, lparam);
}

void ScreenSystem::layout_screens() {
  const Stack screens = stack();
  for (const auto& screen : screens) {
    if (auto* basic = dynamic_cast<BasicScreen*>(screen.get())) basic->layout();
  }
}

void ScreenSystem::on_changes_applied() {
  if (impl_->change_effect) impl_->change_effect->on_changes_applied();
}

void ScreenSystem::on_screen_shown(const std::shared_ptr<screens::Screen>& screen) {
  auto* basic = dynamic_cast<BasicScreen*>(screen.get());
  if (!basic) return;
  Lark::Widget* root = basic->control().widget();
  basic->on_before_widget_added();
  if (Lark::WidgetManager* manager = impl_->widget_manager) {
    // Shown again while still attached: it comes to the front.
    if (manager->HasWidget(root)) {
      manager->BringToFront(root);
    } else {
      manager->AddWidget(root);
    }
  }
  basic->on_widget_added();
}

void ScreenSystem::on_modal_shown(const std::shared_ptr<screens::Screen>& screen) { on_screen_shown(screen); }

void ScreenSystem::on_screen_closed() {
  const std::shared_ptr<screens::Screen> closing = top();
  auto* basic = dynamic_cast<BasicScreen*>(closing.get());
  if (!basic) return;
  Lark::Widget* root = basic->control().widget();
  // A tooltip of the screen's controls would stay over whatever comes next
  // until the mouse moved; one whose control has gone is dropped too.
  if (impl_->tooltip_owner) {
    const Control* owner = impl_->live_tooltip_owner();
    if (owner == nullptr || within(*owner, basic->control())) hide_tooltip();
  }
  if (impl_->change_effect) impl_->change_effect->on_screen_closed(*basic);
  if (impl_->widget_manager) impl_->widget_manager->RemoveWidget(root);
  basic->on_widget_removed();
}

void ScreenSystem::on_calculated() {
  if (impl_->change_effect) impl_->change_effect->update(frame_seconds());
}

bool ScreenSystem::can_change() { return !impl_->change_effect || impl_->change_effect->can_change(); }

std::shared_ptr<Tooltip> find_tooltip(Control& control, const math::Point2<int>& point) {
  return tooltip_under(control, point, nullptr).tooltip;
}

std::shared_ptr<Tooltip> find_tooltip_at(Lark::WidgetManager& manager, int x, int y) {
  return tooltip_under(manager, x, y, nullptr).tooltip;
}

void place_tooltip(Tooltip& tooltip, int x, int y, int width) {
  const math::Dimensions2<int> size = tooltip.dimensions();
  int px = x + size.width / -2;
  if (px < 0) px = 0;
  if (px + size.width > width) px = width - size.width;
  int py = y - size.height + 2;
  if (py < 0) py = 0;
  const math::Point2<int> offset = tooltip.offset();
  tooltip.set_position({px - offset.x, py - offset.y});
}

void place_tooltip(Tooltip& tooltip, int x, int y) {
  const Lark::WidgetManager* manager = tooltip.widget()->mWidgetManager;
  const Lark::LarkAppBase* app = manager ? manager->mApp : nullptr;
  place_tooltip(tooltip, x, y, app ? app->mWidth : screen_size().width);
}

bool key_was_down(std::uint32_t value) { return (value & (1u << 30)) != 0; }

}  // namespace nurax::lark
