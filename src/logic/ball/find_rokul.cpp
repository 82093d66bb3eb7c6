/*
 * Finds the pieces that a subclass's test accepts and removes them with their scoring. run
 * collects them without changing anything in the game, as runs of adjacent pieces and as shots;
 * remove_found then takes them out and empties both lists. any_on_game_way reads the collected
 * runs, so it has to be asked between the two.
 */
#include "logic/ball/find_rokul.h"

#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"

namespace nurax::ob::logic {

// A piece outside every chain counts as not on the lift way.
bool FindRokul::on_lift_way(const Ball& piece) const {
  const Sequence* chain = piece.chain();
  return chain != nullptr && game_->lift_way() && &chain->way() == game_->lift_way().get();
}

void FindRokul::run() {
  for (const boost::shared_ptr<Sequence>& chain : game_->chains()) {
    if (game_->is_chain_removed(*chain) || chain->empty()) continue;
    Run current;
    for (const Sequence::Piece& piece : chain->pieces()) {
      if (test(*piece)) {
        if (current.count == 0) current.first = piece;
        ++current.count;
      } else if (current.count != 0) {
        // A rejected piece closes the run: yes, yes, no, yes gives runs of 2 and 1.
        runs_.push_back(std::move(current));
        current = Run{};
      }
    }
    // A run reaching the chain's end has no rejected piece to close it.
    if (current.count != 0) runs_.push_back(std::move(current));
  }
  for (const boost::shared_ptr<BallFree>& shot : game_->shots()) {
    if (!game_->is_shot_removed(*shot) && shot->ball() && test(*shot->ball())) shots_.push_back(shot);
  }
}

void FindRokul::remove_found() {
  for (const boost::shared_ptr<BallFree>& shot : shots_) {
    if (game_->is_shot_removed(*shot)) continue;
    // Posted while the shot still carries the piece, since its removal lets go of it.
    if (shot->ball()) game_->post_consumed(shot->ball());
    game_->remove_shot(*shot);
  }
  std::vector<boost::shared_ptr<Ball>> removed;
  for (const Run& found : runs_) {
    Sequence* chain = found.first->chain();
    // An earlier removal may have taken the piece (a shot's placeholder).
    if (chain == nullptr) continue;
    // Keeps an emptied chain and its way alive while it is scored.
    const boost::shared_ptr<Way> way = chain->way_ref();
    // Read before the removal; the creature counts as destroyed if the chain held both ends and is
    // now empty.
    const bool whole_creature = chain->head_region() && chain->tail_region();
    chain->remove_run_at(*found.first, found.count, removed);
    if (removed.empty()) continue;
    Consumption how;
    how.add_progress = true;
    how.award_points = true;
    how.creature_destroyed = chain->empty() && whole_creature && game_->is_game_way(way.get());
    how.way = way.get();
    game_->consume_pieces(removed, how);
  }
  runs_.clear();
  shots_.clear();
}

bool FindRokul::any_on_game_way() const {
  for (const Run& found : runs_) {
    const Sequence* chain = found.first->chain();
    if (chain != nullptr && game_->is_game_way(&chain->way())) return true;
  }
  return false;
}

bool FindRokulInCircle_WithOutEntryWay::test(const Ball& piece) const {
  if (on_lift_way(piece)) return false;
  const math::Point2<float> p = piece.position();
  // Comparing squares saves the root, and the edge belongs to the circle: offset (3, 4) with
  // radius 5 gives 25 <= 25.
  return (p.y - centre_.y) * (p.y - centre_.y) + (p.x - centre_.x) * (p.x - centre_.x) <= radius_squared_;
}

bool FindRokulInRect_WithOutEntryWay::test(const Ball& piece) const {
  return !on_lift_way(piece) && rect_.contains(piece.position());
}

bool FindRokulWithColorInRect_WithOutEntryWay::test(const Ball& piece) const {
  return !on_lift_way(piece) && piece.colour() == colour_ && rect_.contains(piece.position());
}

}  // namespace nurax::ob::logic
