// The launcher's supply: colours it keeps track of, the colour source of
// the initial fill and the per-step scratch the Game keeps.
#include "logic/launcher/launcher_supply.h"

#include <algorithm>

#include "logic/ball/ball.h"
#include "logic/ball/ball_colour.h"
#include "logic/ball/sub_level_colors.h"
#include "logic/chain/sequence.h"
#include "platform/random.h"

namespace nurax::ob::logic {

RandColorForInit::RandColorForInit(const Sequence* chain) {
  if (chain != nullptr) {
    for (const Sequence::Piece& piece : chain->pieces()) {
      if (is_supply_colour(piece->kind(), piece->colour())) colours_.push_back(piece->colour());
    }
  }
  std::sort(colours_.begin(), colours_.end());
  colours_.erase(std::unique(colours_.begin(), colours_.end()), colours_.end());
  bag_ = colours_;
}

std::int32_t RandColorForInit::operator()() {
  // A chain without plain colours gives nothing to draw from.
  if (colours_.empty()) return random_sub_level_colour();
  const std::size_t at = static_cast<std::size_t>(platform::rand()) % bag_.size();
  const std::int32_t colour = bag_[at];
  bag_[at] = bag_.back();
  bag_.pop_back();
  if (bag_.empty()) bag_ = colours_;
  return colour;
}

void SupplyScratch::clear() {
  counts.fill(0);
  for (std::vector<boost::shared_ptr<Ball>>& list : lists) list.clear();
  wanted.fill(false);
  present.fill(false);
  dropped.clear();
  order.clear();
}

}  // namespace nurax::ob::logic
