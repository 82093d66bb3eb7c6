// The Game's part of a saved sub-level: its own fields, its objects as
// shared references, and the re-linking that binds what was read.
#include <boost/make_shared.hpp>

#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/counted_io.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/game/medals_stats.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

namespace {

// Version 1 added the medal tally, version 2 the lift system.
constexpr std::uint8_t game_io_version = 2;
constexpr std::uint8_t timer_class_version = 0;

void write_timer(io::OStream& out, const RandomInterval& timer) {
  io::write_byte(out, timer_class_version);
  out.write_int32(timer.credit).write_int32(timer.threshold).write_int32(timer.lower).write_int32(timer.upper);
}

void read_timer(io::IStream& in, RandomInterval& timer) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  in.read_int32(timer.credit).read_int32(timer.threshold).read_int32(timer.lower).read_int32(timer.upper);
}

template <class Container>
void write_shared_list(io::OStream& out, const Container& list) {
  write_count(out, list.size());
  for (const auto& element : list) io::write_shared(out, element);
}

// Appends the elements read; stops at the first failure, so a damaged count
// costs no more than the bytes that are there.
template <class Container>
void read_shared_list(io::IStream& in, Container& list) {
  std::uint32_t count = 0;
  if (!read_count(in, count)) return;
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    typename Container::value_type element;
    io::read_shared(in, element);
    if (in.good()) list.push_back(std::move(element));
  }
}

// What the update step takes for granted of the ways, chains and shots: a chain
// has a way, and its pieces and regions name it as theirs (so no piece sits
// in two chains, and none points at a chain that is gone after loading).
bool linkable(const Game& game, const Game::Chains& chains, const Game::Shots& shots) {
  // A Game is always built with its contour, which brings the feed and lift
  // ways along; the supply and the lift run on them.
  if (!game.contour_way() || !game.lift_way() || !game.left_feed_way() || !game.right_feed_way()) return false;
  for (const auto& chain : chains) {
    if (!chain || !chain->way_ref()) return false;
    for (const auto& piece : chain->pieces()) {
      if (piece->chain() != chain.get()) return false;
    }
    for (const auto& region : {chain->head_region(), chain->tail_region()}) {
      if (region && region->chain() != chain.get()) return false;
    }
  }
  for (const auto& shot : shots) {
    if (!shot) return false;
  }
  return true;
}

}  // namespace

void Game::save(io::OStream& out) {
  flush_removed();
  io::write_byte(out, game_io_version);
  // A restored game always runs: whoever paused it pauses it again.
  out.write_int32(std::int32_t{0});
  io::write_byte(out, static_cast<std::uint8_t>(started_ ? 1 : 0));
  out.write_int32(stage_state_);
  write_shared_list(out, ways_);
  io::write_shared(out, contour_);
  io::write_shared(out, lift_way_);
  io::write_shared(out, left_feed_);
  io::write_shared(out, right_feed_);
  write_shared_list(out, chains_);
  io::write_shared(out, platform_);
  write_shared_list(out, shots_);
  out.write_int32(time_);
  write_count(out, next_spawn_times_.size());
  for (const float when : next_spawn_times_) out.write_int32(when);
  out.write_int32(life_report_time_);
  io::write_byte(out, static_cast<std::uint8_t>(life_reported_ ? 1 : 0));
  out.write_int32(lives_);
  out.write_int32(coins_);
  out.write_int32(score_);
  write_timer(out, bonus_timer_);
  write_timer(out, coin_timer_);
  bonus_manager_.save(out);
  speed_rules_.save(out);
  io::write_shared(out, mission_);
  medal_tally_->write(out);
  lift_system_.save(out);
}

void Game::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  removed_chains_.clear();
  removed_shots_.clear();

  in.read_int32(pause_count_);
  pause_count_ = 0;
  std::uint8_t flag = 0;
  io::read_byte(in, flag);
  started_ = flag != 0;
  in.read_int32(stage_state_);
  ways_.clear();
  read_shared_list(in, ways_);

  io::read_shared(in, contour_);
  io::read_shared(in, lift_way_);
  io::read_shared(in, left_feed_);
  io::read_shared(in, right_feed_);

  // Loading over a running Game replaces what it held.
  chains_.clear();
  read_shared_list(in, chains_);

  if (platform_) {
    remove_object(platform_);
    platform_.reset();
  }
  io::read_shared(in, platform_);
  // The Game never runs without a launcher; a stream that names none is
  // damaged, and the owner resets the Game.
  if (!platform_) {
    platform_ = boost::make_shared<Platform>();
    in.setstate(io::fail_bit);
  }

  shots_.clear();
  read_shared_list(in, shots_);
  in.read_int32(time_);
  next_spawn_times_.clear();
  std::uint32_t count = 0;
  if (read_count(in, count)) in.read_elements(next_spawn_times_, count);
  in.read_int32(life_report_time_);
  io::read_byte(in, flag);
  life_reported_ = flag != 0;
  in.read_int32(lives_);
  in.read_int32(coins_);
  in.read_int32(score_);
  read_timer(in, bonus_timer_);
  read_timer(in, coin_timer_);

  bonus_manager_.load(in, this);
  speed_rules_.load(in, *this);
  io::read_shared(in, mission_);

  if (version >= 1) medal_tally_->read(in);
  if (version >= 2) {
    lift_system_.load(in, this);
  } else {
    lift_system_.reset();
  }

  // Half-read objects are not bound to the Game: the owner resets it.
  if (!in.good() || !linkable(*this, chains_, shots_)) {
    in.setstate(io::fail_bit);
    return;
  }

  platform_->set_game(this);
  add_object(platform_);
  if (mission_) mission_->set_game(this);
  for (auto it = shots_.begin(); it != shots_.end();) {
    if (!(*it)->ball()) {
      it = shots_.erase(it);
      continue;
    }
    (*it)->relink(this);
    ++it;
  }
  for (const boost::shared_ptr<Sequence>& chain : chains_) chain->relink(this);

  if (life_reported_) post_action(boost::make_shared<GameAction>(GameAction::LifeLost));
}

}  // namespace nurax::ob::logic
