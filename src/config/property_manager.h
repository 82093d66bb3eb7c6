// The tree of property nodes of one file, keyed by holder path. A manager is
// filled by load, changed while the program runs, and written by save when
// something changed. The file operations are the derived manager's.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "config/properties.h"

namespace nurax::properties {

class PropertyHolder;
class PropertyManagerEvents;

class PropertyManager {
 public:
  using Nodes = std::map<std::string, PropertiesPtr>;

  PropertyManager() = default;
  // Saves; a derived manager saves in its own destructor first, since only
  // the empty base file operations are reachable here.
  virtual ~PropertyManager();
  PropertyManager(const PropertyManager&) = delete;
  PropertyManager& operator=(const PropertyManager&) = delete;

  // Replaces the whole tree with the file's, telling no holder; the
  // modified flag is clear afterwards (also when the file fails to load).
  void load(const std::string& file_name);
  // Writes the tree when it was modified and has a file name. The modified
  // flag is cleared on every call and set again when the write failed, so
  // that a later save tries again; false only then.
  [[nodiscard]] bool save();

  // The node of the path, or null; creates nothing.
  Properties* find_properties(const std::string& path) const;
  // A new node for the path, added with add_properties. Callers test with
  // find_properties first.
  Properties* create_properties(const std::string& path);
  // Takes a node in under its path (after taking it out of the manager it
  // belonged to) and tells the listeners.
  void add_properties(const PropertiesPtr& node);
  // Tells the listeners, unbinds every holder of the node and drops it.
  void remove_properties(const std::string& path);

  void set_modified() { modified_ = true; }
  bool is_modified() const { return modified_; }
  // The listeners' on_property_changed, then the modified flag.
  void on_value_changed(Property& property);

  void add_holder(PropertyHolder* holder);
  void remove_holder(PropertyHolder* holder);
  void add_listener(PropertyManagerEvents* listener) { listeners_.insert(listener); }
  void remove_listener(PropertyManagerEvents* listener) { listeners_.erase(listener); }

  const std::string& file_name() const { return file_name_; }
  // Where save writes from now on in place of the loaded file; an empty name
  // switches writing off. A program whose data folder must stay as shipped
  // sends the files to the user's folder.
  void redirect_saves(const std::string& file_name) { save_to_ = file_name; }
  const Nodes& nodes() const { return nodes_; }
  const std::set<PropertyHolder*>& holders() const { return holders_; }

 protected:
  // Fill the tree with add_properties and add_property; called under the lock.
  virtual void load_file(const std::string& file_name);
  // False when the file could not be written; called under the lock.
  [[nodiscard]] virtual bool save_file(const std::string& file_name);

 private:
  Nodes nodes_;
  bool modified_ = false;
  std::string file_name_;
  std::optional<std::string> save_to_;
  std::set<PropertyManagerEvents*> listeners_;
  std::set<PropertyHolder*> holders_;
  // Serialises load, save and node changes; re-entrant, since adding a node
  // may first remove it from this manager.
  mutable std::recursive_mutex lock_;
};

}  // namespace nurax::properties
