// The Game's side of the launcher's supply: the initial fill, the per-step
// bookkeeping of its colours, the pieces moving between the contour and the
// feed ways, the lift's deliveries and the launcher's choice of its next piece.
#include "logic/game/game.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <boost/make_shared.hpp>

#include "foundation/profile/profile.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_colour.h"
#include "logic/ball/ball_free.h"
#include "logic/ball/piece_contact.h"
#include "logic/ball/sub_level_colors.h"
#include "logic/chain/sequence.h"
#include "logic/launcher/launcher_supply.h"
#include "logic/launcher/platform.h"
#include "logic/settings.h"
#include "logic/way/way.h"
#include "platform/random.h"

namespace nurax::ob::logic {

namespace {

constexpr std::size_t index_of(std::int32_t colour) { return static_cast<std::size_t>(colour); }

bool within(const Ball& piece, math::Point2<float> point, float limit) {
  return math::length_squared(piece.position() - point) < limit * limit;
}

// The contour chains at and near the contour's two ends, as the supply step
// and the lift's deliveries see them (a later chain in the list wins).
struct ContourEnds {
  Sequence* at_first = nullptr;
  Sequence* near_first = nullptr;
  Sequence* at_last = nullptr;
  Sequence* near_last = nullptr;
};

ContourEnds find_contour_ends(const Game& game) {
  ContourEnds ends;
  const Way& contour = *game.contour_way();
  const math::Point2<float> first = contour.start_position().position();
  const math::Point2<float> last = contour.end_position().position();
  const float diameter = 2.0f * settings::ball_radius.value();
  for (const boost::shared_ptr<Sequence>& chain : game.chains()) {
    if (game.is_chain_removed(*chain) || chain->empty() || &chain->way() != &contour) continue;
    if (within(*chain->rear_piece(), first, 0.5f)) ends.at_first = chain.get();
    if (within(*chain->rear_piece(), first, diameter)) ends.near_first = chain.get();
    if (within(*chain->front_piece(), last, 0.5f)) ends.at_last = chain.get();
    if (within(*chain->front_piece(), last, diameter)) ends.near_last = chain.get();
  }
  return ends;
}

Sequence* find_feed_chain(const Game& game, const Way* feed) {
  Sequence* found = nullptr;
  for (const boost::shared_ptr<Sequence>& chain : game.chains()) {
    if (!game.is_chain_removed(*chain) && !chain->empty() && &chain->way() == feed) found = chain.get();
  }
  return found;
}

std::int32_t size_of(const Sequence* chain) { return chain ? static_cast<std::int32_t>(chain->size()) : 0; }

// The end piece of a contour chain that faces a feed way: the rear-most one
// at F (side +1), the front-most one at L (side -1).
const boost::shared_ptr<Ball>& facing_piece(const Sequence& chain, std::int32_t side) {
  return side == 1 ? chain.rear_piece() : chain.front_piece();
}

// The feed chain's front piece steps back from the piece the lift brings up,
// and the contour chain at that end moves out of its way.
void clear_the_top(const Ball& arriving, Sequence* feed, Sequence* contour_end, std::int32_t side) {
  if (feed == nullptr) return;
  const boost::shared_ptr<Ball> front = feed->front_piece();
  if (piece_overlap(arriving, *front) > 0.0f) front->place_beside(arriving, -1);
  if (contour_end != nullptr && piece_overlap(*facing_piece(*contour_end, side), *front) > 0.0f) {
    contour_end->make_room(*front, side);
  }
}

// Step 8 of the supply step: pieces from the contour's ends onto the feed
// ways, room for the lift's piece at the top, and the two feed ways
// balanced against the contour's ends.
void move_supply_pieces(Game& game) {
  Sequence* left = find_feed_chain(game, game.left_feed_way().get());
  Sequence* right = find_feed_chain(game, game.right_feed_way().get());
  ContourEnds ends = find_contour_ends(game);
  const LiftSystem& lift = game.lift_system();

  if (left == nullptr && right == nullptr) {
    if (lift.lifted_count() > 0 || (ends.at_first == nullptr && ends.at_last == nullptr)) return;
    bool first_side = ends.at_first != nullptr;
    if (ends.at_first != nullptr && ends.at_last != nullptr) {
      const std::size_t at_first = ends.at_first->size();
      const std::size_t at_last = ends.at_last->size();
      first_side = at_first != at_last ? at_first > at_last : (platform::rand() & 1) != 0;
    }
    if (first_side) {
      left = game.move_piece_to_way(ends.at_first->rear_piece(), game.left_feed_way(), true);
      ends.near_first = ends.at_first->empty() ? nullptr : ends.at_first;
    } else {
      right = game.move_piece_to_way(ends.at_last->front_piece(), game.right_feed_way(), true);
      ends.near_last = ends.at_last->empty() ? nullptr : ends.at_last;
    }
  }

  if (const Ball* arriving = lift.lifted_front_piece()) {
    clear_the_top(*arriving, left, ends.near_first, 1);
    clear_the_top(*arriving, right, ends.near_last, -1);
  } else {
    // The feed chain's rear piece keeps clear of the contour chain it left.
    Sequence* feed = left != nullptr ? left : right;
    const std::int32_t side = left != nullptr ? 1 : -1;
    Sequence* contour_end = side == 1 ? ends.near_first : ends.near_last;
    if (feed != nullptr && contour_end != nullptr) {
      const boost::shared_ptr<Ball> partner = facing_piece(*contour_end, side);
      if (piece_overlap_visible(*partner, *feed->rear_piece()) > 0.0f) feed->rear_piece()->place_beside(*partner, 1);
    }
  }

  // A feed piece at M crosses to the other feed way when the other end of
  // the contour holds fewer pieces.
  const std::int32_t first_count = size_of(ends.near_first);
  const std::int32_t last_count = size_of(ends.near_last);
  const math::Point2<float> middle = game.lift_way()->end_position().position();
  const auto cross = [&](Sequence* feed, std::int32_t own_end, std::int32_t other_end,
                         const boost::shared_ptr<Way>& to) {
    if (feed == nullptr || other_end >= own_end || !within(*feed->rear_piece(), middle, 0.5f)) return;
    game.move_piece_to_way(feed->front_piece(), to, false)->set_speed(game.contour_speed());
  };
  cross(left, first_count, last_count, game.right_feed_way());
  cross(right, last_count, first_count, game.left_feed_way());
}

}  // namespace

bool Game::is_supply_way(const Way* way) const {
  return way != nullptr && (way == contour_.get() || way == left_feed_.get() || way == right_feed_.get());
}

Sequence* Game::most_advanced_chain() const {
  Sequence* best = nullptr;
  float least = 0.0f;
  for (const boost::shared_ptr<Sequence>& chain : chains_) {
    if (!is_live_on_game_way(*chain)) continue;
    const float to_end = chain->way().distance_to_end(chain->front_piece()->way_position());
    if (best == nullptr || to_end < least) {
      best = chain.get();
      least = to_end;
    }
  }
  return best;
}

boost::shared_ptr<Ball> Game::next_ball_for_platform() const {
  ProfileScope scope("Game::next_ball_for_platform()");
  if (!contour_ || !platform_) return {};
  const float x = platform_->position().x;
  const WayPosition first = contour_->start_position();
  const WayPosition last = contour_->end_position();
  // Horizontal distances beyond either end of the contour, so that a score
  // adds the launcher's distance to an end and the piece's path distance
  // from it.
  const float sense = last.x < first.x ? 1.0f : -1.0f;
  const float beyond_first = (x - first.x) * sense;
  const float beyond_last = (x - last.x) * -sense;
  const float first_at = contour_->distance_at(first);
  const float last_at = contour_->distance_at(last);
  float best = std::numeric_limits<float>::infinity();
  boost::shared_ptr<Ball> result;
  for (const boost::shared_ptr<Sequence>& chain : chains_) {
    if (!is_live(*chain)) continue;
    const Way* way = &chain->way();
    const bool feed = way == left_feed_.get() || way == right_feed_.get();
    if (!feed && way != contour_.get()) continue;
    for (const Sequence::Piece& piece : chain->pieces()) {
      float score = 0.0f;
      if (feed) {
        score = std::fabs(piece->position().x - x);
      } else {
        const float along = contour_->distance_at(piece->way_position());
        score = std::min(std::fabs(beyond_first - (along - first_at)), std::fabs(beyond_last - (last_at - along)));
      }
      if (score < best) {
        best = score;
        result = piece;
      }
    }
  }
  return result;
}

void Game::make_platform_ball(boost::shared_ptr<Ball>& out, const boost::shared_ptr<Ball>& replacement) {
  const boost::shared_ptr<Ball> taken = next_ball_for_platform();
  if (!taken) return;
  Sequence& chain = *taken->chain();
  if (replacement) {
    chain.replace_piece(*taken, replacement);
  } else {
    chain.remove_piece(*taken);
  }
  out = taken;
}

Sequence* Game::move_piece_to_way(boost::shared_ptr<Ball> piece, const boost::shared_ptr<Way>& way, bool at_start) {
  if (Sequence* from = piece->chain()) from->remove_piece(*piece);
  piece->set_way_position(at_start ? way->start_position() : way->end_position());
  const SpeedTriple speed =
      at_start ? contour_speed_ : SpeedTriple{contour_speed_.x, contour_speed_.y, -contour_speed_.z};
  const boost::shared_ptr<Sequence> chain = boost::make_shared<Sequence>(this, way, speed);
  chain->push_back_piece(piece);
  insert_chain(chain);
  return chain.get();
}

void Game::fill_supply() {
  if (!contour_) return;
  RandColorForInit colours(most_advanced_chain());
  const Sequence::ColourSource draw = [&colours] { return colours(); };
  const auto storage = static_cast<std::uint32_t>(std::max(rules_.storage, 0));
  const float max_speed = contour_speed_.y;
  const float acceleration = contour_speed_.z;
  const auto from_first = boost::make_shared<Sequence>(this, contour_, SpeedTriple{0.0f, max_speed, -acceleration});
  const auto from_last = boost::make_shared<Sequence>(this, contour_, SpeedTriple{0.0f, max_speed, acceleration});
  from_first->spawn(storage, 1, contour_->start_position(), 1, draw, false);
  from_last->spawn(storage, 1, contour_->end_position(), -1, draw, false);
  insert_chain(from_first);
  insert_chain(from_last);
  const auto feed = boost::make_shared<Sequence>(this, left_feed_, contour_speed_);
  feed->spawn(1, 1, left_feed_->end_position(), -1, draw, false);
  insert_chain(feed);
}

void Game::update_supply() {
  if (!contour_) return;
  SupplyScratch& s = supply_scratch_;
  s.clear();
  const std::int64_t goal = 2 * static_cast<std::int64_t>(rules_.storage) + 1;
  std::int64_t total = 0;
  const auto count = [&s](const boost::shared_ptr<Ball>& piece, bool listed) {
    if (!is_supply_colour(piece->kind(), piece->colour())) return;
    ++s.counts[index_of(piece->colour())];
    if (listed) s.lists[index_of(piece->colour())].push_back(piece);
  };
  const auto flag = [](const Sequence& chain, std::array<bool, 9>& flags) {
    for (const Sequence::Piece& piece : chain.pieces()) {
      if (is_supply_colour(piece->kind(), piece->colour())) flags[index_of(piece->colour())] = true;
    }
  };

  // What the supply holds: its chains, the shots in flight and the launcher.
  for (const boost::shared_ptr<Sequence>& chain : chains_) {
    if (!is_live(*chain) || !is_supply_way(&chain->way())) continue;
    total += static_cast<std::int64_t>(chain->size());
    for (const Sequence::Piece& piece : chain->pieces()) count(piece, true);
  }
  for (const boost::shared_ptr<BallFree>& shot : shots_) {
    if (is_shot_removed(*shot) || shot->connecting()) continue;
    ++total;
    if (shot->ball()) count(shot->ball(), shot->ball()->chain() != nullptr);
  }
  const boost::shared_ptr<Ball> held = platform_->ball();
  if (held) {
    ++total;
    count(held, false);
  }

  // The colours of each way's front-most creature, and of the whole board.
  for (const boost::shared_ptr<Way>& way : ways_) {
    for (const Sequence* chain = last_chain_on_way(way.get()); chain != nullptr;
         chain = previous_chain_on_way(*chain)) {
      flag(*chain, s.wanted);
      if (chain->tail_region()) break;
    }
  }
  for (const boost::shared_ptr<Sequence>& chain : chains_) {
    if (is_live(*chain) && is_game_way(&chain->way())) flag(*chain, s.present);
  }

  // Colours gone from the board leave the supply.
  if (held && is_supply_colour(held->kind(), held->colour()) && !s.present[index_of(held->colour())]) {
    s.dropped.push_back(platform_->take_ball());
  }
  const auto cut_out = [&s](const boost::shared_ptr<Ball>& piece) {
    if (Sequence* chain = piece->chain()) chain->remove_piece(*piece);
    s.dropped.push_back(piece);
  };
  for (std::size_t c = 0; c < s.lists.size(); ++c) {
    if (s.present[c]) continue;
    for (const boost::shared_ptr<Ball>& piece : s.lists[c]) cut_out(piece);
    s.lists[c].clear();
  }

  // Trimming down to the supply's size, never a colour's last piece.
  const auto surplus = [&] {
    return lift_system_.lifted_count() + total - static_cast<std::int64_t>(s.dropped.size()) - goal;
  };
  while (surplus() > 0) {
    std::size_t most = 0;
    for (std::size_t c = 1; c < s.lists.size(); ++c) {
      if (s.counts[c] > 1 && !s.lists[c].empty() && (most == 0 || s.counts[c] > s.counts[most])) most = c;
    }
    if (most == 0) break;
    --s.counts[most];
    const boost::shared_ptr<Ball> piece = s.lists[most].back();
    s.lists[most].pop_back();
    cut_out(piece);
  }

  if (!s.dropped.empty()) {
    for (const boost::shared_ptr<Ball>& piece : s.dropped) remove_object(piece);
    total -= static_cast<std::int64_t>(s.dropped.size());
    consume_pieces(s.dropped, Consumption{});
  }

  // New pieces: first the creatures' colours the supply lacks, then the
  // rarest colours on the board.
  if (!lift_system_.busy()) {
    for (std::int32_t c = color_red; c <= color_white; ++c) {
      if (s.wanted[index_of(c)] && s.counts[index_of(c)] == 0) s.order.push_back(c);
    }
    if (std::find(s.present.begin(), s.present.end(), true) != s.present.end()) {
      while (total + static_cast<std::int64_t>(s.order.size()) < goal) {
        std::size_t rarest = 0;
        for (std::size_t c = 1; c < s.present.size(); ++c) {
          if (s.present[c] && (rarest == 0 || s.counts[c] < s.counts[rarest])) rarest = c;
        }
        s.order.push_back(static_cast<std::int32_t>(rarest));
        ++s.counts[rarest];
      }
    }
    if (!s.order.empty()) lift_system_.lift_pieces(s.order);
  }

  move_supply_pieces(*this);
  // The scratch keeps its room, not the pieces.
  s.clear();
}

void Game::lift_delivered(const boost::shared_ptr<Ball>& piece) {
  const ContourEnds ends = find_contour_ends(*this);
  const SpeedTriple& speed = contour_speed_;
  // Each feed way's front piece moves on to its end of the contour, where
  // the chain waiting there makes room for it.
  const auto pass_on = [this](const Way* feed_way, bool at_first, const SpeedTriple& rolling, Sequence* contour_end,
                              std::int32_t side) {
    Sequence* feed = first_chain_on_way(feed_way);
    if (feed == nullptr) return;
    const boost::shared_ptr<Ball> moved = feed->front_piece();
    move_piece_to_way(moved, contour_, at_first)->set_speed(rolling);
    if (contour_end != nullptr && piece_overlap_visible(*moved, *facing_piece(*contour_end, side)) > 0.0f) {
      contour_end->make_room(*moved, side);
    }
  };
  pass_on(left_feed_.get(), true, {0.0f, speed.y, -speed.z}, ends.near_first, 1);
  pass_on(right_feed_.get(), false, speed, ends.near_last, -1);
  piece->set_way_position(left_feed_->end_position());
  const auto chain = boost::make_shared<Sequence>(this, left_feed_, speed);
  chain->push_back_piece(piece);
  insert_chain(chain);
}

}  // namespace nurax::ob::logic
