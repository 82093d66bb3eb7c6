// The level database: every level folder of the levels folder, in name order
// without regard to case, read once and only read afterwards. Stages index
// it, so that order is part of what stored stages mean.
#pragma once

#include <memory>
#include <string>

#include "core/level_descriptor.h"
#include "core/stage.h"

namespace nurax::ob::core {

class Levels {
 public:
  // Reads every sub-folder of folder that holds a level description; other
  // folders and every file are skipped. Graphics come from graphics_folder,
  // the configured graphics settings folder by default. The errors of a
  // sub-level leave the construction.
  explicit Levels(const std::string& folder);
  Levels(const std::string& folder, const std::string& graphics_folder);
  Levels(const Levels&) = delete;
  Levels& operator=(const Levels&) = delete;
  ~Levels();

  unsigned count() const;
  // Raises "Attempt to take non-existent level" for an index not below count.
  const LevelDescriptor& get(unsigned index) const;
  // Both indexes name an existing level and sub-level (negative ones never).
  bool contains(const Stage& stage) const;
  // The index of the first level with the same id, or count.
  unsigned level_index(const LevelDescriptor& level) const;
  // The first sub-level with the id, in level order; raises "Attempt to take
  // non-existent sub-level" when there is none.
  const SubLevelDescriptor& sub_level_descriptor(const std::string& id) const;
  // The first level holding a sub-level with the same id; raises "Attempt to
  // take non-existent level" when there is none.
  const LevelDescriptor& level_descriptor(const SubLevelDescriptor& sub_level) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::ob::core
