// The Game's medal tally: the counters of a stage and the knocks each creature
// took, with its stored form.
#pragma once

#include <cstdint>
#include <list>

#include <boost/weak_ptr.hpp>

#include "logic/game/medal_id.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

class OstrelRegion;

// The medal tally of one game: counters graded over a whole stage, and per
// creature the knocks it took by colour.
class MedalsStats {
 public:
  // One creature, known by its pair of regions.
  struct KnockRecord {
    boost::weak_ptr<OstrelRegion> head;
    boost::weak_ptr<OstrelRegion> tail;
    std::int32_t red = 0;
    std::int32_t grey = 0;
    std::int32_t white = 0;
  };

  std::int32_t sniper_red = 0;
  std::int32_t sniper_white = 0;
  std::int32_t sniper_grey = 0;
  std::int32_t indirect = 0;
  std::int32_t jewels = 0;
  std::list<KnockRecord> knocks;
  // Creatures destroyed since two chains last joined.
  std::int32_t destroyed_in_series = 0;
  std::int32_t back_home = 0;

  void reset() { *this = MedalsStats{}; }

  // Counts a knock on the creature of these regions by a piece of colour
  // (only red, grey and white count) and grades it exactly. The medal, or
  // kind -1 for none; count receives the raised counter when a medal results.
  MedalId knock(const boost::weak_ptr<OstrelRegion>& head, const boost::weak_ptr<OstrelRegion>& tail,
                std::int32_t colour, std::int32_t& count);
  // Drops the record of the creature this region belongs to.
  void forget_region(const OstrelRegion& region);

  void write(io::OStream& out) const;
  void read(io::IStream& in);
};

}  // namespace nurax::ob::logic
