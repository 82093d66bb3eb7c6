/*
 * Keeps one file's property nodes in a map by path and passes each change on to listeners and
 * bound holders. Whatever alters the tree or a value sets modified_, which save tests to decide
 * whether to write at all; load resets it once the tree is filled. Node changes, load and the
 * writing step share one recursive lock, while listener sets are copied before each round of
 * calls.
 */
#include "config/property_manager.h"

#include "config/property_holder.h"
#include "config/property_manager_events.h"
#include "foundation/profile/profile.h"

namespace nurax::properties {

PropertyManager::~PropertyManager() {
  try {
    static_cast<void>(save());  // the base file operations write nothing
  } catch (...) {
    // Nothing may leave a destructor.
  }
}

void PropertyManager::load(const std::string& file_name) {
  ProfileScope scope("PropertyManager::load");
  std::lock_guard lock(lock_);
  file_name_ = file_name;
  nodes_.clear();
  // What filling the tree marked does not count, and a file that failed to
  // load must not be overwritten by a save of what little was read.
  struct ClearModified {
    // The object is declared after the lock and so destroyed before it: the flag is cleared while
    // the lock is still held, also when load_file throws.
    bool& modified;
    ~ClearModified() { modified = false; }
  } clear{modified_};
  load_file(file_name);
}

bool PropertyManager::save() {
  ProfileScope scope("PropertyManager::save");
  const bool modified = modified_;
  // Cleared before the write, so that a change arriving while save_file runs marks the tree again
  // and is left for the next save.
  modified_ = false;
  // A redirect wins even when its name is empty; the test below then returns true without writing.
  const std::string& target = save_to_ ? *save_to_ : file_name_;
  if (!modified || target.empty()) return true;
  std::lock_guard lock(lock_);
  bool written = false;
  try {
    written = save_file(target);
  } catch (...) {
    modified_ = true;
    throw;
  }
  if (!written) modified_ = true;
  return written;
}

void PropertyManager::load_file(const std::string&) {}

bool PropertyManager::save_file(const std::string&) { return true; }

Properties* PropertyManager::find_properties(const std::string& path) const {
  const auto it = nodes_.find(path);
  return it == nodes_.end() ? nullptr : it->second.get();
}

Properties* PropertyManager::create_properties(const std::string& path) {
  const PropertiesPtr node(new Properties(path));
  add_properties(node);
  // The raw pointer stays valid only as long as something, normally nodes_, still holds the node.
  return node.get();
}

void PropertyManager::add_properties(const PropertiesPtr& node) {
  std::lock_guard lock(lock_);
  // A node already in this manager is removed and added again, so listeners hear of both.
  if (node->manager_) node->manager_->remove_properties(node->path());
  nodes_[node->path()] = node;
  node->manager_ = this;
  modified_ = true;
  // Iterating over a copy lets a listener add or remove listeners from its callback.
  const auto listeners = listeners_;
  for (PropertyManagerEvents* listener : listeners) listener->on_properties_added(*node);
}

void PropertyManager::remove_properties(const std::string& path) {
  std::lock_guard lock(lock_);
  const auto it = nodes_.find(path);
  if (it == nodes_.end()) return;
  // This reference keeps the node alive through the callbacks and the erase.
  const PropertiesPtr node = it->second;
  const auto listeners = listeners_;
  for (PropertyManagerEvents* listener : listeners) listener->on_properties_removed(*node);
  // The loop walks holders_ itself, so release_node must not take the holder out of that set.
  for (PropertyHolder* holder : holders_) {
    if (holder->node() == node.get()) holder->release_node();
  }
  node->manager_ = nullptr;
  // Erased by key because a listener may have changed the map since the lookup.
  nodes_.erase(path);
  modified_ = true;
}

void PropertyManager::on_value_changed(Property& property) {
  const auto listeners = listeners_;
  for (PropertyManagerEvents* listener : listeners) listener->on_property_changed(property);
  // Set last, so that a save made by a listener does not clear the mark of this change.
  modified_ = true;
}

void PropertyManager::add_holder(PropertyHolder* holder) {
  holders_.insert(holder);
  const auto listeners = listeners_;
  for (PropertyManagerEvents* listener : listeners) listener->on_holder_added(*holder);
}

void PropertyManager::remove_holder(PropertyHolder* holder) {
  // The holder must still be alive here, since the listeners receive a reference to it.
  holders_.erase(holder);
  const auto listeners = listeners_;
  for (PropertyManagerEvents* listener : listeners) listener->on_holder_removed(*holder);
}

}  // namespace nurax::properties
