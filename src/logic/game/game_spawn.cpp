// Spawning chains and bringing creatures home.
#include <algorithm>

#include <boost/make_shared.hpp>

#include "logic/ball/ball.h"
#include "logic/ball/sub_level_colors.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/game/medals.h"
#include "logic/game/medals_stats.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

// Runs only while the stage is being played. Creatures come home before new chains are spawned, so
// spawn_chains() counts the chains left after any merging.
void Game::spawn_and_bring_home() {
  if (stage_state_ != stage_playing) return;
  end_stopping_effects();
  bring_creatures_home();
  spawn_chains();
}

void Game::end_stopping_effects() {
  if (!bonus_manager_.go_back_active() && !bonus_manager_.stop_active()) return;
  // They end once every way's front-most chain is back behind the visible
  // part of its way.
  for (const boost::shared_ptr<Way>& way : ways_) {
    // A way without chains does not hold the effects up, but a single front piece still ahead of
    // the visible start on any way keeps both of them going.
    const Sequence* front = last_chain_on_way(way.get());
    if (front != nullptr && way->is_ahead(front->front_piece()->way_position(), way->first_visible())) return;
  }
  bonus_manager_.end_go_back_and_stop();
}

// Home means that the start point is ahead of the front piece and, unless the head is seated,
// ahead of the head as well. The chain needs a head region and at least one piece.
bool Game::creature_home(const Sequence& chain) const {
  const Way& way = chain.way();
  const WayPosition& start = way.data().start_point;
  const OstrelRegion& head = *chain.head_region();
  if (!head.is_seated() && !way.is_ahead(start, head.way_position())) return false;
  return way.is_ahead(start, chain.front_piece()->way_position());
}

void Game::bring_creatures_home() {
  seen_ways_.clear();
  // Walking from the back of the list, only the first live chain with a head on each way is
  // tested, so at most one creature per way comes home in a call. The walk relies on
  // remove_chain() leaving the iterator valid.
  for (auto it = chains_.rbegin(); it != chains_.rend(); ++it) {
    Sequence* chain = it->get();
    if (!is_live_on_game_way(*chain) || !chain->head_region()) continue;
    const Way* way = &chain->way();
    if (std::find(seen_ways_.begin(), seen_ways_.end(), way) != seen_ways_.end()) continue;
    seen_ways_.push_back(way);
    if (!creature_home(*chain)) continue;
    // The whole creature gathers into its rear part.
    while (!chain->tail_region()) {
      // Looked up before the chain is removed. A creature split in three takes two rounds: front
      // into middle, then middle into rear, where the tail ends the loop.
      Sequence* behind = previous_chain_on_way(*chain);
      if (behind == nullptr) break;
      chain->hand_pieces_to(*behind);
      remove_chain(*chain);
      chain = behind;
    }
    chain->lay_out_from(way->data().start_point);
    // Both regions must refer to the surviving chain, not to one removed by the merge.
    if (const boost::shared_ptr<OstrelRegion>& head = chain->head_region()) head->attach_to(*chain);
    if (const boost::shared_ptr<OstrelRegion>& tail = chain->tail_region()) tail->set_chain(chain);
    chain->speed().x = 0.0f;
    post_action(make_game_action<GameActionOstrelBackHome>(GameAction::OstrelBackHome, way));
    grade_counter(ostrels_back_home, ++medal_tally_->back_home);
  }
}

// Gathers totals and flags for each way first, then decides way by way whether a new chain is due.
void Game::spawn_chains() {
  const std::size_t count = ways_.size();
  // Per way: the pieces of its live chains, and flags 1 = has a chain,
  // 2 = busy (a rear piece has not gone far enough in).
  constexpr std::uint8_t has_chain = 1;
  constexpr std::uint8_t busy = 2;
  way_totals_.assign(count, 0);
  way_flags_.assign(count, 0);
  for (auto it = chains_.rbegin(); it != chains_.rend(); ++it) {
    const Sequence& chain = **it;
    if (!is_live_on_game_way(chain)) continue;
    // Every chain that gets here must lie on a way in ways_, or the index would run past the
    // per-way arrays.
    const auto index = static_cast<std::size_t>(
        std::find_if(ways_.begin(), ways_.end(), [&chain](const auto& way) { return way.get() == &chain.way(); }) -
        ways_.begin());
    way_totals_[index] += static_cast<std::uint32_t>(chain.size());
    way_flags_[index] |= has_chain;
    // One rear piece too close to the start is enough to mark the way as busy.
    if (chain.way().distance_past_start(chain.rear_piece()->way_position()) <
        way_settings(&chain.way()).path_for_next_sequence) {
      way_flags_[index] |= busy;
    }
  }
  const std::uint32_t small = settings::sequence_size_small_seq.value();
  for (std::size_t i = std::min(count, next_spawn_times_.size()); i-- > 0;) {
    // A way waits only while all four conditions hold. An empty way, one with few pieces, or one
    // whose rear pieces have gone far enough in gets a chain even before its time is up.
    if (next_spawn_times_[i] > time_ && (way_flags_[i] & has_chain) != 0 && way_totals_[i] > small &&
        (way_flags_[i] & busy) != 0) {
      continue;
    }
    const core::WaySettings& settings = way_settings(ways_[i].get());
    // The wait restarts from now, whichever condition brought the chain about.
    next_spawn_times_[i] = time_ + settings.sequences_dtime;
    // Clamped before the cast, as a size of -1 would otherwise become 4294967295.
    Sequence* chain = spawn_chain(ways_[i], static_cast<std::uint32_t>(std::max(settings.sequences_size, 0)),
                                  settings.sequences_uniformity);
    // Replaces the forward speed that spawn_chain() gave the chain with the roll-out speed.
    chain->set_speed(settings.speed_roll_out);
    chain->create_regions();
  }
}

Sequence* Game::spawn_chain(const boost::shared_ptr<Way>& way, std::uint32_t count, std::int32_t max_run) {
  const boost::shared_ptr<Sequence> chain =
      boost::make_shared<Sequence>(this, way, way_settings(way.get()).speed_forward);
  // Three radii are one and a half ball diameters. With a radius of 10, a rear piece 12 away from
  // the start moves the start to 30 behind that piece.
  const float room = 3.0f * settings::ball_radius.value();
  WayPosition start = way->data().start_point;
  for (const boost::shared_ptr<Sequence>& other : chains_) {
    if (!is_live(*other) || other->empty() || &other->way() != way.get()) continue;
    const WayPosition rear = other->rear_piece()->way_position();
    if (way->distance_between(start, rear) < room) {
      // Later chains are compared with the start already moved back, so several chains near the
      // entrance can push it back step by step.
      start = rear;
      float back = -room;
      std::int32_t link = -1;
      way->move(start, back, link);
    }
  }
  chain->spawn(count, max_run, start, -1, &random_sub_level_colour, true);
  insert_chain(chain);
  // The caller gets a plain pointer, while the chain itself is kept by the Game through
  // insert_chain().
  return chain.get();
}

}  // namespace nurax::ob::logic
