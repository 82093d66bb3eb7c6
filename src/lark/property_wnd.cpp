/*
 * Connects the program to an optional developer property window through one bridge created on
 * demand. attach asks the given function for the window, gives it the callback and binds the hook
 * tables; the operations on the window then fetch it through window() and do nothing when that
 * yields null. Adding or removing a manager uses the pointer stored in the callback instead, which
 * skips the load attempt. unload undoes an attachment and also runs from the destructor and at the
 * start of each attach.
 */
#include "lark/property_wnd.h"

#include "config/properties.h"
#include "foundation/log/log.h"
#include "lark/property_manager_selecter.h"
#include "lark/property_wnd_callback.h"

namespace nurax::lark {

// Being the callback itself, this object is what the window points to; it also holds the bridge's
// state, so it must outlive the attachment.
struct PropertyWnd::Impl : PropertyWndCallback {
  prop_wnd::InterfaceFunction interface_function = nullptr;
  bool open = false;
  bool load_attempted = false;
  PropertyWndHookTable1 table_1;
  PropertyWndHookTable2 table_2;
};

namespace {

std::unique_ptr<PropertyWnd>& bridge() {
  static std::unique_ptr<PropertyWnd> held;
  return held;
}

// The node, then its twin in the other standard manager.
prop_wnd::NodeList with_twin(properties::Properties* node) {
  prop_wnd::NodeList nodes{node};
  properties::PropertyManager* common = common_property_manager();
  // A node of the common manager looks for its twin in the language manager; a node of any other
  // manager looks in the common one. The node itself stays first, and a missing manager or path
  // leaves it alone in the list.
  properties::PropertyManager* other = node->manager() == common ? lang_property_manager() : common;
  if (other != nullptr && other != node->manager()) {
    if (properties::Properties* twin = other->find_properties(node->path())) nodes.push_back(twin);
  }
  return nodes;
}

}  // namespace

PropertyWnd& PropertyWnd::instance() {
  std::unique_ptr<PropertyWnd>& held = bridge();
  if (!held) held.reset(new PropertyWnd);
  return *held;
}

void PropertyWnd::destroy_instance() { bridge().reset(); }

PropertyWnd::PropertyWnd() : impl_(std::make_unique<Impl>()) {}

// Detaches while impl_ is still alive, because an attached window was given a pointer into it.
PropertyWnd::~PropertyWnd() { unload(); }

void PropertyWnd::load_library() {
  if (impl_->load_attempted) return;
  impl_->load_attempted = true;
  // Nothing is loaded from a search path: the window's library does not
  // exist on this platform.
  default_log.message() << "property_wnd is not available: the property window is off";
}

void PropertyWnd::attach(prop_wnd::InterfaceFunction interface_function) {
  unload();
  impl_->load_attempted = true;
  impl_->interface_function = interface_function;
  prop_wnd::PropertyWndInterface* attached = interface_function ? interface_function() : nullptr;
  if (attached != nullptr) attached->set_callback(impl_.get());
  impl_->set_window(attached);
  // The hooks are stored inside the same Impl they refer to, whose heap address does not change,
  // so the captured reference stays valid as long as they do.
  Impl& impl = *impl_;
  impl_->set_hooks([&impl](std::int32_t value, prop_wnd::StringList& list) { impl.table_1.run_first(value, list); },
                   [&impl](std::int32_t first, std::int32_t second) { impl.table_1.run_second(first, second); },
                   [&impl](std::int32_t first, std::int32_t second, prop_wnd::StringList& list) {
                     impl.table_2.run_first(first, second, list);
                   },
                   [&impl](std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth) {
                     impl.table_2.run_second(first, second, third, fourth);
                   });
}

void PropertyWnd::unload() {
  if (impl_->interface_function == nullptr) return;
  // Clearing the pointer first stops notifications to the window; the function is then asked again
  // for the interface that has to drop the callback.
  impl_->set_window(nullptr);
  if (prop_wnd::PropertyWndInterface* attached = impl_->interface_function()) attached->set_callback(nullptr);
  impl_->interface_function = nullptr;
  impl_->open = false;
}

prop_wnd::PropertyWndInterface* PropertyWnd::window() {
  load_library();
  return impl_->interface_function ? impl_->interface_function() : nullptr;
}

bool PropertyWnd::is_available() { return window() != nullptr; }

// Follows open, close and unload here; the window is not asked.
bool PropertyWnd::is_open() const { return impl_->open; }

void PropertyWnd::open() {
  prop_wnd::PropertyWndInterface* shown = window();
  if (shown == nullptr) return;
  impl_->open = true;
  // Rebuilds the node list and starts listening before the window shows, so it opens on the
  // current nodes.
  impl_->refresh();
  shown->open();
}

void PropertyWnd::close() {
  prop_wnd::PropertyWndInterface* shown = window();
  if (shown == nullptr) return;
  impl_->open = false;
  shown->close();
}

bool PropertyWnd::selection(prop_wnd::NodeList& nodes) {
  prop_wnd::PropertyWndInterface* shown = window();
  const prop_wnd::NodeList* selected = shown ? shown->selection() : nullptr;
  if (selected == nullptr || selected->empty()) return false;
  nodes.insert(nodes.end(), selected->begin(), selected->end());
  return true;
}

void PropertyWnd::show_at(properties::Properties* node, std::int32_t x, std::int32_t y) {
  prop_wnd::PropertyWndInterface* shown = window();
  if (shown != nullptr && node != nullptr) shown->show_at(with_twin(node), x, y);
}

void PropertyWnd::select(properties::Properties* node) {
  prop_wnd::PropertyWndInterface* shown = window();
  if (shown != nullptr && node != nullptr) shown->select(with_twin(node));
}

void PropertyWnd::add_to_selection(properties::Properties* node) {
  prop_wnd::PropertyWndInterface* shown = window();
  if (shown != nullptr && node != nullptr) shown->add_to_selection(with_twin(node));
}

void PropertyWnd::clear_selection() {
  if (prop_wnd::PropertyWndInterface* shown = window()) shown->clear_selection();
}

void PropertyWnd::add_manager(LarkPropertyManager& manager) {
  if (prop_wnd::PropertyWndInterface* attached = impl_->window()) attached->add_manager(manager);
}

void PropertyWnd::remove_manager(LarkPropertyManager& manager) {
  // The manager may be destroyed next: nothing of it may stay listed.
  impl_->forget_manager(manager);
  if (prop_wnd::PropertyWndInterface* attached = impl_->window()) attached->remove_manager(manager);
}

PropertyWndCallback& PropertyWnd::callback() { return *impl_; }

PropertyWndHookTable1& PropertyWnd::hook_table_1() { return impl_->table_1; }

PropertyWndHookTable2& PropertyWnd::hook_table_2() { return impl_->table_2; }

}  // namespace nurax::lark
