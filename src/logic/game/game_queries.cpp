// What chains, shots and rules ask of the Game.
#include <algorithm>

#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

namespace {

// Answers lookups over the Game's lists by linear scans that compare addresses, so a pointer that
// matches nothing gives null, false, zero or a default record in most queries. The neighbour
// queries lean on the rear-to-front order of chains_: scanning forward from a chain meets those
// ahead of it, scanning in reverse those behind. Chains flagged for removal or emptied of pieces
// are stepped over there, while the plain reference lookups still find them until they leave the
// list. chains_touching builds on these scans to decide whether two chains meet.
template <class List, class Raw>
auto find_ref(const List& list, const Raw* raw) -> typename List::value_type {
  const auto it = std::find_if(list.begin(), list.end(), [raw](const auto& ref) { return ref.get() == raw; });
  return it != list.end() ? *it : typename List::value_type();
}

}  // namespace

const core::WaySettings& Game::way_settings(const Way* way) const {
  static const core::WaySettings none;
  const auto it = std::find_if(ways_.begin(), ways_.end(), [way](const auto& ref) { return ref.get() == way; });
  // The index ties two vectors together, so way_settings_ must keep the order of ways_. With two
  // records stored, the third way has index 2 and gets the zero record.
  const auto index = static_cast<std::size_t>(it - ways_.begin());
  return index < way_settings_.size() ? way_settings_[index] : none;
}

const SpeedTriple& Game::reference_speed(const Way* way) const {
  // Before a contour is set contour_ is null too, so without the null test a null way would match
  // it and get the contour's speed.
  if (way != nullptr && way == contour_.get()) return contour_speed_;
  return way_settings(way).speed_forward;
}

bool Game::is_game_way(const Way* way) const {
  return std::any_of(ways_.begin(), ways_.end(), [way](const auto& ref) { return ref.get() == way; });
}

boost::shared_ptr<Way> Game::way_ref(const Way* way) const {
  if (boost::shared_ptr<Way> found = find_ref(ways_, way)) return found;
  if (way == contour_.get()) return contour_;
  if (way == lift_way_.get()) return lift_way_;
  if (way == left_feed_.get()) return left_feed_;
  return right_feed_;
}

boost::shared_ptr<Sequence> Game::chain_ref(const Sequence* chain) const { return find_ref(chains_, chain); }

boost::shared_ptr<BallFree> Game::shot_ref(const BallFree* shot) const { return find_ref(shots_, shot); }

bool Game::is_live_on_game_way(const Sequence& chain) const {
  return is_live(chain) && !chain.empty() && is_game_way(&chain.way());
}

Sequence* Game::first_chain_on_way(const Way* way) const {
  for (const boost::shared_ptr<Sequence>& chain : chains_) {
    if (is_live(*chain) && !chain->empty() && &chain->way() == way) return chain.get();
  }
  return nullptr;
}

Sequence* Game::last_chain_on_way(const Way* way) const {
  for (auto it = chains_.rbegin(); it != chains_.rend(); ++it) {
    if (is_live(**it) && !(*it)->empty() && &(*it)->way() == way) return it->get();
  }
  return nullptr;
}

Sequence* Game::next_chain_on_way(const Sequence& chain) const {
  // The starting chain is not tested for being live, so one already flagged for removal can still
  // find its neighbour.
  auto it = std::find_if(chains_.begin(), chains_.end(), [&chain](const auto& ref) { return ref.get() == &chain; });
  if (it == chains_.end()) return nullptr;
  for (++it; it != chains_.end(); ++it) {
    if (is_live(**it) && !(*it)->empty() && &(*it)->way() == &chain.way()) return it->get();
  }
  return nullptr;
}

Sequence* Game::previous_chain_on_way(const Sequence& chain) const {
  auto it = std::find_if(chains_.rbegin(), chains_.rend(), [&chain](const auto& ref) { return ref.get() == &chain; });
  if (it == chains_.rend()) return nullptr;
  for (++it; it != chains_.rend(); ++it) {
    if (is_live(**it) && !(*it)->empty() && &(*it)->way() == &chain.way()) return it->get();
  }
  return nullptr;
}

std::int32_t Game::chains_ahead_with_tail(const Sequence& chain) const {
  auto it = std::find_if(chains_.begin(), chains_.end(), [&chain](const auto& ref) { return ref.get() == &chain; });
  if (it == chains_.end()) return 0;
  std::int32_t count = 0;
  for (++it; it != chains_.end(); ++it) {
    // Emptiness is not tested here, unlike in the neighbour searches: a live chain counts by its
    // tail region alone.
    if (is_live(**it) && &(*it)->way() == &chain.way() && (*it)->tail_region()) ++count;
  }
  return count;
}

// Whichever chain turns up first decides, so a chain compared with itself gives true. Ways are not
// compared; the answer means behind or ahead only for chains of one way.
bool Game::comes_before(const Sequence& a, const Sequence& b) const {
  for (const boost::shared_ptr<Sequence>& chain : chains_) {
    if (chain.get() == &a) return true;
    if (chain.get() == &b) return false;
  }
  return false;
}

bool Game::chains_touching(const Ball& a, const Ball& b) const {
  Sequence* behind = a.chain();
  Sequence* ahead = b.chain();
  if (behind == nullptr || ahead == nullptr || behind == ahead || &behind->way() != &ahead->way()) return false;
  const Ball* last = &a;
  const Ball* first = &b;
  // Callers may pass the pieces in either order; the swap keeps each piece with its chain.
  if (!comes_before(*behind, *ahead)) {
    std::swap(behind, ahead);
    std::swap(last, first);
  }
  if (behind->front_piece().get() != last || ahead->rear_piece().get() != first) return false;
  // Fails when another live chain with pieces lies between the two, or when the one ahead is
  // flagged for removal.
  if (next_chain_on_way(*behind) != ahead) return false;
  const Way& way = behind->way();
  // A copy is moved, so the piece keeps its own position. With a ball radius of 20 the limit lies
  // 40.5 ahead of last: a first piece 40 ahead touches, one 41 ahead does not.
  WayPosition limit = last->way_position();
  float distance = 2.0f * settings::ball_radius.value() + 0.5f;
  std::int32_t link = -1;
  way.move(limit, distance, link);
  return !way.is_ahead(first->way_position(), limit);
}

boost::shared_ptr<Sequence> stored_chain_ref(const Sequence* chain) {
  if (chain == nullptr || chain->game() == nullptr) return {};
  return chain->game()->chain_ref(chain);
}

}  // namespace nurax::ob::logic
