// What a property manager tells its listeners (the developer property
// window). Every notification is empty here.
#pragma once

namespace nurax::properties {

class Properties;
class Property;
class PropertyHolder;

class PropertyManagerEvents {
 public:
  virtual ~PropertyManagerEvents() = default;
  virtual void on_properties_added(Properties&) {}
  virtual void on_properties_removed(Properties&) {}
  virtual void on_property_changed(Property&) {}
  virtual void on_holder_added(PropertyHolder&) {}
  virtual void on_holder_removed(PropertyHolder&) {}
};

}  // namespace nurax::properties
