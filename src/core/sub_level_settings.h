// The gameplay rules of one sub-level, read from its sub-level file: chain
// supply, bonus and coin timing, the completion count, colours, bonus
// probabilities, the contour speed and the settings of every way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "logic/chain/speed_triple.h"
#include "logic/way/way_settings.h"

namespace nurax::lark {
class XmlValueMap;
}

namespace nurax::ob::core {

class SubLevelSettings {
 public:
  // {min, max}
  using Range = std::pair<float, float>;
  // {BonusType, probability}
  using BonusProbability = std::pair<std::int32_t, float>;

  // Every number 0, every list empty.
  SubLevelSettings();
  SubLevelSettings(const SubLevelSettings& other);
  SubLevelSettings& operator=(const SubLevelSettings& other);
  ~SubLevelSettings();

  // Reads every field from the flattened sub-level file; a way without keys
  // of its own takes the defaults. Returns true; a value that does not
  // convert, an unknown colour name or a way count above 64 raises a
  // located error.
  bool read(const lark::XmlValueMap& map);
  // Fills the record of way `index` (below way_count) from its keys.
  void read_way_settings(unsigned index, const lark::XmlValueMap& map);

  std::int32_t storage() const;
  const Range& bonus_range() const;
  const Range& coin_range() const;
  std::int32_t coins_for_life() const;
  std::int32_t complete_level_count() const;
  float time_block_shoot() const;
  const logic::SpeedTriple& contour_speed() const;

  unsigned color_count() const;
  // Copies up to capacity colours; returns how many were copied.
  unsigned colors(std::int32_t* buffer, unsigned capacity) const;
  unsigned bonus_probability_count() const;
  unsigned bonus_probabilities(BonusProbability* buffer, unsigned capacity) const;

  unsigned way_count() const;
  // Raises a located logic error for an index not below way_count.
  const WaySettings& way_settings(unsigned index) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Three numbers separated by ';' ("speed;max_speed;acceleration"), each read
// from the start of its part as far as it forms a number; a part without a
// number, or missing, reads as 0.
logic::SpeedTriple parse_speed_triple(const std::string& text);

}  // namespace nurax::ob::core
