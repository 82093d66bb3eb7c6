// The program's side of the developer property window, a separate library
// ("property_wnd") in the original setting. No library is ever loaded on
// this platform: the bridge reports it missing once, and every operation
// does nothing until a window interface is attached by hand (attach).
#pragma once

#include <cstdint>
#include <memory>

#include "lark/property_wnd_hooks.h"
#include "lark/property_wnd_interface.h"

namespace nurax::lark {

class LarkPropertyManager;
class PropertyWndCallback;

class PropertyWnd {
 public:
  // Created on the first call.
  static PropertyWnd& instance();
  // Detaches the window and destroys the bridge (the application's
  // destructor); a later instance() makes a fresh one.
  static void destroy_instance();

  ~PropertyWnd();
  PropertyWnd(const PropertyWnd&) = delete;
  PropertyWnd& operator=(const PropertyWnd&) = delete;

  // The library is tried once per run; here that attempt only reports it
  // missing.
  void load_library();
  // What loading does with the library's export: asks the function for the
  // window, attaches the callback to it and binds the hooks. Counts as the
  // run's load attempt.
  void attach(prop_wnd::InterfaceFunction interface_function);

  // Whether a window interface is attached.
  bool is_available();
  bool is_open() const;
  void open();
  void close();
  // Appends the window's selected nodes; false when there is no window or
  // nothing is selected.
  bool selection(prop_wnd::NodeList& nodes);
  // Each sends the node followed by its twin of the same path in the other
  // standard manager (common and language), when there is one. A null node
  // sends nothing.
  void show_at(properties::Properties* node, std::int32_t x, std::int32_t y);
  void select(properties::Properties* node);
  void add_to_selection(properties::Properties* node);
  void clear_selection();
  // Hand a registered manager to the window, or take it away; neither loads
  // the library (managers registered before it reach the window through
  // the callback's refresh).
  void add_manager(LarkPropertyManager& manager);
  void remove_manager(LarkPropertyManager& manager);

  PropertyWndCallback& callback();
  PropertyWndHookTable1& hook_table_1();
  PropertyWndHookTable2& hook_table_2();

 private:
  struct Impl;

  PropertyWnd();
  // The window when the library gave one, else null (after load_library).
  prop_wnd::PropertyWndInterface* window();
  void unload();

  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::lark
