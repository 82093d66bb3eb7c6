// The Game's bonus manager: falling bonuses, lasting effects, bonus words, the
// scoring counters and the completion sweep.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"
#include "logic/bonus/bonus_base.h"
#include "logic/bonus/bonus_type.h"
#include "logic/way/way_position.h"

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

class BonusFall;
class BonusWord;
class Game;
class Way;

// Everything about bonuses and the running counters between shots: the
// falling bonuses, the lasting effects, the bonus words, the table bonus
// kinds are drawn from, the chain and combo counters that multiply points,
// and the completion sweep that runs down every way when the sub-level is
// won.
class BonusManager {
 public:
  using Falling = std::list<boost::shared_ptr<BonusFall>>;

  // Builds one life-giving word from the skin's bonus word.
  explicit BonusManager(Game* game);
  // Falling bonuses are let go without leaving the scene.
  ~BonusManager();
  BonusManager(const BonusManager&) = delete;
  BonusManager& operator=(const BonusManager&) = delete;

  Game& game() const { return *game_; }

  // First in every Game step.
  void update(float dt);
  // At every reset and stage restart; falling bonuses leave the scene. The
  // table, the words and the spawn index stay.
  void restart();
  // Drops every lasting effect.
  void end_effects();

  // Cumulative probabilities of the (kind, probability) pairs; the
  // sequence-acceleration kind is never drawn.
  void set_probabilities(const std::vector<std::pair<std::int32_t, float>>& pairs);
  // A kind drawn by rand(); empty_type when the table is empty.
  std::int32_t choose_bonus_type() const;
  // A kind drawn by rand() from the table without one kind (its share goes
  // to the others); empty_type when nothing else is left.
  std::int32_t choose_bonus_type_except(std::int32_t excluded) const;
  const std::map<float, std::int32_t>& probabilities() const { return probabilities_; }
  // The index of the next falling bonus made in this step.
  std::int32_t next_spawn_index() { return spawn_index_++; }

  // Falling bonuses released where pieces were removed: one of a drawn kind
  // (nothing for an empty table; another kind when the draw is a letter
  // and no letter is dark), a jewel, a coin. Each enters the scene.
  void spawn_bonus(math::Point2<float> position);
  void spawn_jewel(math::Point2<float> position);
  void spawn_coin(math::Point2<float> position);
  // Puts a falling bonus into flight: into the list and the scene.
  void add_falling(const boost::shared_ptr<BonusFall>& bonus);
  // In flight, oldest first.
  const Falling& falling() const { return falling_; }

  // Counts a removal: indirect_scored raises the chain count; the first
  // direct hit of a shot raises the combo count and answers true.
  bool count_removal(bool direct_hit, bool indirect_scored);
  // The launcher fired: a shot that removed nothing ends the combo.
  void count_shot();
  std::int32_t chain_count() const { return chain_count_; }
  std::int32_t combo_count() const { return combo_count_; }
  bool shot_scored() const { return shot_scored_; }

  // Stores an effect in its slot, or extends the one already there.
  void add_effect(const boost::shared_ptr<BonusBase>& effect);
  bool slowing_active() const { return occupied(BonusBase::slowing); }
  bool go_back_active() const { return occupied(BonusBase::go_back); }
  bool stop_active() const { return occupied(BonusBase::stop); }
  bool intensifier_active() const { return occupied(BonusBase::intensifier); }
  void end_go_back_and_stop();
  void end_intensifier();
  // The slots, empty ones as null.
  const std::vector<boost::shared_ptr<BonusBase>>& effects() const { return effects_; }

  // Offers the letter to each word in order until one takes it.
  void activate_letter(wchar_t letter);
  // The lit letters of every word, word by word in letter order.
  std::vector<wchar_t> active_letters() const;
  const std::vector<boost::shared_ptr<BonusWord>>& words() const { return words_; }

  // The completion sweep: once started, a row of explosions walks back from
  // each way's effect point to where its front-most chain was, every
  // explosions_interval_time seconds; the path left before the end scores.
  void start_sweep();
  bool sweep_done() const;
  bool sweep_running() const { return !sweep_at_.empty(); }

  // The manager's part of the Game's stream. Loading binds everything read
  // to game and brings the falling bonuses into its scene (those of the
  // list it replaces leave).
  void save(io::OStream& out) const;
  void load(io::IStream& in, Game* game);

 private:
  bool occupied(std::int32_t slot) const { return static_cast<bool>(effects_[static_cast<std::size_t>(slot)]); }
  // Out of the scene.
  void release(const boost::shared_ptr<BonusFall>& bonus);
  void step_falling(float dt);
  void step_sweep();
  // Chains whose facing runs across the gap behind them would make three.
  std::int32_t pending_reactions() const;

  Game* game_;
  std::vector<boost::shared_ptr<BonusBase>> effects_;
  Falling falling_;
  std::vector<boost::shared_ptr<BonusWord>> words_;
  std::int32_t chain_count_ = 1;
  std::int32_t combo_count_ = 0;
  bool shot_scored_ = false;
  std::map<float, std::int32_t> probabilities_;
  std::vector<WayPosition> sweep_from_;
  std::vector<WayPosition> sweep_at_;
  float next_sweep_time_;
  float sweep_done_time_;
  std::set<boost::weak_ptr<Way>, boost::owner_less<boost::weak_ptr<Way>>> finished_ways_;
  std::int32_t spawn_index_ = 0;
};

}  // namespace nurax::ob::logic
