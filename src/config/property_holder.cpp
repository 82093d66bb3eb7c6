/*
 * Ties an object to one node of a property manager and reads text through it. The constructor
 * finds or creates the node and registers the holder; the destructor takes back its updaters and
 * the registration.
 */
#include "config/property_holder.h"

#include "config/properties.h"
#include "config/property.h"
#include "config/property_manager.h"

namespace nurax::properties {

PropertyHolder::PropertyHolder(PropertyManager* manager, const std::string& path) : manager_(manager) {
  if (!manager_) return;
  node_ = manager_->find_properties(path);
  if (!node_) node_ = manager_->create_properties(path);
  manager_->add_holder(this);
}

PropertyHolder::~PropertyHolder() {
  if (!manager_) return;
  // The node is null after release_node, but the holder must still be unregistered.
  if (node_) node_->remove_updaters(this);
  manager_->remove_holder(this);
}

std::string PropertyHolder::path() const { return node_ ? node_->path() : std::string(); }

Property* PropertyHolder::property(const std::string& name, const std::string& default_text,
                                   const PropertyValueUpdaterPtr& updater) {
  Property* found = node_->property(name);
  if (!found) {
    // add_property stores its own shared pointer, so found stays valid after created goes out of
    // scope.
    const PropertyPtr created(new Property(name, default_text));
    node_->add_property(created);
    found = created.get();
  }
  if (updater) node_->add_updater(name, this, updater);
  return found;
}

std::string PropertyHolder::value(const std::string& name, const std::string& default_text,
                                  const PropertyValueUpdaterPtr& updater) {
  if (!node_) return default_text;
  Property* found = property(name, default_text, updater);
  // Run at once, so the object gets the current text without waiting for a change.
  if (updater) updater->update(found->value());
  return found->value();
}

}  // namespace nurax::properties
