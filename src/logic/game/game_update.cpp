// The fixed-order simulation step.
#include <algorithm>

#include <boost/make_shared.hpp>

#include "foundation/profile/profile.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/ball/piece_contact.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"
#include "logic/settings.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

void Game::update(float dt) {
  ProfileScope scope("Game::update()");
  // Neither time_ nor any object advances while the game is unstarted or paused, so delays
  // measured against time_ are frozen as well.
  if (!started_ || pause_count_ > 0) return;
  time_ += dt;
  bonus_manager_.update(dt);
  // Chains and shots made during the walks join the lists; flagged ones stay
  // until the flush at the end.
  for (const boost::shared_ptr<Sequence>& chain : chains_) {
    if (is_live(*chain)) chain->update(dt);
  }
  for (const boost::shared_ptr<BallFree>& shot : shots_) {
    if (!is_shot_removed(*shot)) shot->update(dt);
  }
  platform_->update(dt);
  // Contacts are tested after the chains, the shots and the platform have moved, so they reflect
  // the positions reached in this step.
  gather_collisions();
  join_chains();
  spawn_and_bring_home();
  finish_stage();
  check_chain_ends();
  if (mission_) mission_->step();
  lift_system_.update(dt);
  update_supply();
  // Erasing waits until here because the walks above hold iterators into chains_ and shots_, which
  // an earlier erase could invalidate.
  flush_removed();
}

void Game::gather_collisions() {
  // Registering a contact only records it: the shot and its piece stay.
  for (const boost::shared_ptr<BallFree>& shot : shots_) {
    // The ball test must come before the dereference on the next line, as a shot can be without a
    // ball.
    if (is_shot_removed(*shot) || !shot->collides() || !shot->ball()) continue;
    const Ball& ball = *shot->ball();
    for (const boost::shared_ptr<Sequence>& chain : chains_) {
      if (!is_live(*chain)) continue;
      for (const Sequence::Piece& piece : chain->pieces()) {
        if (pieces_far_apart(ball, *piece)) continue;
        // The search goes on after a hit, so one shot can register several pieces in a step, even
        // from different chains.
        if (piece_overlap_visible(ball, *piece) != 0.0f) shot->register_contact(piece);
      }
    }
  }
}

void Game::join_chains() {
  // With an empty list, std::next(chains_.begin()) in the loop condition would step past the end,
  // so this return is needed and not just a shortcut.
  if (chains_.size() < 2) return;
  for (auto it = chains_.begin(); std::next(it) != chains_.end(); ++it) {
    Sequence& behind = **it;
    if (!is_live(behind)) continue;
    // The partner is the next live chain on the same way; chains of other ways in between are
    // skipped. With the order A1, B1, A2, chain A1 is joined with A2. This relies on a later list
    // position meaning further ahead on a way.
    const auto ahead = std::find_if(std::next(it), chains_.end(), [this, &behind](const auto& chain) {
      return is_live(*chain) && &chain->way() == &behind.way();
    });
    if (ahead != chains_.end()) behind.join(**ahead);
  }
}

// The pointer is taken by value so that the ball outlives its removal from the chain until
// remove_object receives it, even if the caller passes the chain's own entry.
void Game::drop_piece(Sequence& chain, boost::shared_ptr<Ball> piece) {
  chain.remove_piece(*piece);
  remove_object(piece);
}

bool Game::reached_end(const Sequence& chain) const {
  // The empty test guards front_piece(). A distance of exactly 0 already counts as having reached
  // the end.
  return !chain.empty() && chain.way().distance_to_end(chain.front_piece()->way_position()) <= 0.0f;
}

// Runs on every step from the moment progress is 100 until the mission is finished, so the calls
// below are repeated during the wind-down. The exact comparison with 100 works because
// Mission::add_progress caps the sum at exactly that value.
void Game::finish_stage() {
  // The stage ends from play (or goes on ending), never while a life is
  // being lost.
  if (!mission_ || mission_->progress() != 100.0f || mission_->is_finished() || stage_state_ == stage_losing_life) {
    return;
  }
  stage_state_ = stage_complete;
  bonus_manager_.end_effects();
  bool chains_left = false;
  const float delete_behind = settings::game_length_for_delete_ball_when_roll_in_back.value();
  for (auto it = chains_.rbegin(); it != chains_.rend(); ++it) {
    Sequence& chain = **it;
    if (!is_live_on_game_way(chain)) continue;
    chains_left = true;
    const SpeedTriple& roll_in = way_settings(&chain.way()).speed_roll_in;
    // Only y and z are written, and z is the roll-in value negated; check_chain_ends applies the
    // same triple unchanged while a life is being lost.
    chain.speed().y = roll_in.y;
    chain.speed().z = -roll_in.z;
    // At most one piece per chain is dropped in a step. With a setting of 50, a rear piece at -60
    // goes and one at -50 stays.
    if (chain.way().distance_past_start(chain.rear_piece()->way_position()) < -delete_behind) {
      drop_piece(chain, chain.rear_piece());
    }
  }
  bonus_manager_.start_sweep();
  // chains_left was set before any piece was dropped, so a chain emptied in this pass still delays
  // completion to a later step.
  if (!chains_left && bonus_manager_.falling().empty() && bonus_manager_.sweep_done()) mission_->complete();
}

void Game::check_chain_ends() {
  // In auto testing, pieces at the end are just dropped and the return below skips all handling of
  // lives, so a chain can't cost one.
  if (settings::debug_auto_testing.value()) {
    for (const boost::shared_ptr<Sequence>& chain : chains_) {
      if (is_live_on_game_way(*chain) && reached_end(*chain)) drop_piece(*chain, chain->front_piece());
    }
    return;
  }
  if (stage_state_ == stage_losing_life) {
    bonus_manager_.end_effects();
    bool chains_left = false;
    for (const boost::shared_ptr<Sequence>& chain : chains_) {
      if (!is_live_on_game_way(*chain)) continue;
      chains_left = true;
      chain->set_speed(way_settings(&chain->way()).speed_roll_in);
      if (!reached_end(*chain)) continue;
      drop_piece(*chain, chain->front_piece());
      // The action is posted by the drop that empties the chain, hence once for its last piece.
      if (chain->empty()) {
        post_action(
            make_game_action<GameActionSequenceRollInComplete>(GameAction::SequenceRollInComplete, &chain->way()));
      }
    }
    if (chains_left) return;
    // Infinity marks a report time not yet set. It is set on the first step that finds no live
    // chain, so with time_ at 12.0 and a delay of 1.5 the outcome is held back until 13.5.
    if (life_report_time_ == settings::infinity) {
      life_report_time_ = time_ + settings::game_delay_after_roll_in_last.value();
    }
    if (life_report_time_ > time_) return;
    if (lives_ <= 0) {
      if (mission_) mission_->fail();
    } else if (!life_reported_) {
      // This branch is reached again on later steps while the stage stays in this state;
      // life_reported_ keeps the action from being posted twice.
      post_action(boost::make_shared<GameAction>(GameAction::LifeLost));
      life_reported_ = true;
    }
    return;
  }
  for (const boost::shared_ptr<Sequence>& chain : chains_) {
    if (is_live_on_game_way(*chain) && reached_end(*chain)) {
      lose_life();
      // Returning at the first hit means one life is lost even if two chains reach their ends in
      // the same step.
      return;
    }
  }
}

void Game::flush_removed() {
  std::set<const Sequence*> chains;
  // Swapping empties the member before the erasing starts, so a chain flagged while the loop runs
  // goes into the fresh set and waits for the next flush. The raw pointers are only compared, not
  // dereferenced.
  chains.swap(removed_chains_);
  for (const Sequence* removed : chains) {
    const auto it =
        std::find_if(chains_.begin(), chains_.end(), [removed](const auto& c) { return c.get() == removed; });
    if (it != chains_.end()) chains_.erase(it);
  }
  std::set<const BallFree*> shots;
  shots.swap(removed_shots_);
  for (const BallFree* removed : shots) {
    const auto it = std::find_if(shots_.begin(), shots_.end(), [removed](const auto& s) { return s.get() == removed; });
    if (it != shots_.end()) shots_.erase(it);
  }
}

}  // namespace nurax::ob::logic
