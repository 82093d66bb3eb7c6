// The property node of one holder path: its properties in the order they
// were added, and the value updaters that holders left on them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "config/property.h"
#include "config/property_value_updater.h"

namespace nurax::properties {

class PropertyHolder;
class PropertyManager;

class Properties {
 public:
  explicit Properties(std::string path) : path_(std::move(path)) {}
  Properties(const Properties&) = delete;
  Properties& operator=(const Properties&) = delete;

  const std::string& path() const { return path_; }
  // Null once the node was removed from its manager.
  PropertyManager* manager() const { return manager_; }

  // The property of that name, or null; nodes inherit nothing.
  Property* property(const std::string& name) const;
  // Takes the property in, after the ones already there, and marks the
  // manager modified. A property already held under that name is replaced
  // (and leaves the order).
  void add_property(const PropertyPtr& property);
  // Drops the property of that name with every updater registered under the
  // name and marks the manager modified; an absent name does nothing.
  void remove_property(const std::string& name);
  // The properties in the order they were added.
  const std::vector<Property*>& properties() const { return order_; }

  // Runs the updaters registered under the property's name with its new
  // text, then tells the manager.
  void on_property_value_change(Property& property, const std::string& previous);

  // Appends an updater of the holder under the name.
  void add_updater(const std::string& name, PropertyHolder* holder, PropertyValueUpdaterPtr updater);
  // Drops every updater of the holder.
  void remove_updaters(PropertyHolder* holder);
  // The number of updaters registered under the name (all holders).
  std::size_t updater_count(const std::string& name) const;

 private:
  friend class Property;
  friend class PropertyManager;

  using HolderUpdaters = std::map<PropertyHolder*, std::vector<PropertyValueUpdaterPtr>>;

  void mark_modified() const;

  PropertyManager* manager_ = nullptr;
  std::string path_;
  std::map<std::string, PropertyPtr> own_;
  std::vector<Property*> order_;
  std::map<std::string, HolderUpdaters> updaters_;
};

using PropertiesPtr = boost::shared_ptr<Properties>;

}  // namespace nurax::properties
