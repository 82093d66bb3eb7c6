// An object's access to its properties: bound to the node of one path in
// one manager, it reads named values with defaults, creates them when
// missing and leaves value updaters that apply later changes to the object.
#pragma once

#include <string>

#include "config/property_text.h"
#include "config/property_value_updater.h"

namespace nurax::properties {

class Properties;
class Property;
class PropertyManager;

class PropertyHolder {
 public:
  // Binds to the manager's node of the path, creating the node when
  // missing. Without a manager the holder has no node.
  PropertyHolder(PropertyManager* manager, const std::string& path);
  // Drops this holder's updaters from its node.
  virtual ~PropertyHolder();
  PropertyHolder(const PropertyHolder&) = delete;
  PropertyHolder& operator=(const PropertyHolder&) = delete;

  PropertyManager* manager() const { return manager_; }
  // Null when the node was removed from the manager (reads then give their
  // defaults).
  Properties* node() const { return node_; }
  // The node's path; empty without a node.
  std::string path() const;

  // The property of that name, created with the default text when missing;
  // an updater given is appended to the node's updaters of that name (each
  // call appends one more). Needs a node.
  Property* property(const std::string& name, const std::string& default_text,
                     const PropertyValueUpdaterPtr& updater = PropertyValueUpdaterPtr());

  // The property's text (created with the default when missing); a given
  // updater is registered and run once with that text. Without a node, the
  // default and nothing else.
  virtual std::string value(const std::string& name, const std::string& default_text,
                            const PropertyValueUpdaterPtr& updater = PropertyValueUpdaterPtr());

  // Typed reads: the default in its text form goes through value, and the
  // text that comes back is read as a T (PropertyText).
  template <class T>
  T get(const std::string& name, const T& default_value,
        const PropertyValueUpdaterPtr& updater = PropertyValueUpdaterPtr()) {
    if (!node_) return default_value;
    return PropertyText<T>::read(value(name, PropertyText<T>::format(default_value), updater), default_value);
  }
  // The skin's offsets, read like points.
  math::Point2<int> get_offset(const std::string& name, const math::Point2<int>& default_value,
                               const PropertyValueUpdaterPtr& updater = PropertyValueUpdaterPtr()) {
    return get<math::Point2<int>>(name, default_value, updater);
  }

  // Called by the manager when it removes the node.
  void release_node() { node_ = nullptr; }

 private:
  PropertyManager* manager_;
  Properties* node_ = nullptr;
};

}  // namespace nurax::properties
