// A shot rolling in: into the slot it freed, onto the contour, or into a
// contour chain.
#include <cmath>

#include <boost/make_shared.hpp>

#include "logic/ball/ball.h"
#include "logic/ball/ball_bonus.h"
#include "logic/ball/ball_free.h"
#include "logic/ball/piece_contact.h"
#include "logic/chain/sequence.h"
#include "logic/chain/speed_step.h"
#include "logic/game/game.h"
#include "logic/settings.h"
#include "logic/way/geometry.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

float BallFree::turn_factor(const Ball& pivot) const {
  const Sequence& chain = *pivot.chain();
  // The shot has to keep up with a fast chain: at speed 300 against a reference of 100 it turns 3
  // times as fast, while at 50 the factor stays 1.
  const float ratio = std::fabs(chain.speed().x) / std::fabs(game_->reference_speed(&chain.way()).y);
  return ratio > 1.0f ? ratio : 1.0f;
}

void BallFree::turn_around(math::Point2<float> pivot, float heading_angle, float angle) {
  ball_->turn(angle);
  // The position is rebuilt from the angle rather than moved by a difference, so an error in the
  // distance to the pivot does not build up over the steps.
  ball_->set_position(pivot + heading(heading_angle + angle) * (2.0f * settings::ball_radius.value()));
}

void BallFree::connect_step(float dt) {
  const boost::shared_ptr<Ball> slot = slot_.lock();
  if (!slot) return;
  const boost::shared_ptr<Ball> pivot = pivot_.lock();
  const bool same_pivot = pivot && pivot == previous_pivot_.lock();
  // The shot is carried along by what it rolls towards.
  const math::Point2<float> shift =
      same_pivot ? pivot->position() - pivot_last_position_ : slot->position() - slot_last_position_;
  ball_->set_position(ball_->position() + shift);
  previous_pivot_.reset();
  // Kept up to date even when the pivot did the carrying, so that a change back to the slot adds
  // one step of movement and not all of it since the last use.
  slot_last_position_ = slot->position();
  const math::Point2<float> towards = slot->position() - ball_->position();
  // On the slot's exact centre there is no direction to take, so the previous one stays.
  if (math::length_squared(towards) > 0.0f) direction_ = unit(towards);
  // With nothing to roll around, the shot flies straight at the slot. previous_pivot_ stays empty,
  // so a pivot found later starts with a freshly measured angle.
  if (!pivot) {
    ball_->set_position(ball_->position() + direction_ * advance_speed(speed_, dt));
    return;
  }
  previous_pivot_ = pivot;
  pivot_last_position_ = pivot->position();
  const float step = settings::ball_free_angular_velocity.value() * turn_factor(*pivot) * dt;
  const float from = angle_of(ball_->position() - pivot->position());
  float a = fold_half_turn(angle_of(slot->position() - pivot->position()) - from);
  // Around the same pivot the turn still to go can shrink but not grow. With a step of 0.2 and 0.5
  // to go, the turns are 0.2, 0.2 and 0.1; after that remaining_angle_ is 0 and the shot just
  // moves along with the pivot.
  if (same_pivot && std::fabs(remaining_angle_) < std::fabs(a)) a = remaining_angle_;
  float turn = a;
  remaining_angle_ = 0.0f;
  if (std::fabs(a) > step) {
    turn = step * static_cast<float>(sign(a));
    remaining_angle_ = a - turn;
  }
  turn_around(pivot->position(), from, turn);
}

void BallFree::complete_connection() {
  const boost::shared_ptr<Ball> slot = slot_.lock();
  if (!slot || !ball_ || slot->chain() == nullptr) return;
  Sequence& chain = *slot->chain();
  const std::int32_t colour = ball_->colour();
  const Sequence::Piece previous = chain.find(*slot, -1);
  const Sequence::Piece next = chain.find(*slot, 1);
  // Read while the slot still stands between the neighbours, before a removal can take them away.
  const bool between =
      previous && next && colours_match(previous->colour(), colour) && colours_match(next->colour(), colour);
  // The destructor takes a slot still held out of its chain, and release_piece takes a carried
  // piece out of the scene. Both references are therefore given up before the shot is removed.
  slot_.reset();
  const boost::shared_ptr<Ball> piece = std::move(ball_);
  ball_.reset();
  slot->replace_by(piece);
  const std::int32_t chains_ahead = game_->chains_ahead_with_tail(chain);
  const bool whole_creature = chain.head_region() && chain.tail_region();
  std::vector<boost::shared_ptr<Ball>> removed;
  // The piece must already be in the chain, as the run is counted around it. When no three come
  // together, removed stays empty and the piece simply remains there.
  chain.remove_run_if_three(*piece, removed);
  if (!removed.empty()) score(removed, chain, chains_ahead, whole_creature, between);
  piece->set_turning(true);
  game_->remove_shot(*this);
}

void BallFree::land_on_contour() {
  if (explode_if_bomb(ball_)) return;
  game_->award_knock_medal(head_region_ref_, tail_region_ref_, ball_->colour());
  const boost::shared_ptr<Way>& contour = game_->contour_way();
  const SpeedTriple& contour_speed = game_->contour_speed();
  // The new chain rolls towards the nearer end of the contour.
  const bool towards_start =
      contour->distance_at(contour_target_) < 0.5f * contour->distance_at(contour->end_position());
  const boost::shared_ptr<Sequence> chain = boost::make_shared<Sequence>(
      game_, contour, SpeedTriple{0.0f, contour_speed.y, towards_start ? -contour_speed.z : contour_speed.z});
  ball_->set_way_position(contour_target_);
  chain->push_back_piece(ball_);
  game_->insert_chain(chain);
  ball_->set_turning(true);
  // The chain owns the piece now; a shot still carrying it would take it out of the scene on
  // removal.
  ball_.reset();
  game_->remove_shot(*this);
}

void BallFree::insert(float dt) {
  const boost::shared_ptr<Ball> pivot = contour_pivot_.lock();
  // The pivot may have been destroyed or have left the contour since the last step. The shot then
  // returns to free flight towards its contour target.
  if (!pivot || pivot->chain() == nullptr || pivot->chain()->way_ref() != game_->contour_way()) {
    on_contour_ = false;
    direction_ = unit(contour_target_.position() - ball_->position());
    return;
  }
  const Way& way = pivot->chain()->way();
  float side = math::dot(ball_->position() - pivot->position(), way.direction(pivot->segment()));
  // A side of 0 would give sign 0 and put the target on the pivot itself, so a tie counts as
  // ahead.
  if (side == 0.0f) side = 0.001f;
  const std::int32_t towards = sign(side);
  // Open a gap where the shot comes in.
  const Sequence::Piece neighbour = pivot->chain()->find(*pivot, towards);
  if (neighbour && piece_overlap_visible(*neighbour, *ball_) != 0.0f) pivot->chain()->split_between(*pivot, *neighbour);

  boost::shared_ptr<Ball> other;
  for (const boost::weak_ptr<Ball>& contact : contour_contacts_) {
    const boost::shared_ptr<Ball> piece = contact.lock();
    if (piece && piece != pivot && piece->chain() != nullptr && piece->chain() != pivot->chain() &&
        game_->chains_touching(*pivot, *piece)) {
      // There is no break, so the last contact that fits is the one used.
      other = piece;
    }
  }

  ball_->set_position(ball_->position() + (pivot->position() - contour_pivot_last_position_));
  contour_pivot_last_position_ = pivot->position();
  const float radius = settings::ball_radius.value();
  WayPosition target = pivot->way_position();
  float travelled = 0.0f;
  std::int32_t link = -1;
  // The target is the place next to the pivot along the way, a little over one piece diameter from
  // it, on the side where the shot came in.
  way.find_at_distance(pivot->position(), (2.0f * radius + 0.1f) * static_cast<float>(towards), target, travelled,
                       link);
  const float step = settings::ball_free_angular_velocity.value() * turn_factor(*pivot) * dt;
  const float from = angle_of(ball_->position() - pivot->position());
  const float a = fold_half_turn(angle_of(target.position() - pivot->position()) - from);
  if (std::fabs(a) > step) {
    turn_around(pivot->position(), from, step * static_cast<float>(sign(a)));
    if (other) {
      const std::int32_t dir = game_->comes_before(*pivot->chain(), *other->chain()) ? 1 : -1;
      // A touching chain that cannot give way becomes the one to roll around. Its present position
      // is stored so that the next step carries the shot by the new pivot's movement alone.
      if (!other->chain()->make_room(*ball_, dir)) {
        contour_pivot_ = other;
        contour_pivot_last_position_ = other->position();
      }
    }
    return;
  }
  // Reached in the last step alone, when the rest of the turn fits into one step, so the medal
  // call is made once. It needs the colour, hence its place before ball_ is emptied.
  game_->award_knock_medal(head_region_ref_, tail_region_ref_, ball_->colour());
  ball_->turn(a);
  ball_->set_way_position(target);
  pivot->chain()->attach_piece(ball_, *pivot);
  ball_->set_turning(true);
  ball_.reset();
  game_->remove_shot(*this);
}

}  // namespace nurax::ob::logic
