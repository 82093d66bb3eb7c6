// The Game, the simulation of one sub-level, and the record of how a removal is
// scored. Its members are defined across game.cpp and the game_*.cpp files.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "foundation/point2.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/chain/speed_changers.h"
#include "logic/chain/speed_triple.h"
#include "logic/game/game_callbacks.h"
#include "logic/game/game_rules.h"
#include "logic/game/game_stats.h"
#include "logic/launcher/launcher_supply.h"
#include "logic/launcher/lift_system.h"
#include "logic/random_interval.h"
#include "logic/way/way_settings.h"

namespace nurax::ob::logic {

class Ball;
class BallFree;
class GameAction;
class MedalsStats;
class Mission;
class Obj;
class OstrelRegion;
class Platform;
class Sequence;
class Way;

}  // namespace nurax::ob::logic

namespace nurax::io {
class IStream;
class OStream;
}  // namespace nurax::io

namespace nurax::ob::logic {

// How a removal came about, as Game::consume_pieces scores it.
struct Consumption {
  bool add_progress = false;
  bool scored = false;
  bool award_points = false;
  // The removal emptied a chain that carried a whole creature.
  bool creature_destroyed = false;
  // A shot removed the run itself (not chains meeting).
  bool direct_hit = false;
  // Creatures (chains with a tail region) ahead of the removal on its way.
  std::int32_t chains_ahead = 0;
  // The way the pieces came from; may be null.
  const Way* way = nullptr;
  std::int32_t run_credits = 0;
  std::int32_t knock_depth = 0;
  // The shot filled a slot between two pieces of its own colour.
  bool between = false;
  // The hit chain ran faster than its way's forward speed.
  bool fast = false;
};

// The simulation of one sub-level. It owns every logic object of the
// sub-level, advances them in fixed steps and reports everything through
// the five callbacks its view installs. It is filled through a GameSetup,
// then started; it runs on one thread and takes no locks.
class Game {
 public:
  enum StageState : std::int32_t { stage_playing = 0, stage_losing_life = 1, stage_complete = 2 };

  using Chains = std::list<boost::shared_ptr<Sequence>>;
  using Shots = std::list<boost::shared_ptr<BallFree>>;

  // Seeds the random generator from the performance counter.
  Game();
  // Chains, shots and the platform go without raising on_object_removed.
  virtual ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Lifecycle and input.
  void start();
  // Empties the Game before it is built or loaded again; keeps the platform
  // object, on_object_changed, the cursor position source, the pause counter
  // and the contour speed.
  void reset();
  // Starts the stage again after a lost life.
  void restart_stage();
  // Time stands still while the counter is above 0. The Game's own steps
  // never lower it: its view pauses once for every dialog or covering screen
  // and resumes as often (no lower bound). Loading a saved game sets it to 0.
  void pause() { ++pause_count_; }
  void resume() { --pause_count_; }
  void lose_life();
  void add_coin();
  void shoot();
  void swap_platform_ball();
  void move_platform(float x);
  GameStats game_stats() const;
  void set_game_stats(const GameStats& stats);
  const boost::shared_ptr<Mission>& mission() const { return mission_; }
  // 0 without a mission.
  float mission_progress() const;
  void add_mission_progress(float percent);

  // One step of dt seconds.
  void update(float dt);

  // The saved sub-level. Saving flushes the removed chains and shots first.
  // Loading reads into a Game that was reset and wired (callbacks, rules,
  // colours, way settings) and binds what it read to the Game; a damaged
  // stream fails (fail_bit, or the stream's exception) and leaves the
  // objects unbound, and the owner then resets the Game.
  void save(io::OStream& out);
  void load(io::IStream& in);

  // Building.
  void add_way(const boost::shared_ptr<Way>& way);
  // Builds the feed and lift ways from the contour's ends; rules first.
  void set_contour(const boost::shared_ptr<Way>& way);
  void set_rules(const GameRules& rules) { rules_ = rules; }
  void set_mission(const boost::shared_ptr<Mission>& mission);
  void set_contour_speed(const SpeedTriple& speed) { contour_speed_ = speed; }
  void set_way_settings(std::size_t index, const core::WaySettings& settings);
  void set_on_object_added(ObjectAddedCallback callback) { on_object_added_ = std::move(callback); }
  void set_on_object_changed(ObjectChangedCallback callback) { on_object_changed_ = std::move(callback); }
  void set_on_object_removed(ObjectRemovedCallback callback) { on_object_removed_ = std::move(callback); }
  void set_on_game_action(GameActionCallback callback) { on_game_action_ = std::move(callback); }
  void set_cursor_position_source(CursorPositionSource source) { cursor_position_source_ = std::move(source); }

  // Scene and events. Posting or reporting a change through an empty
  // callback throws boost::bad_function_call.
  void add_object(const boost::weak_ptr<Obj>& object);
  void remove_object(const boost::weak_ptr<Obj>& object);
  void object_changed(Obj& object);
  void post_action(const boost::shared_ptr<GameAction>& action);
  math::Point2<float> cursor_position() const;
  // Runs the chain's (shot's) removal step and flags it; flagged objects
  // stay in their lists, skipped by every loop, until the step's flush.
  void remove_chain(Sequence& chain);
  void remove_shot(BallFree& shot);
  bool is_chain_removed(const Sequence& chain) const { return removed_chains_.count(&chain) != 0; }
  bool is_shot_removed(const BallFree& shot) const { return removed_shots_.count(&shot) != 0; }
  void add_shot(const boost::shared_ptr<BallFree>& shot);
  // On each way the list runs from the chain furthest behind to the one
  // furthest ahead.
  void insert_chain(const boost::shared_ptr<Sequence>& chain);

  // Queries.
  // The settings of the way's index in the way list; a zero record for any
  // other way.
  const core::WaySettings& way_settings(const Way* way) const;
  // The reference of a way's speeds (the forward triple, for the contour its
  // own triple): its max_speed decides high-speed removals and how fast
  // shots turn around pieces.
  const SpeedTriple& reference_speed(const Way* way) const;
  bool is_game_way(const Way* way) const;
  boost::shared_ptr<Way> way_ref(const Way* way) const;
  boost::shared_ptr<Sequence> chain_ref(const Sequence* chain) const;
  boost::shared_ptr<BallFree> shot_ref(const BallFree* shot) const;
  // The rear-most / front-most live chain with pieces on the way.
  Sequence* first_chain_on_way(const Way* way) const;
  Sequence* last_chain_on_way(const Way* way) const;
  // The nearest live chain with pieces on the same way ahead / behind.
  Sequence* next_chain_on_way(const Sequence& chain) const;
  Sequence* previous_chain_on_way(const Sequence& chain) const;
  // Live chains ahead of chain on its way that carry a tail region.
  std::int32_t chains_ahead_with_tail(const Sequence& chain) const;
  // Whether two pieces are the facing end pieces of two neighbouring chains
  // of one way that lie at most 2R + 0.5 apart along it.
  bool chains_touching(const Ball& a, const Ball& b) const;
  // Whether chain a comes before chain b in the chain list.
  bool comes_before(const Sequence& a, const Sequence& b) const;

  // Removal and scoring. pieces are cut out of their chains already, rear
  // to front, at least one.
  void consume_pieces(const std::vector<boost::shared_ptr<Ball>>& pieces, const Consumption& how);
  void award_knock_medal(const boost::weak_ptr<OstrelRegion>& head, const boost::weak_ptr<OstrelRegion>& tail,
                         std::int32_t colour);
  void reset_destroy_series();
  void post_consumed(const boost::shared_ptr<Ball>& piece);

  // The launcher's supply (game_supply.cpp).
  // The supply piece nearest the launcher, or null.
  boost::shared_ptr<Ball> next_ball_for_platform() const;
  // Takes that piece out of its chain into out, replacement (when given)
  // taking its place; out stays as it is when there is none.
  void make_platform_ball(boost::shared_ptr<Ball>& out, const boost::shared_ptr<Ball>& replacement);
  void fill_supply();
  void update_supply();
  // Cuts the piece out and makes it the only piece of a new chain at the
  // way's first (at_start) or last position.
  Sequence* move_piece_to_way(boost::shared_ptr<Ball> piece, const boost::shared_ptr<Way>& way, bool at_start);
  // A piece the lift brought to the top enters the left feed way.
  void lift_delivered(const boost::shared_ptr<Ball>& piece);
  // The live chain on a way of the game nearest the end of its way.
  Sequence* most_advanced_chain() const;
  // The contour and the two feed ways.
  bool is_supply_way(const Way* way) const;

  // State.
  bool started() const { return started_; }
  std::int32_t pause_count() const { return pause_count_; }
  std::int32_t stage_state() const { return stage_state_; }
  float time() const { return time_; }
  std::int32_t lives() const { return lives_; }
  std::int32_t coins() const { return coins_; }
  std::int32_t score() const { return score_; }
  void add_score(std::int32_t points) { score_ += points; }
  // The reward of a completed life word.
  void add_life() { ++lives_; }
  const Chains& chains() const { return chains_; }
  const Shots& shots() const { return shots_; }
  const boost::shared_ptr<Platform>& platform() const { return platform_; }
  const std::vector<boost::shared_ptr<Way>>& ways() const { return ways_; }
  const boost::shared_ptr<Way>& contour_way() const { return contour_; }
  const boost::shared_ptr<Way>& lift_way() const { return lift_way_; }
  const boost::shared_ptr<Way>& left_feed_way() const { return left_feed_; }
  const boost::shared_ptr<Way>& right_feed_way() const { return right_feed_; }
  const GameRules& rules() const { return rules_; }
  const SpeedTriple& contour_speed() const { return contour_speed_; }
  const std::vector<float>& next_spawn_times() const { return next_spawn_times_; }
  float life_report_time() const { return life_report_time_; }
  bool life_reported() const { return life_reported_; }
  const RandomInterval& bonus_timer() const { return bonus_timer_; }
  const RandomInterval& coin_timer() const { return coin_timer_; }
  BonusManager& bonus_manager() { return bonus_manager_; }
  const BonusManager& bonus_manager() const { return bonus_manager_; }
  const SpeedChangers& speed_rules() const { return speed_rules_; }
  LiftSystem& lift_system() { return lift_system_; }
  const LiftSystem& lift_system() const { return lift_system_; }
  MedalsStats& medal_tally() { return *medal_tally_; }

 private:
  // The steps of update, in their order.
  void gather_collisions();
  void join_chains();
  void spawn_and_bring_home();
  void end_stopping_effects();
  void bring_creatures_home();
  // Whether a creature has rolled back out through its way's entry.
  bool creature_home(const Sequence& chain) const;
  void spawn_chains();
  void finish_stage();
  void check_chain_ends();
  void flush_removed();

  // A new chain of count pieces behind the way's start point (and behind
  // any chain still there), in the chain list.
  Sequence* spawn_chain(const boost::shared_ptr<Way>& way, std::uint32_t count, std::int32_t max_run);
  // Cuts a piece out of its chain and takes it off the scene.
  void drop_piece(Sequence& chain, boost::shared_ptr<Ball> piece);
  bool reached_end(const Sequence& chain) const;
  bool is_live(const Sequence& chain) const { return !is_chain_removed(chain); }
  bool is_live_on_game_way(const Sequence& chain) const;
  void post_medal(std::int32_t kind, std::int32_t grade, std::int32_t value);
  // Posts a medal when the counter equals one of the kind's norms.
  void grade_counter(std::int32_t kind, std::int32_t counter);

  // Set while the destructor lets go of chains and shots, whose pieces then
  // leave without a report.
  bool releasing_ = false;
  std::int32_t pause_count_ = 0;
  bool started_ = false;
  std::int32_t stage_state_ = stage_playing;
  Chains chains_;
  std::set<const Sequence*> removed_chains_;
  boost::shared_ptr<Platform> platform_;
  Shots shots_;
  std::set<const BallFree*> removed_shots_;
  float time_ = 0.0f;
  std::vector<float> next_spawn_times_;
  float life_report_time_;
  bool life_reported_ = false;
  std::int32_t lives_;
  std::int32_t coins_ = 0;
  std::int32_t score_ = 0;
  RandomInterval bonus_timer_;
  RandomInterval coin_timer_;
  BonusManager bonus_manager_;
  SpeedChangers speed_rules_;
  boost::shared_ptr<Mission> mission_;
  ObjectAddedCallback on_object_added_;
  ObjectChangedCallback on_object_changed_;
  ObjectRemovedCallback on_object_removed_;
  GameActionCallback on_game_action_;
  CursorPositionSource cursor_position_source_;
  std::vector<boost::shared_ptr<Way>> ways_;
  boost::shared_ptr<Way> contour_;
  boost::shared_ptr<Way> lift_way_;
  boost::shared_ptr<Way> left_feed_;
  boost::shared_ptr<Way> right_feed_;
  LiftSystem lift_system_;
  boost::shared_ptr<MedalsStats> medal_tally_;
  GameRules rules_;
  SpeedTriple contour_speed_;
  std::vector<core::WaySettings> way_settings_;
  // Scratch of the spawning step, kept so that a step does not allocate.
  std::vector<const Way*> seen_ways_;
  std::vector<std::uint32_t> way_totals_;
  std::vector<std::uint8_t> way_flags_;
  SupplyScratch supply_scratch_;
};

// Posts Teleportation for a portal crossed (link 0 or more).
void post_teleportation(std::int32_t link, Game& game);

// The Game's shared reference to a chain, or null (also for a chain
// outside every Game).
boost::shared_ptr<Sequence> stored_chain_ref(const Sequence* chain);

}  // namespace nurax::ob::logic
