// The property holder of the adapter's controls and skin readers: it names
// its manager by id and keeps every property in exactly one of the two
// property files, moving a property stored in the other file over to its
// own on every read.
#pragma once

#include <concepts>
#include <string>

#include "config/property_holder.h"
#include "lark/property_manager_selecter.h"

namespace nurax::lark {

class LarkPropertyHolder : public properties::PropertyHolder {
 public:
  // The common file for true, the language file for false. Only a bool
  // chooses this form, so that an id never turns into one.
  template <std::same_as<bool> B>
  LarkPropertyHolder(const std::string& path, B common)
      : LarkPropertyHolder(common ? common_property_manager_id : lang_property_manager_id, path) {}
  // The manager registered under the id (none without one: reads then give
  // their defaults).
  LarkPropertyHolder(const std::string& id, const std::string& path);

  const std::string& manager_id() const { return id_; }

  // Moves a property of that name from the other file first, for the two
  // standard ids.
  std::string value(
      const std::string& name, const std::string& default_text,
      const properties::PropertyValueUpdaterPtr& updater = properties::PropertyValueUpdaterPtr()) override;

 private:
  std::string id_;
};

// Moves the property of that path and name from the other of the two files
// into the common one (true) or the language one (false): its text is
// copied, it leaves the source (with its node when that empties), and it is
// created in the target unless the target has one already, which wins.
void move_property(const std::string& path, const std::string& name, bool into_common);

}  // namespace nurax::lark
