/*
 * Fills sprite descriptors from a flattened XML map, looking up each attribute as the prefix plus
 * "/@name". Both reads pass 0 as the fallback for numbers and differ in how strictly they take a
 * position.
 */
#include "core/sub_level_sprites.h"

#include "config/number_text.h"
#include "config/xml_value_map.h"
#include "core/level_files.h"

namespace nurax::ob::core {

bool SubLevelSpriteDescriptor::read(const lark::XmlValueMap& map, const std::string& prefix) {
  id_ = map.get((prefix + "/@id").c_str());
  level_ = level_value<int>(map, prefix + "/@level", 0);
  const std::string position = map.get((prefix + "/@position").c_str());
  if (!position.empty()) {
    // Up to three, so that a text with a third number is told apart.
    int xy[3] = {0, 0, 0};
    // A rejected text, such as "120" or "1;2;3", leaves position_ at whatever it held before the
    // call.
    if (lark::parse_ints(position, xy, 3) == 2) position_ = {xy[0], xy[1]};
  }
  return true;
}

bool AnimatedSpriteDescriptor::read(const lark::XmlValueMap& map, const std::string& prefix) {
  id = map.get((prefix + "/@id").c_str());
  level = level_value<int>(map, prefix + "/@level", 0);
  angle = level_value<float>(map, prefix + "/@angle", 0.0f);
  play_time = level_value<float>(map, prefix + "/@play_time", 0.0f);
  float xy[2] = {0.0f, 0.0f};
  lark::parse_floats(map.get((prefix + "/@position").c_str()), xy, 2);
  position = {xy[0], xy[1]};
  return true;
}

}  // namespace nurax::ob::core
