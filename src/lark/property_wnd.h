// The program's side of the developer property window, a separate library
// ("property_wnd") loaded on demand. That library does not exist on this
// platform, so no window interface is ever attached and handing managers
// over does nothing.
#pragma once

namespace nurax::lark {

class LarkPropertyManager;

class PropertyWnd {
 public:
  // Created on the first call.
  static PropertyWnd& instance();

  PropertyWnd(const PropertyWnd&) = delete;
  PropertyWnd& operator=(const PropertyWnd&) = delete;

  // Whether a window interface is attached.
  bool is_available() const { return false; }
  // Hand a registered manager to the window, or take it away; nothing while
  // no window is attached (a window attached later takes every registered
  // manager at once).
  void add_manager(LarkPropertyManager& manager);
  void remove_manager(LarkPropertyManager& manager);

  // Whether the window is shown; opening does nothing while no window is
  // attached, so here it never is.
  bool is_open() const { return open_; }
  void open();
  void close();

 private:
  PropertyWnd() = default;

  bool open_ = false;
};

}  // namespace nurax::lark
