/*
 * Keeps one process-wide registry of loaded property files and answers lookups by id. Registering
 * loads a file, records it by id, by file name and in an ordered list, and then hands it to the
 * property window; unregistering takes it from the window first and then from the records. The
 * free functions go through the installed selecter, so they yield null while none is installed.
 */
#include "lark/property_manager_selecter.h"

#include <algorithm>

#include "foundation/profile/profile.h"
#include "lark/property_wnd.h"

namespace nurax::lark {

namespace {
boost::shared_ptr<PropertyManagerSelecter>& installed() {
  static boost::shared_ptr<PropertyManagerSelecter> selecter;
  return selecter;
}
}  // namespace

void PropertyManagerSelecter::install(boost::shared_ptr<PropertyManagerSelecter> selecter) {
  // The swap leaves the previous selecter in the parameter, so it is released only after
  // instance() already returns the new one.
  installed().swap(selecter);
}

PropertyManagerSelecter* PropertyManagerSelecter::instance() { return installed().get(); }

PropertyManagerSelecter::~PropertyManagerSelecter() {
  ProfileScope scope("~PropertyManagerSelecter");
  entries_.clear();
  managers_.clear();
  files_.clear();
}

void PropertyManagerSelecter::register_property_manager(const std::string& id, const std::string& file_name) {
  ProfileScope scope("PropertyManagerSelecter::register_property_manager");
  ManagerPtr manager(new LarkPropertyManager);
  // Loading comes before any record is touched, so an error raised here leaves the registry as it
  // was.
  manager->load(file_name);
  entries_[id].manager = manager;
  files_[file_name] = id;
  managers_.push_back(manager);
  PropertyWnd::instance().add_manager(*manager);
}

void PropertyManagerSelecter::unregister_property_manager(const std::string& id) {
  ProfileScope scope("PropertyManagerSelecter::unregister_property_manager");
  const auto entry = entries_.find(id);
  if (entry == entries_.end()) return;
  // This copy and the entry keep the manager alive while the window lets go of it and the list
  // drops it.
  if (const ManagerPtr manager = entry->second.manager) {
    PropertyWnd::instance().remove_manager(*manager);
    const auto listed = std::find(managers_.begin(), managers_.end(), manager);
    if (listed != managers_.end()) managers_.erase(listed);
  }
  entries_.erase(entry);
  const auto file = std::find_if(files_.begin(), files_.end(), [&](const auto& f) { return f.second == id; });
  if (file != files_.end()) files_.erase(file);
}

LarkPropertyManager* PropertyManagerSelecter::find(const std::string& id) const {
  const auto entry = entries_.find(id);
  return entry == entries_.end() ? nullptr : entry->second.manager.get();
}

LarkPropertyManager* property_manager(const std::string& id) {
  const PropertyManagerSelecter* selecter = PropertyManagerSelecter::instance();
  return selecter ? selecter->find(id) : nullptr;
}

LarkPropertyManager* property_manager(const char* id) { return property_manager(std::string(id)); }

LarkPropertyManager* common_property_manager() { return property_manager(common_property_manager_id); }

LarkPropertyManager* lang_property_manager() { return property_manager(lang_property_manager_id); }

}  // namespace nurax::lark
