// One sub-level of the level database: its id, gameplay settings and
// graphics, read from its sub-level file and its graphics settings file.
#pragma once

#include <memory>
#include <string>

#include "core/sub_level_graphics.h"
#include "core/sub_level_settings.h"
#include "logic/game/game_rules.h"

namespace nurax::ob::core {

class SubLevelDescriptor {
 public:
  SubLevelDescriptor();
  SubLevelDescriptor(const SubLevelDescriptor& other);
  SubLevelDescriptor& operator=(const SubLevelDescriptor& other);
  ~SubLevelDescriptor();

  // Reads the sub-level file; its graphics settings file (and the frame file
  // that one names) come from graphics_folder, the configured graphics
  // settings folder by default. False when the sub-level file, the graphics
  // settings file or the frame file cannot be loaded, or a file names a path
  // outside its folder; settings that do not convert raise.
  bool load(const std::string& file);
  bool load(const std::string& file, const std::string& graphics_folder);
  // Why the last load answered false, to follow the sub-level file's name
  // in an error: " not found" when that file is missing, else the file at
  // fault and what is wrong with it. Empty after a load that succeeded.
  const std::string& load_failure() const;

  const std::string& id() const;
  const SubLevelSettings& settings() const;
  const SubLevelGraphics& graphics() const;
  // The game's rules that the settings and the graphics give.
  logic::GameRules game_rules() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::ob::core
