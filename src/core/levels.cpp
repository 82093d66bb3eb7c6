/*
 * Reads the sub-folders of one folder into a list of levels and answers lookups in it by index,
 * stage or id. The constructor fills the list and no method changes it afterwards, so references
 * handed out hold as long as the Levels object lives. Lookups by id start at the front, so the
 * first match wins where ids repeat.
 */
#include "core/levels.h"

#include <vector>

#include "core/level_files.h"
#include "foundation/exception.h"
#include "foundation/files/directory.h"
#include "foundation/files/path.h"

namespace nurax::ob::core {

struct Levels::Impl {
  std::vector<std::shared_ptr<LevelDescriptor>> levels;

  void load(const std::string& folder, const std::string& graphics_folder) {
    // The listing comes sorted by name without regard to case, the same on
    // every machine.
    const DirectoryListing listing(folder + "/*.*", list_directories);
    for (const FileInfo& entry : listing) {
      // These entries name the listed folder itself and its parent, which are not levels of it.
      if (entry.name == "." || entry.name == "..") continue;
      auto level = std::make_shared<LevelDescriptor>();
      // A skipped folder takes no index: if the second of three folders has no description, the
      // third becomes level 1.
      if (level->load(join_path(folder, entry.name), graphics_folder)) levels.push_back(std::move(level));
    }
  }

  const LevelDescriptor& get(unsigned index) const {
    if (index >= levels.size()) throw_runtime_error(NURAX_HERE, "Attempt to take non-existent level");
    return *levels[index];
  }

  const SubLevelDescriptor& sub_level_descriptor(const std::string& id) const {
    for (const auto& level : levels) {
      for (unsigned i = 0; i < level->sub_level_count(); ++i) {
        if (level->get(i).id() == id) return level->get(i);
      }
    }
    throw_runtime_error(NURAX_HERE, "Attempt to take non-existent sub-level");
  }

  const LevelDescriptor& level_descriptor(const SubLevelDescriptor& sub_level) const {
    for (const auto& level : levels) {
      // An index below the count means that this level holds the id; a miss gives the count
      // itself.
      if (level->sub_level_index(sub_level) < level->sub_level_count()) return *level;
    }
    throw_runtime_error(NURAX_HERE, "Attempt to take non-existent level");
  }
};

Levels::Levels(const std::string& folder) : Levels(folder, sublevels_graphics_settings_dir()) {}

Levels::Levels(const std::string& folder, const std::string& graphics_folder) : impl_(std::make_unique<Impl>()) {
  impl_->load(folder, graphics_folder);
}

Levels::~Levels() = default;

unsigned Levels::count() const { return static_cast<unsigned>(impl_->levels.size()); }

const LevelDescriptor& Levels::get(unsigned index) const { return impl_->get(index); }

bool Levels::contains(const Stage& stage) const {
  // The unsigned casts let one comparison refuse negative indexes too: -1 becomes 4294967295,
  // which is not below the count. The level is tested first because it then indexes the list.
  const auto level = static_cast<std::uint32_t>(stage.level());
  const auto sub_level = static_cast<std::uint32_t>(stage.sub_level());
  return level < count() && sub_level < impl_->levels[level]->sub_level_count();
}

unsigned Levels::level_index(const LevelDescriptor& level) const {
  const auto& list = impl_->levels;
  for (unsigned i = 0; i < list.size(); ++i) {
    if (list[i]->id() == level.id()) return i;
  }
  return count();
}

const SubLevelDescriptor& Levels::sub_level_descriptor(const std::string& id) const {
  return impl_->sub_level_descriptor(id);
}

const LevelDescriptor& Levels::level_descriptor(const SubLevelDescriptor& sub_level) const {
  return impl_->level_descriptor(sub_level);
}

}  // namespace nurax::ob::core
