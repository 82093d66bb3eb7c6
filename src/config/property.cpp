/*
 * Changes a property's text or transient flag and tells the owning node, if any.
 */
#include "config/property.h"

#include "config/properties.h"

namespace nurax::properties {

void Property::set_value(const std::string& value) {
  if (value == value_) return;
  std::string previous = std::move(value_);
  value_ = value;
  if (owner_) owner_->on_property_value_change(*this, previous);
}

void Property::set_transient(bool transient) {
  transient_ = transient;
  // Marks modified even when the flag keeps its value.
  if (owner_) owner_->mark_modified();
}

}  // namespace nurax::properties
