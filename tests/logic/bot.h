// A scripted player for whole runs of a sub-level: it aims the launcher
// under the nearest chain piece that matches the held piece and fires, and
// answers a lost life with a restart, as the view does.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include <boost/shared_ptr.hpp>

#include "logic/ball/ball.h"
#include "logic/ball/ball_colour.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/game/mission.h"
#include "logic/launcher/platform.h"

namespace nurax::ob::logic::test {

class Bot {
 public:
  explicit Bot(Game& game) : game_(&game) {}

  // One frame: restart after a reported loss, aim and fire, then step.
  void play_frame(float dt) {
    Game& game = *game_;
    if (game.life_reported()) game.restart_stage();
    const Platform& launcher = *game.platform();
    if (const boost::shared_ptr<Ball>& held = launcher.ball()) {
      const Ball* target = nearest_match(*held);
      if (target != nullptr) {
        game.move_platform(target->position().x);
        game.shoot();
      } else {
        game.swap_platform_ball();
      }
    }
    game.update(dt);
    ++frames_;
    track_launcher();
  }

  // Plays until the mission ends; false when max_frames pass first.
  bool play(int max_frames, float dt = 0.032f) {
    for (int i = 0; i < max_frames; ++i) {
      if (game_->mission()->is_finished()) return true;
      play_frame(dt);
    }
    return game_->mission()->is_finished();
  }

  int frames() const { return frames_; }
  // The longest run of frames in which the stage was being played past the
  // shooting block and the launcher held nothing.
  int longest_empty_handed() const { return longest_empty_; }

 private:
  // The nearest piece of a chain on a way of the game that matches the
  // held colour (any piece for a special one) and lies above the launcher
  // within its track.
  const Ball* nearest_match(const Ball& held) const {
    const Game& game = *game_;
    const Platform& launcher = *game.platform();
    const math::Point2<float> from = launcher.position();
    const Ball* best = nullptr;
    float best_distance = std::numeric_limits<float>::infinity();
    for (const boost::shared_ptr<Sequence>& chain : game.chains()) {
      if (game.is_chain_removed(*chain) || !game.is_game_way(&chain->way())) continue;
      for (const Sequence::Piece& piece : chain->pieces()) {
        const math::Point2<float> at = piece->position();
        const bool matches = held.kind() != ball_kind_plain || colours_match(piece->colour(), held.colour());
        if (!matches || at.y >= from.y || at.x < launcher.left() || at.x > launcher.right() || at.x < 0.0f ||
            at.y < 0.0f) {
          continue;
        }
        const float distance = math::distance(at, from);
        if (distance < best_distance) {
          best_distance = distance;
          best = piece.get();
        }
      }
    }
    return best;
  }

  void track_launcher() {
    const Game& game = *game_;
    const bool waiting = game.stage_state() == Game::stage_playing && game.time() >= game.rules().time_block_shoot &&
                         !game.platform()->ball();
    current_empty_ = waiting ? current_empty_ + 1 : 0;
    if (current_empty_ > longest_empty_) longest_empty_ = current_empty_;
  }

  Game* game_;
  int frames_ = 0;
  int current_empty_ = 0;
  int longest_empty_ = 0;
};

}  // namespace nurax::ob::logic::test
