// The pictures of a sub-level's scene as its graphics settings name them:
// static sprites (and frame sprites), animated sprites and portal pairs.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/point2.h"

namespace nurax::lark {
class XmlValueMap;
}

namespace nurax::ob::core {

// A static picture: an image name, its integer position and drawing layer.
class SubLevelSpriteDescriptor {
 public:
  SubLevelSpriteDescriptor() = default;

  // Reads prefix + "/@id", "/@level" and "/@position". The position is taken
  // only when its text holds exactly two integers ("120;45"); otherwise it
  // stays (0, 0). Returns true; a level that does not convert raises.
  bool read(const lark::XmlValueMap& map, const std::string& prefix);

  const std::string& id() const { return id_; }
  const math::Point2<std::int32_t>& position() const { return position_; }
  std::int32_t level() const { return level_; }

 private:
  std::string id_;
  math::Point2<std::int32_t> position_;
  std::int32_t level_ = 0;
};

// A picture or animation placed with float precision.
struct AnimatedSpriteDescriptor {
  std::string id;
  math::Point2<float> position;
  std::int32_t level = 0;
  float angle = 0.0f;
  float play_time = 0.0f;

  // Reads prefix + "/@id", "/@level", "/@angle", "/@play_time" and
  // "/@position" (two floats; a number the text lacks is 0). Returns true; a
  // number that does not convert raises.
  bool read(const lark::XmlValueMap& map, const std::string& prefix);
};

// The two ends of one portal pair.
struct PortalDescriptor {
  AnimatedSpriteDescriptor first;
  AnimatedSpriteDescriptor second;
};

}  // namespace nurax::ob::core
