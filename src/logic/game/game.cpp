/*
 * Holds the state of a stage in play, from ways, chains, shots and platform to counters, timers
 * and mission, and tells listeners about objects and actions. Ways and rules are set first, then
 * start() brings the objects in; reset() goes back to an empty game, while restart_stage() replays
 * the same stage. Objects enter and leave through add_object and remove_object. Removed chains and
 * shots are emptied and marked, but stay in their lists at that point.
 */
#include "logic/game/game.h"

#include <boost/make_shared.hpp>

#include "foundation/exception.h"
#include "foundation/text.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/chain/sequence.h"
#include "logic/game/game_action.h"
#include "logic/game/medals_stats.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/settings.h"
#include "logic/way/way.h"
#include "platform/random.h"

namespace nurax::ob::logic {

Game::Game()
    : platform_(boost::make_shared<Platform>()),
      life_report_time_(settings::infinity),
      lives_(settings::game_num_lifes.value()),
      bonus_manager_(this),
      speed_rules_(*this),
      lift_system_(this),
      medal_tally_(boost::make_shared<MedalsStats>()) {
  platform::srand(platform::clock_seed());
}

Game::~Game() {
  // While this is set, remove_object still detaches objects but does not call the listener.
  releasing_ = true;
  shots_.clear();
  removed_shots_.clear();
  chains_.clear();
  removed_chains_.clear();
  platform_.reset();
  releasing_ = false;
}

void Game::start() {
  started_ = true;
  // There is one spawn time for each way, so the ways have to be added before this.
  next_spawn_times_.resize(ways_.size(), 0.0f);
  add_object(platform_);
  spawn_and_bring_home();
  fill_supply();
  // The bonus timer draws first.
  bonus_timer_.start(rules_.bonus_min, rules_.bonus_max);
  coin_timer_.start(rules_.coin_min, rules_.coin_max);
  // Started, not merely reset: an unbound door never closes again and the
  // supply would wait for the lift for good.
  lift_system_.start();
}

void Game::reset() {
  medal_tally_->reset();
  ways_.clear();
  contour_.reset();
  lift_way_.reset();
  left_feed_.reset();
  right_feed_.reset();
  chains_.clear();
  removed_chains_.clear();
  way_settings_.clear();
  if (platform_) {
    platform_->clear();
    // The platform leaves the game but is not destroyed, because start() adds the same one again.
    remove_object(platform_);
  }
  shots_.clear();
  removed_shots_.clear();
  bonus_manager_.restart();
  rules_.clear();
  score_ = 0;
  coins_ = 0;
  time_ = 0.0f;
  lives_ = settings::game_num_lifes.value();
  next_spawn_times_.clear();
  life_report_time_ = settings::infinity;
  mission_.reset();
  bonus_timer_.clear();
  coin_timer_.clear();
  // The listeners go only after the platform's removal above, which is still reported.
  on_object_added_.clear();
  on_object_removed_.clear();
  on_game_action_.clear();
  started_ = false;
  stage_state_ = stage_playing;
  life_reported_ = false;
  lift_system_.reset();
  // The pause counter stays: the view pauses and resumes the same counter
  // around a restart or a new build.
}

// Unlike reset(), this keeps the ways, rules, lives, coins, score and listeners. The mission check
// comes first, so a refused restart changes nothing.
void Game::restart_stage() {
  if (!mission_) throw_logic_error(NURAX_HERE, "A stage restarts only with a mission");
  medal_tally_->reset();
  platform_->clear();
  chains_.clear();
  removed_chains_.clear();
  shots_.clear();
  removed_shots_.clear();
  bonus_manager_.restart();
  time_ = 0.0f;
  life_report_time_ = settings::infinity;
  bonus_timer_.restart();
  coin_timer_.restart();
  mission_->reset_progress();
  stage_state_ = stage_playing;
  life_reported_ = false;
  lift_system_.reset();
  spawn_and_bring_home();
  fill_supply();
  post_action(boost::make_shared<GameAction>(GameAction::StageRestarted));
}

void Game::lose_life() {
  // Read before the decrement, so GameOver is posted on the step from 1 to 0. The state set below
  // also hands the chains to the RollIn rule.
  const bool last = lives_ == 1;
  --lives_;
  stage_state_ = stage_losing_life;
  if (last) post_action(boost::make_shared<GameAction>(GameAction::GameOver));
}

void Game::add_coin() {
  // The count runs on after a new life: at 50 coins for a life, the 50th and the 100th coin each
  // give one.
  ++coins_;
  // A rule of 0 coins per life never gives one.
  if (rules_.coins_for_life > 0 && coins_ % rules_.coins_for_life == 0) ++lives_;
}

void Game::shoot() {
  if (platform_) platform_->shoot();
}

void Game::swap_platform_ball() {
  if (platform_) platform_->swap_ball();
}

void Game::move_platform(float x) {
  if (platform_) platform_->move_to(x);
}

GameStats Game::game_stats() const {
  GameStats stats;
  stats.lives = lives_;
  stats.coins = coins_;
  stats.score = score_;
  const std::vector<wchar_t> lit = bonus_manager_.active_letters();
  // A letter can take several bytes, so stats.letters holds bytes, not one entry per letter.
  const std::string bytes = to_narrow(std::wstring(lit.begin(), lit.end()));
  stats.letters.assign(bytes.begin(), bytes.end());
  return stats;
}

void Game::set_game_stats(const GameStats& stats) {
  lives_ = stats.lives;
  coins_ = stats.coins;
  score_ = stats.score;
  // Profiles written while words were kept by the byte may hold a lone
  // byte of a character: it stays a character of its own that no word has.
  const std::string bytes(stats.letters.begin(), stats.letters.end());
  // Letters are only added here; this call does not put out those already lit.
  for (const wchar_t letter : to_wide_keeping_bytes(bytes)) bonus_manager_.activate_letter(letter);
}

float Game::mission_progress() const { return mission_ ? mission_->progress() : 0.0f; }

void Game::add_mission_progress(float percent) {
  if (mission_) mission_->add_progress(percent);
}

void Game::add_way(const boost::shared_ptr<Way>& way) {
  way->set_open_ends(true);
  ways_.push_back(way);
}

// Needs a way with points, and the rules set beforehand. Both feeds run from the contour's ends to
// the point halfway between them, and the lift way reaches it from beyond the field's bottom edge:
// radius 10, storage 3 and height 600 start it at 10 * 14 + 600 = 740.
void Game::set_contour(const boost::shared_ptr<Way>& way) {
  contour_ = way;
  const math::Point2<float> first = way->points().front().position();
  const math::Point2<float> last = way->points().back().position();
  const math::Point2<float> middle = (first + last) * 0.5f;
  const float radius = settings::ball_radius.value();
  const math::Point2<float> storage{middle.x, radius * static_cast<float>(rules_.storage * 4 + 2) + rules_.desktop_ly};
  left_feed_ = make_straight_way(first, middle);
  right_feed_ = make_straight_way(last, middle);
  lift_way_ = make_straight_way(storage, middle);
  lift_system_.set_top(lift_way_->points().back().position());
}

void Game::set_mission(const boost::shared_ptr<Mission>& mission) {
  mission_ = mission;
  if (mission_) mission_->set_game(this);
}

void Game::set_way_settings(std::size_t index, const core::WaySettings& settings) {
  // Settings may come in any order: index 2 set first leaves 0 and 1 with default settings.
  if (index >= way_settings_.size()) way_settings_.resize(index + 1);
  way_settings_[index] = settings;
}

void Game::add_object(const boost::weak_ptr<Obj>& object) {
  const boost::shared_ptr<Obj> entering = object.lock();
  if (!entering) return;
  if (on_object_added_) on_object_added_(object);
  entering->attach(this);
}

// The listener runs before detach() and so gets the object while it is still attached. An object
// that no longer exists is skipped.
void Game::remove_object(const boost::weak_ptr<Obj>& object) {
  const boost::shared_ptr<Obj> leaving = object.lock();
  if (!leaving) return;
  if (!releasing_ && on_object_removed_) on_object_removed_(object);
  leaving->detach();
}

void Game::object_changed(Obj& object) { on_object_changed_(&object); }

void Game::post_action(const boost::shared_ptr<GameAction>& action) { on_game_action_(action); }

math::Point2<float> Game::cursor_position() const { return cursor_position_source_(); }

// The chain is emptied and marked but still owned by chains_: Sequence::cut calls this on its own
// chain, and remove_run goes on using that chain afterwards.
void Game::remove_chain(Sequence& chain) {
  chain.clear();
  removed_chains_.insert(&chain);
}

void Game::remove_shot(BallFree& shot) {
  shot.release_piece();
  removed_shots_.insert(&shot);
}

void Game::add_shot(const boost::shared_ptr<BallFree>& shot) { shots_.push_back(shot); }

// Keeps the chains of one way ordered from rear to front by their rear pieces: with rears at 100
// and 300, a new chain at 200 goes in before 300. Chains of other ways are passed over, and an
// empty chain, having no position, goes to the end.
void Game::insert_chain(const boost::shared_ptr<Sequence>& chain) {
  if (!chain->empty()) {
    const Way& way = chain->way();
    const WayPosition rear = chain->rear_piece()->way_position();
    for (auto it = chains_.begin(); it != chains_.end(); ++it) {
      const Sequence& other = **it;
      if (!is_live(other) || other.empty() || &other.way() != &way) continue;
      if (way.is_ahead(other.rear_piece()->way_position(), rear)) {
        chains_.insert(it, chain);
        return;
      }
    }
  }
  chains_.push_back(chain);
}

// A negative link means that no teleportation is reported.
void post_teleportation(std::int32_t link, Game& game) {
  if (link < 0) return;
  game.post_action(make_game_action<GameActionTeleportation>(GameAction::Teleportation, link));
}

}  // namespace nurax::ob::logic
