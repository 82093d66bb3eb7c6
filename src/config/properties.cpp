/*
 * Keeps a node's properties by name in own_, while order_ holds raw pointers to the same objects
 * in the order they were added, so both must change together. A new value arrives from
 * Property::set_value, runs the updaters of that name and then reaches the manager; adding or
 * removing a property only marks the manager modified.
 */
#include "config/properties.h"

#include <algorithm>

#include "config/property_manager.h"
#include "foundation/profile/profile.h"

namespace nurax::properties {

void Properties::mark_modified() const {
  if (manager_) manager_->set_modified();
}

Property* Properties::property(const std::string& name) const {
  const auto it = own_.find(name);
  if (it != own_.end()) return it->second.get();
  ProfileScope scope("Properties::property.inherited");
  return nullptr;
}

void Properties::add_property(const PropertyPtr& property) {
  PropertyPtr& slot = own_[property->name()];
  if (slot) {
    // The old pointer must leave order_ before the slot is overwritten, which may free the object.
    // Clearing owner_ stops a property still shared elsewhere from reporting here. Adding the same
    // object again moves it to the end.
    std::erase(order_, slot.get());
    slot->owner_ = nullptr;
  }
  slot = property;
  property->owner_ = this;
  order_.push_back(property.get());
  mark_modified();
}

void Properties::remove_property(const std::string& name) {
  const auto it = own_.find(name);
  if (it == own_.end()) return;
  std::erase(order_, it->second.get());
  // Cleared before the erase below, which may destroy the property.
  it->second->owner_ = nullptr;
  own_.erase(it);
  updaters_.erase(name);
  mark_modified();
}

void Properties::on_property_value_change(Property& property, const std::string&) {
  ProfileScope scope("Properties::on_property_value_change");
  const auto it = updaters_.find(property.name());
  if (it != updaters_.end()) {
    // A copy: an updater may move a control whose holder changes the lists.
    const HolderUpdaters holders = it->second;
    for (const auto& [holder, updaters] : holders) {
      for (const PropertyValueUpdaterPtr& updater : updaters) updater->update(property.value());
    }
  }
  if (manager_) manager_->on_value_changed(property);
}

void Properties::add_updater(const std::string& name, PropertyHolder* holder, PropertyValueUpdaterPtr updater) {
  updaters_[name][holder].push_back(std::move(updater));
}

void Properties::remove_updaters(PropertyHolder* holder) {
  for (auto it = updaters_.begin(); it != updaters_.end();) {
    it->second.erase(holder);
    // Names left without holders are dropped too; erase returns the next valid iterator, so the
    // loop has no increment of its own.
    it = it->second.empty() ? updaters_.erase(it) : std::next(it);
  }
}

std::size_t Properties::updater_count(const std::string& name) const {
  const auto it = updaters_.find(name);
  if (it == updaters_.end()) return 0;
  std::size_t count = 0;
  for (const auto& entry : it->second) count += entry.second.size();
  return count;
}

}  // namespace nurax::properties
