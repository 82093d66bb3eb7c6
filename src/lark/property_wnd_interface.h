// The two sides of the developer property window: the window's interface
// that the program drives, and the callback through which the window reads
// and changes the program's property nodes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nurax::properties {
class Properties;
class Property;
class PropertyHolder;
class PropertyDescription;
class PropertyView;
class PropertyHook;
}  // namespace nurax::properties

namespace nurax::lark {
class LarkPropertyManager;
}  // namespace nurax::lark

namespace nurax::prop_wnd {

using NodeList = std::vector<properties::Properties*>;
using StringList = std::vector<std::string>;

// What the program offers the window.
class PropertyWndCallback {
 public:
  virtual ~PropertyWndCallback() = default;

  virtual std::int32_t node_count() = 0;
  // Raises std::out_of_range for an index outside [0, node_count).
  virtual properties::Properties* node(std::int32_t index) = 0;
  // Whether a live holder is bound to the node.
  virtual bool has_holders(const properties::Properties* node) = 0;
  virtual bool save_window_pos() = 0;
  virtual bool is_wide_window() = 0;
  virtual properties::PropertyDescription* property_description(const std::string& path, const std::string& name) = 0;
  virtual properties::PropertyView* property_view(const std::string& path, const std::string& name) = 0;
  virtual std::int32_t property_view_count() = 0;
  virtual properties::PropertyHook* property_hook(const std::string& name) = 0;
  virtual properties::PropertyHook* property_hook(const std::string& path, const std::string& name) = 0;
  virtual void set_value(properties::Property& property, const std::string& text) = 0;
  // Copies the node of the source path and every node below it to the
  // destination path.
  virtual void copy_properties(const std::string& source, const std::string& destination) = 0;
  virtual void remove_properties(const std::string& path) = 0;
  virtual const StringList& hook_a(std::int32_t value) = 0;
  virtual void hook_b(std::int32_t first, std::int32_t second) = 0;
  virtual const StringList& hook_c(std::int32_t first, std::int32_t second) = 0;
  virtual void hook_d(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth) = 0;
  virtual void save_all() = 0;
  // Takes the node list and the holder counts anew from every manager.
  virtual void refresh() = 0;
};

// What the window offers the program.
class PropertyWndInterface {
 public:
  virtual ~PropertyWndInterface() = default;

  // Null detaches the callback.
  virtual void set_callback(PropertyWndCallback* callback) = 0;
  // Screen coordinates.
  virtual void show_at(const NodeList& nodes, std::int32_t x, std::int32_t y) = 0;
  // The nodes selected in the window, in its order; null when it has none.
  virtual const NodeList* selection() = 0;
  virtual void select(const NodeList& nodes) = 0;
  virtual void add_to_selection(const NodeList& nodes) = 0;
  virtual void clear_selection() = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  // What the managers tell their listeners.
  virtual void on_property_changed(properties::Property& property) = 0;
  virtual void on_properties_added(properties::Properties& node) = 0;
  virtual void on_properties_removed(properties::Properties& node) = 0;
  virtual void on_holder_added(properties::PropertyHolder& holder) = 0;
  virtual void on_holder_removed(properties::PropertyHolder& holder) = 0;
  virtual void add_manager(lark::LarkPropertyManager& manager) = 0;
  virtual void remove_manager(lark::LarkPropertyManager& manager) = 0;
};

// The window library's one export: the window's interface, or null.
using InterfaceFunction = PropertyWndInterface* (*)();

}  // namespace nurax::prop_wnd
