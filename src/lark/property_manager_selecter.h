// The process's property files, each a LarkPropertyManager registered under
// a text id: "common_property_manager_id" for the common file and
// "lang_property_manager_id" for the language file.
#pragma once

#include <concepts>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "config/lark_property_manager.h"

namespace nurax::lark {

inline constexpr const char* common_property_manager_id = "common_property_manager_id";
inline constexpr const char* lang_property_manager_id = "lang_property_manager_id";

class PropertyManagerSelecter {
 public:
  using ManagerPtr = boost::shared_ptr<LarkPropertyManager>;

  PropertyManagerSelecter() = default;
  // Releases every manager; one that nobody else holds saves as it goes.
  virtual ~PropertyManagerSelecter();
  PropertyManagerSelecter(const PropertyManagerSelecter&) = delete;
  PropertyManagerSelecter& operator=(const PropertyManagerSelecter&) = delete;

  // Makes it the process's selecter, releasing the previous one (null
  // uninstalls).
  static void install(boost::shared_ptr<PropertyManagerSelecter> selecter);
  static PropertyManagerSelecter* instance();

  // Loads a new manager from the file (a missing file gives an empty tree, a
  // malformed one raises the node reader's error) and registers it under
  // the id, releasing a manager registered there before.
  virtual void register_property_manager(const std::string& id, const std::string& file_name);
  // Takes the id's manager away: its first place in the list, its entry and
  // the first file naming the id. An unknown id changes nothing visible.
  virtual void unregister_property_manager(const std::string& id);

  // The manager registered under the id, or null.
  LarkPropertyManager* find(const std::string& id) const;
  // In registration order; a manager replaced under its id stays listed.
  const std::vector<ManagerPtr>& managers() const { return managers_; }
  // File name -> id.
  const std::map<std::string, std::string>& files() const { return files_; }

 private:
  struct Entry {
    ManagerPtr manager;
  };

  std::vector<ManagerPtr> managers_;
  std::map<std::string, Entry> entries_;
  std::map<std::string, std::string> files_;
};

// The managers registered under the two ids; null without an installed
// selecter or without a manager under the id.
LarkPropertyManager* common_property_manager();
LarkPropertyManager* lang_property_manager();
LarkPropertyManager* property_manager(const std::string& id);
LarkPropertyManager* property_manager(const char* id);
// The common manager for true, the language manager for false. Only a bool
// chooses this form, so that an id given as a literal never turns into one.
template <std::same_as<bool> B>
LarkPropertyManager* property_manager(B common) {
  return common ? common_property_manager() : lang_property_manager();
}

}  // namespace nurax::lark
