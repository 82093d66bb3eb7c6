/*
 * Reads properties through a holder that first moves the requested one into the manager its id
 * names, common or language. Properties thus migrate one at a time, as they are read.
 */
#include "lark/lark_property_holder.h"

#include "config/properties.h"

namespace nurax::lark {

LarkPropertyHolder::LarkPropertyHolder(const std::string& id, const std::string& path)
    : PropertyHolder(property_manager(id), path), id_(id) {}

std::string LarkPropertyHolder::value(const std::string& name, const std::string& default_text,
                                      const properties::PropertyValueUpdaterPtr& updater) {
  // Any other id is read without a move.
  if (id_ == common_property_manager_id) {
    move_property(path(), name, true);
  } else if (id_ == lang_property_manager_id) {
    move_property(path(), name, false);
  }
  return PropertyHolder::value(name, default_text, updater);
}

void move_property(const std::string& path, const std::string& name, bool into_common) {
  LarkPropertyManager* target = property_manager(into_common);
  LarkPropertyManager* source = property_manager(!into_common);
  // Nothing moves unless there are two distinct managers.
  if (!source || !target || source == target) return;
  properties::Properties* from = source->find_properties(path);
  const properties::Property* found = from ? from->property(name) : nullptr;
  if (!found) return;
  // Copied out first, because the removal below takes the property from its set.
  const std::string text = found->value();
  from->remove_property(name);
  if (from->properties().empty()) source->remove_properties(path);
  properties::Properties* to = target->find_properties(path);
  if (!to) to = target->create_properties(path);
  // A value already in the target wins, and the source's value is dropped.
  if (!to->property(name)) to->add_property(properties::PropertyPtr(new properties::Property(name, text)));
}

}  // namespace nurax::lark
