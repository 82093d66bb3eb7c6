/*
 * Builds one level from its folder: the description file gives the id and a numbered list of
 * sub-level files, and each of these is loaded into a descriptor of its own. The public class
 * forwards to Impl, which holds the id and the list. Lookups then go by position in that list or
 * by comparing ids.
 */
#include "core/level_descriptor.h"

#include <vector>

#include "config/xml_value_map.h"
#include "core/level_files.h"
#include "foundation/exception.h"
#include "foundation/files/path.h"

namespace nurax::ob::core {

struct LevelDescriptor::Impl {
  std::string id;
  std::vector<std::shared_ptr<SubLevelDescriptor>> sub_levels;

  const SubLevelDescriptor& get(unsigned index) const {
    if (index >= sub_levels.size()) throw_runtime_error(NURAX_HERE, "Attempt to take non-existent sub-level");
    return *sub_levels[index];
  }

  bool load(const std::string& folder, const std::string& graphics_folder) {
    lark::XmlValueMap description;
    if (!load_level_file(description, join_path(folder, "level_description.xml"))) return false;
    // Filled apart from the current object and moved in at the end, so an exception from a
    // sub-level leaves the former id and list as they were.
    Impl d;
    d.id = description.get("level/@id");
    for (unsigned i = 0;; ++i) {
      const std::string key = "level/sub-levels/@sub-level" + std::to_string(i) + "-file";
      const std::string file = description.get(key.c_str());
      // The first number with an empty text ends the list: if number 2 is empty, a file under
      // number 3 is not read.
      if (file.empty()) break;
      std::string path;
      auto sub_level = std::make_shared<SubLevelDescriptor>();
      if (!resolve_level_path(folder, file, path)) {
        throw_runtime_error(NURAX_HERE, ("Sub-level file " + path + " leaves its level folder").c_str());
      }
      if (!sub_level->load(path, graphics_folder)) {
        throw_runtime_error(NURAX_HERE, ("Sub-level file " + path + sub_level->load_failure()).c_str());
      }
      d.sub_levels.push_back(std::move(sub_level));
    }
    *this = std::move(d);
    return true;
  }
};

LevelDescriptor::LevelDescriptor() : impl_(std::make_unique<Impl>()) {}

LevelDescriptor::LevelDescriptor(const LevelDescriptor& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}

LevelDescriptor& LevelDescriptor::operator=(const LevelDescriptor& other) {
  if (this != &other) *impl_ = *other.impl_;
  return *this;
}

LevelDescriptor::~LevelDescriptor() = default;

bool LevelDescriptor::load(const std::string& folder) { return load(folder, sublevels_graphics_settings_dir()); }

bool LevelDescriptor::load(const std::string& folder, const std::string& graphics_folder) {
  return impl_->load(folder, graphics_folder);
}

const std::string& LevelDescriptor::id() const { return impl_->id; }

unsigned LevelDescriptor::sub_level_count() const { return static_cast<unsigned>(impl_->sub_levels.size()); }

const SubLevelDescriptor& LevelDescriptor::get(unsigned index) const { return impl_->get(index); }

unsigned LevelDescriptor::sub_level_index(const SubLevelDescriptor& sub_level) const {
  const auto& list = impl_->sub_levels;
  for (unsigned i = 0; i < list.size(); ++i) {
    // Ids are compared, not addresses, so a descriptor taken from another load of the same level
    // is found too.
    if (list[i]->id() == sub_level.id()) return i;
  }
  // One past the last index: callers learn of a miss by comparing with the count, as Levels does.
  return sub_level_count();
}

}  // namespace nurax::ob::core
