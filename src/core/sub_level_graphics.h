// How one sub-level looks and where its play field lies, read from its
// graphics settings file and the frame file that one names: frame sprites,
// sprites, animated sprites, portals, background, desktop size, the way and
// contour files and the launcher's position and limits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/sub_level_sprites.h"

namespace nurax::lark {
class XmlValueMap;
}

namespace nurax::ob::core {

class SubLevelGraphics {
 public:
  SubLevelGraphics();
  // Copies share their sprite descriptors with the source.
  SubLevelGraphics(const SubLevelGraphics& other);
  SubLevelGraphics& operator=(const SubLevelGraphics& other);
  ~SubLevelGraphics();

  // Reads the flattened graphics settings file; the frame file it names is
  // loaded from graphics_folder (the configured graphics settings folder by
  // default). False, with nothing else changed, when the frame file cannot be
  // loaded or the file names a path that leaves its folder (absolute or
  // with ".."). A number that does not convert raises.
  bool read(const lark::XmlValueMap& map);
  bool read(const lark::XmlValueMap& map, const std::string& graphics_folder);
  // Why the last read answered false, naming the file or path at fault;
  // empty after a read that succeeded.
  const std::string& read_failure() const;

  unsigned frame_sprite_count() const;
  const SubLevelSpriteDescriptor& frame_sprite(unsigned index) const;
  unsigned sprite_count() const;
  const SubLevelSpriteDescriptor& sprite(unsigned index) const;
  unsigned animated_sprite_count() const;
  const AnimatedSpriteDescriptor& animated_sprite(unsigned index) const;
  unsigned portal_count() const;
  const PortalDescriptor& portal_descriptor(unsigned index) const;

  const std::string& background_image() const;
  float desktop_lx() const;
  float desktop_ly() const;
  const std::string& way_file() const;
  const std::string& contour_file() const;
  float platform_position_y() const;
  float platform_limit_left() const;
  float platform_limit_right() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nurax::ob::core
