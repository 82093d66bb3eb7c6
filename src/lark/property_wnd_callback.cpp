/*
 * Gives the property window a flat list of the registered managers' nodes, with a count of bound
 * holders for each, and carries out its edits. refresh builds both from scratch and subscribes to
 * each manager; the notification methods then keep them current and forward events when a window
 * is set. Nodes and managers are held as plain pointers, so a manager must pass through
 * forget_manager while it is still alive. The numbered hooks pass to the functions bound by
 * set_hooks and do nothing while those are empty.
 */
#include "lark/property_wnd_callback.h"

#include <algorithm>
#include <stdexcept>

#include "config/properties.h"
#include "config/property.h"
#include "config/property_holder.h"
#include "config/property_views.h"
#include "framework/app/lark_app_base.h"
#include "lark/app_options.h"
#include "lark/property_manager_selecter.h"

namespace nurax::lark {

namespace {

// The path itself, or a path below it.
bool within(const std::string& path, const std::string& prefix) {
  // For the prefix a/b this accepts a/b and a/b/c but not a/bc. The index is in range because a
  // path that starts with the prefix and differs in length is longer.
  return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

const std::vector<PropertyManagerSelecter::ManagerPtr>& registered_managers() {
  // A static empty list gives the returned reference something lasting to name when no selecter is
  // installed.
  static const std::vector<PropertyManagerSelecter::ManagerPtr> none;
  const PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
  return selecter ? selecter->managers() : none;
}

}  // namespace

PropertyWndCallback::~PropertyWndCallback() {
  // A bridge that never listened may go after the registry, at exit.
  if (listened_.empty()) return;
  // Only the registered managers are known to be alive.
  for (const auto& manager : registered_managers()) {
    if (listened_.contains(manager.get())) manager->remove_listener(this);
  }
}

void PropertyWndCallback::set_hooks(HookA a, HookB b, HookC c, HookD d) {
  hook_a_ = std::move(a);
  hook_b_ = std::move(b);
  hook_c_ = std::move(c);
  hook_d_ = std::move(d);
}

std::int32_t PropertyWndCallback::node_count() { return static_cast<std::int32_t>(nodes_.size()); }

properties::Properties* PropertyWndCallback::node(std::int32_t index) {
  // A negative index would turn into a huge unsigned one, so it is refused here; at() raises the
  // same error for one past the end.
  if (index < 0) throw std::out_of_range("property window node index");
  return nodes_.at(static_cast<std::size_t>(index));
}

bool PropertyWndCallback::has_holders(const properties::Properties* node) { return holder_counts_.contains(node); }

bool PropertyWndCallback::save_window_pos() { return app_options::save_window_pos(); }

bool PropertyWndCallback::is_wide_window() {
  // With no current hooks object, or one of another type, the cast gives null and the answer is
  // false.
  const auto* app = dynamic_cast<const Lark::LarkAppBase*>(Lark::AppHooks::Current());
  return app != nullptr && app->IsWideWindow();
}

properties::PropertyDescription* PropertyWndCallback::property_description(const std::string& path,
                                                                           const std::string& name) {
  return properties::find_property_description(path, name);
}

properties::PropertyView* PropertyWndCallback::property_view(const std::string& path, const std::string& name) {
  return properties::find_property_view(path, name);
}

properties::PropertyHook* PropertyWndCallback::property_hook(const std::string& name) {
  return properties::find_property_hook(name);
}

properties::PropertyHook* PropertyWndCallback::property_hook(const std::string& path, const std::string& name) {
  return properties::find_property_hook(path, name);
}

void PropertyWndCallback::set_value(properties::Property& property, const std::string& text) {
  property.set_value(text);
}

void PropertyWndCallback::copy_properties(const std::string& source, const std::string& destination) {
  properties::PropertyManager* common = common_property_manager();
  properties::PropertyManager* destination_manager = nullptr;
  prop_wnd::NodeList collected;
  for (properties::Properties* node : nodes_) {
    if (within(node->path(), source)) collected.push_back(node);
    if (destination_manager == nullptr && node->path().starts_with(destination) && node->manager() != common) {
      destination_manager = node->manager();
    }
  }
  // The copies add nodes to nodes_, hence the list collected first.
  for (properties::Properties* node : collected) {
    properties::PropertyManager* own = node->manager();
    if (own == nullptr) continue;  // removed since it was listed
    properties::PropertyManager* target = own == common ? common : destination_manager ? destination_manager : own;
    // With source a/b and destination x, the node a/b/c has the remainder /c and is copied to x/c;
    // the source node itself leaves an empty remainder and lands on x.
    properties::PropertyHolder copy(target, destination + node->path().substr(source.size()));
    // Copying a path onto itself in the same manager binds the source node, which would otherwise
    // be written to while its own properties are walked.
    if (copy.node() == node) continue;
    // An existing property takes the text; a missing one is made with it.
    for (const properties::Property* property : node->properties()) {
      copy.property(property->name(), property->value())->set_value(property->value());
    }
  }
}

void PropertyWndCallback::remove_properties(const std::string& path) {
  std::erase_if(nodes_, [&](const properties::Properties* node) { return node->path() == path; });
  for (const auto& manager : registered_managers()) {
    // Paths are copied out first, so that removing nodes cannot disturb the walk over the
    // manager's map.
    std::vector<std::string> doomed;
    for (const auto& [node_path, node] : manager->nodes()) {
      if (within(node_path, path)) doomed.push_back(node_path);
    }
    for (const std::string& doomed_path : doomed) manager->remove_properties(doomed_path);
  }
}

const prop_wnd::StringList& PropertyWndCallback::hook_a(std::int32_t value) {
  // The returned reference names a member that the next call clears, so a caller keeps the strings
  // only by copying them.
  list_a_.clear();
  if (hook_a_) hook_a_(value, list_a_);
  return list_a_;
}

void PropertyWndCallback::hook_b(std::int32_t first, std::int32_t second) {
  if (hook_b_) hook_b_(first, second);
}

const prop_wnd::StringList& PropertyWndCallback::hook_c(std::int32_t first, std::int32_t second) {
  list_c_.clear();
  if (hook_c_) hook_c_(first, second, list_c_);
  return list_c_;
}

void PropertyWndCallback::hook_d(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth) {
  if (hook_d_) hook_d_(first, second, third, fourth);
}

void PropertyWndCallback::save_all() {
  // A failed save was reported by the manager.
  for (const auto& manager : registered_managers()) static_cast<void>(manager->save());
}

void PropertyWndCallback::refresh() {
  nodes_.clear();
  holder_counts_.clear();
  for (const auto& manager : registered_managers()) {
    for (const auto& [path, node] : manager->nodes()) nodes_.push_back(node.get());
    for (const properties::PropertyHolder* holder : manager->holders()) {
      if (holder->node() != nullptr) ++holder_counts_[holder->node()];
    }
    manager->add_listener(this);
    listened_.insert(manager.get());
  }
}

void PropertyWndCallback::on_properties_added(properties::Properties& node) {
  // The list is brought up to date before the window hears of the node, so a window that reads it
  // back at once finds the node there.
  nodes_.push_back(&node);
  if (window_) window_->on_properties_added(node);
}

void PropertyWndCallback::on_properties_removed(properties::Properties& node) {
  std::erase(nodes_, &node);
  // The node's holders are let go of with it; a later node at the same
  // address must not inherit its count.
  holder_counts_.erase(&node);
  if (window_) window_->on_properties_removed(node);
}

void PropertyWndCallback::on_property_changed(properties::Property& property) {
  if (window_) window_->on_property_changed(property);
}

void PropertyWndCallback::on_holder_added(properties::PropertyHolder& holder) {
  if (holder.node() != nullptr) ++holder_counts_[holder.node()];
  if (window_) window_->on_holder_added(holder);
}

void PropertyWndCallback::on_holder_removed(properties::PropertyHolder& holder) {
  const auto counted = holder_counts_.find(holder.node());
  // Holders of nodes without a count, unbound ones among them, end here and are not forwarded.
  if (counted == holder_counts_.end()) return;
  // has_holders tests only for presence, so an entry must go at zero: a count of 2 drops to 1 and
  // stays, a count of 1 is erased.
  if (--counted->second <= 0) holder_counts_.erase(counted);
  if (window_) window_->on_holder_removed(holder);
}

void PropertyWndCallback::forget_manager(properties::PropertyManager& manager) {
  if (listened_.erase(&manager) != 0) manager.remove_listener(this);
  // Needs the manager's nodes still in place, since they tell which pointers to drop.
  for (const auto& [path, node] : manager.nodes()) {
    std::erase(nodes_, node.get());
    holder_counts_.erase(node.get());
  }
}

}  // namespace nurax::lark
