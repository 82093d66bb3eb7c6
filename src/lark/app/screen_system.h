// nurax::lark::ScreenSystem, the screen stack bound to the framework's
// widget manager: shown adapter screens' root widgets become root widgets,
// input events go to the controls front to back, tooltips show on hover,
// an optional change-screen effect is driven, and the running
// application's cursor and screen mode are at hand.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>

#include "foundation/point2.h"
#include "lark/gui/screens/screen_system.h"
#include "platform/win_types.h"

namespace Lark {
class WidgetManager;
}

namespace nurax::lark {

class ChangeScreenEffect;
class Control;
class Input;
class LarkInputProcessor;
class Tooltip;

namespace events {
class Event;
}

class ScreenSystem : public screens::ScreenSystem {
 public:
  // Cursor number shown by set_wait_cursor.
  static constexpr int wait_cursor = 11;

  // Creates the input processor and installs it in the widget manager, which
  // must outlive this system.
  explicit ScreenSystem(Lark::WidgetManager* widget_manager, int creation_value = 0);
  // Takes the processor out of the widget manager when it is still there.
  ~ScreenSystem() override;

  // Offers the event to the enabled and visible controls, front-most root
  // first and children before parents; dropped while commands are queued.
  void dispatch_event(const events::Event& event);

  Lark::WidgetManager* widget_manager() const;
  // Kept for the creator; unused here.
  int creation_value() const;
  // The processor's input state.
  Input& input() const;
  const boost::shared_ptr<LarkInputProcessor>& input_processor() const;

  void set_change_effect(std::shared_ptr<ChangeScreenEffect> effect);
  const std::shared_ptr<ChangeScreenEffect>& change_effect() const;

  // The application's cursor number.
  int cursor() const;
  void set_cursor(int number);
  // false: keeps the current cursor and shows the wait cursor; true: puts
  // the kept one back.
  void set_wait_cursor(bool done);
  void enable_custom_cursors(bool enable);
  bool custom_cursors_enabled() const;
  bool is_windowed() const;
  // Switches only when either differs from the current mode.
  void set_screen_mode(bool windowed, bool accelerated);
  bool is_3d_accelerated() const { return true; }
  bool can_use_3d_acceleration() const { return true; }
  // The application's update length in seconds.
  float frame_seconds() const;

  // The tooltip becomes the widget manager's popup.
  void show_tooltip(const std::shared_ptr<Tooltip>& tooltip);
  void show_tooltip_at(const std::shared_ptr<Tooltip>& tooltip, int x, int y);
  void hide_tooltip();
  // Hides the shown tooltip when the point is off it.
  void update_tooltip(const math::Point2<int>& point);
  // The shown tooltip, empty when none or destroyed.
  std::shared_ptr<Tooltip> shown_tooltip() const;

  // From the input processor.
  void on_mouse_move(int x, int y);
  // Shows the tooltip of the control under the pointer. The shown one stays
  // while the pointer is on it, unless another control's tooltip is found
  // there (the tooltip covers the pointer and its control's neighbours).
  void on_mouse_hover(int x, int y);
  // Asks the window for the next hover notification.
  bool track_mouse_hover();

  // Every message of the main window's procedure.
  void window_message(platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam);
  // Lays out every adapter screen of the stack, bottom first.
  virtual void layout_screens();

 protected:
  void on_changes_applied() override;
  void on_screen_shown(const std::shared_ptr<screens::Screen>& screen) override;
  void on_modal_shown(const std::shared_ptr<screens::Screen>& screen) override;
  // Detaches the closing screen; a tooltip of its controls goes with it.
  void on_screen_closed() override;
  void on_calculated() override;
  bool can_change() override;
  // After window_message's own work, for every message.
  virtual void on_window_message(platform::UINT, platform::WPARAM, platform::LPARAM) {}

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The tooltip of the front-most control under the point within the
// control's subtree, children first; empty when none.
std::shared_ptr<Tooltip> find_tooltip(Control& control, const math::Point2<int>& point);
// The same over the widget manager's root widgets, front-most first; nothing
// below the front-most screen's root control.
std::shared_ptr<Tooltip> find_tooltip_at(Lark::WidgetManager& manager, int x, int y);
// Centres the tooltip over the point with its bottom edge 2 pixels below,
// kept inside [0, width) horizontally and below 0 vertically, less its
// offset point.
void place_tooltip(Tooltip& tooltip, int x, int y, int width);
// The same within the width of the application that shows the tooltip (the
// adapter's screen width when it is shown by none).
void place_tooltip(Tooltip& tooltip, int x, int y);
// Bit 30 of a key message's lparam: the key was down before (auto-repeat).
bool key_was_down(std::uint32_t value);

}  // namespace nurax::lark
