// The program's side of the property window's callback: the list of every
// property node, the count of live holders per node, copying and removing
// node trees, and the managers' notifications forwarded to the window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "config/property_manager_events.h"
#include "lark/property_wnd_interface.h"

namespace nurax::properties {
class PropertyManager;
}  // namespace nurax::properties

namespace nurax::lark {

class PropertyWndCallback : public prop_wnd::PropertyWndCallback, public properties::PropertyManagerEvents {
 public:
  using HookA = std::function<void(std::int32_t, prop_wnd::StringList&)>;
  using HookB = std::function<void(std::int32_t, std::int32_t)>;
  using HookC = std::function<void(std::int32_t, std::int32_t, prop_wnd::StringList&)>;
  using HookD = std::function<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t)>;

  PropertyWndCallback() = default;
  // Stops listening to the managers registered now.
  ~PropertyWndCallback() override;
  PropertyWndCallback(const PropertyWndCallback&) = delete;
  PropertyWndCallback& operator=(const PropertyWndCallback&) = delete;

  // Notifications are forwarded only while a window is attached.
  void set_window(prop_wnd::PropertyWndInterface* window) { window_ = window; }
  prop_wnd::PropertyWndInterface* window() const { return window_; }

  void set_hooks(HookA a, HookB b, HookC c, HookD d);

  const prop_wnd::NodeList& nodes() const { return nodes_; }

  std::int32_t node_count() override;
  properties::Properties* node(std::int32_t index) override;
  bool has_holders(const properties::Properties* node) override;
  bool save_window_pos() override;
  bool is_wide_window() override;
  properties::PropertyDescription* property_description(const std::string& path, const std::string& name) override;
  properties::PropertyView* property_view(const std::string& path, const std::string& name) override;
  std::int32_t property_view_count() override { return 0; }
  properties::PropertyHook* property_hook(const std::string& name) override;
  properties::PropertyHook* property_hook(const std::string& path, const std::string& name) override;
  void set_value(properties::Property& property, const std::string& text) override;
  // A node goes to the common manager when it comes from there; otherwise
  // to the manager of the first node under the destination that is not
  // the common one, or, without such a node, back to its own manager.
  void copy_properties(const std::string& source, const std::string& destination) override;
  // The node of the path and every node below it, in every manager.
  void remove_properties(const std::string& path) override;
  const prop_wnd::StringList& hook_a(std::int32_t value) override;
  void hook_b(std::int32_t first, std::int32_t second) override;
  const prop_wnd::StringList& hook_c(std::int32_t first, std::int32_t second) override;
  void hook_d(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth) override;
  void save_all() override;
  void refresh() override;

  void on_properties_added(properties::Properties& node) override;
  void on_properties_removed(properties::Properties& node) override;
  void on_property_changed(properties::Property& property) override;
  void on_holder_added(properties::PropertyHolder& holder) override;
  void on_holder_removed(properties::PropertyHolder& holder) override;

  // Forgets a manager that leaves the registry: its nodes, their counts and
  // the listener it had in this callback.
  void forget_manager(properties::PropertyManager& manager);

 private:
  prop_wnd::PropertyWndInterface* window_ = nullptr;
  prop_wnd::NodeList nodes_;
  std::map<const properties::Properties*, std::int32_t> holder_counts_;
  HookA hook_a_;
  HookB hook_b_;
  HookC hook_c_;
  HookD hook_d_;
  prop_wnd::StringList list_a_;
  prop_wnd::StringList list_c_;
  // The managers this callback listens to.
  std::set<properties::PropertyManager*> listened_;
};

}  // namespace nurax::lark
