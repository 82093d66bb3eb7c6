// One level of the level database: its id and its sub-levels in the order
// of its description file. Copies share the sub-level descriptors.
#pragma once

#include <memory>
#include <string>

#include "core/sub_level_descriptor.h"

namespace nurax::ob::core {

class LevelDescriptor {
 public:
  LevelDescriptor();
  LevelDescriptor(const LevelDescriptor& other);
  LevelDescriptor& operator=(const LevelDescriptor& other);
  ~LevelDescriptor();

  // Reads folder + "/level_description.xml" and the sub-level files it lists
  // (graphics from graphics_folder, the configured folder by default). False
  // when the folder holds no readable description (it is not a level); a
  // listed sub-level that cannot be loaded raises "Sub-level file <path> not
  // found", and so does one named by an absolute path or one with "..".
  bool load(const std::string& folder);
  bool load(const std::string& folder, const std::string& graphics_folder);

  const std::string& id() const;
  unsigned sub_level_count() const;
  // Raises "Attempt to take non-existent sub-level" for an index not below
  // sub_level_count.
  const SubLevelDescriptor& get(unsigned index) const;
  // The index of the first sub-level with the same id, or sub_level_count.
  unsigned sub_level_index(const SubLevelDescriptor& sub_level) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::ob::core
