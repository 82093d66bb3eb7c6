// A shot hitting a chain: consuming a run or knocking the touched piece out.
#include <cmath>

#include <boost/make_shared.hpp>

#include "logic/ball/ball.h"
#include "logic/ball/ball_free.h"
#include "logic/ball/piece_contact.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/settings.h"
#include "logic/way/geometry.h"

namespace nurax::ob::logic {

namespace {

math::Point2<float> rotated(math::Point2<float> v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Whether the ray from origin along direction passes within r of centre
// ahead of origin.
bool blocks(math::Point2<float> centre, math::Point2<float> origin, math::Point2<float> direction, float r) {
  const math::Point2<float> d = centre - origin;
  // direction must have unit length: t is then how far along the ray its nearest point to centre
  // lies, and |d|² - t² the squared distance between the two. For d = (5, 3), direction (1, 0) and
  // r = 4 that is 34 - 25 = 9, below 16, so the ray is blocked.
  const float t = math::dot(d, direction);
  // The added 0.001 lets a ray that just touches the circle pass; rounding could otherwise reject
  // the tangents, which are built with the same r.
  return t > 0.0f && math::length_squared(d) - t * t + 0.001f < r * r;
}

}  // namespace

void choose_knock_direction(math::Point2<float>& direction, math::Point2<float> origin,
                            const math::Point2<float>* previous, const math::Point2<float>* next, float r) {
  // Slot 0 holds the wanted direction itself, which wins by its dot product whenever it is free.
  // Two neighbours add two tangents each, which fills the five slots.
  math::Point2<float> candidates[5] = {direction};
  int count = 1;
  const math::Point2<float>* obstacles[2] = {previous, next};
  for (const math::Point2<float>* centre : obstacles) {
    if (centre == nullptr) continue;
    const math::Point2<float> to_centre = *centre - origin;
    const float distance = math::length(to_centre);
    // From inside the circle there is no tangent, and asin would get an argument above 1. Such a
    // neighbour adds no candidates but still counts as an obstacle below.
    if (distance <= r) continue;
    // knock_out passes r = 1.6 radii, so a neighbour 2 radii away gives asin(0.8), about 53
    // degrees to either side of the line to its centre.
    const float half_angle = std::asin(r / distance);
    const math::Point2<float> towards = to_centre * (1.0f / distance);
    candidates[count++] = rotated(towards, half_angle);
    candidates[count++] = rotated(towards, -half_angle);
  }
  const math::Point2<float>* best = nullptr;
  float best_dot = 0.0f;
  for (int i = 0; i < count; ++i) {
    const math::Point2<float>& candidate = candidates[i];
    bool free = true;
    for (const math::Point2<float>* centre : obstacles) {
      if (centre != nullptr && blocks(*centre, origin, candidate, r)) free = false;
    }
    const float along = math::dot(candidate, direction);
    if (free && (best == nullptr || along > best_dot)) {
      best = &candidate;
      best_dot = along;
    }
  }
  if (best != nullptr) direction = *best;
}

bool BallFree::consume(const boost::shared_ptr<Ball>& hit) {
  Sequence& chain = *hit->chain();
  const std::int32_t colour = ball_->colour();
  if (!settings::ball_free_consume_when_collide.value() || !game_->is_game_way(&chain.way()) ||
      !colours_match(hit->colour(), colour)) {
    return false;
  }
  Sequence::iterator first;
  std::int32_t ahead = 0;
  std::int32_t behind = 0;
  chain.run_around(*hit, first, ahead, behind);
  // The 2 stands for hit and the shot, which ahead and behind leave out, so one more matching
  // piece is enough: ahead 1 and behind 0 make three.
  if (ahead + behind + 2 <= 2) return false;
  // A wild shot at the end of a run takes the neighbouring run with it.
  if (colour == color_wild) {
    Sequence::iterator other_first;
    std::int32_t other_ahead = 0;
    std::int32_t other_behind = 0;
    // The check above rules out both counts being 0. With behind 2, ahead 0 and a neighbouring run
    // of 3, ahead becomes 2 + 1 = 3 and 2 + 3 + 1 = 6 chain pieces go. On the other side first
    // must move back too, since the removal counts forward from it.
    if (ahead == 0) {
      if (const Sequence::Piece next = chain.find(*hit, 1)) {
        chain.run_around(*next, other_first, other_ahead, other_behind);
        ahead = other_ahead + 1;
      }
    } else if (behind == 0) {
      if (const Sequence::Piece previous = chain.find(*hit, -1)) {
        chain.run_around(*previous, other_first, other_ahead, other_behind);
        behind = other_behind + 1;
        first = other_first;
      }
    }
  }
  // Both values describe the chain as it was hit, so they are read before the removal changes it.
  const std::int32_t chains_ahead = game_->chains_ahead_with_tail(chain);
  const bool whole_creature = chain.head_region() && chain.tail_region();
  std::vector<boost::shared_ptr<Ball>> removed;
  chain.remove_run(first, behind + ahead + 1, removed);
  removed.push_back(ball_);
  score(removed, chain, chains_ahead, whole_creature, false);
  game_->remove_shot(*this);
  return true;
}

void BallFree::knock_out(const boost::shared_ptr<Ball>& hit) {
  Sequence& chain = *hit->chain();
  // From here the placeholder holds the place in the chain, so neighbours and runs are looked up
  // from it and no longer from hit.
  const Sequence::Piece placeholder = chain.replace_with_empty(*hit, game_->shot_ref(this));
  slot_ = placeholder;
  slot_last_position_ = placeholder->position();

  math::Point2<float> direction = unit(hit->position() - ball_->position());
  const Sequence::Piece previous = chain.find(*placeholder, -1);
  const Sequence::Piece next = chain.find(*placeholder, 1);
  const math::Point2<float> previous_at = previous ? previous->position() : math::Point2<float>{};
  const math::Point2<float> next_at = next ? next->position() : math::Point2<float>{};
  const bool previous_blocks = previous && !pieces_in_different_sections(*placeholder, *previous);
  const bool next_blocks = next && !pieces_in_different_sections(*placeholder, *next);
  // The piece leaves along the line from the shot's centre through its own, unless a neighbour in
  // the same section stands in the way. A neighbour in another section is passed as null and does
  // not deflect it.
  choose_knock_direction(direction, hit->position(), previous_blocks ? &previous_at : nullptr,
                         next_blocks ? &next_at : nullptr, 1.6f * settings::ball_radius.value());

  // The creature the knocked piece came from: the nearest head ahead and
  // tail behind.
  const Sequence* with_head = &chain;
  while (with_head != nullptr && !with_head->head_region()) with_head = game_->next_chain_on_way(*with_head);
  const Sequence* with_tail = &chain;
  while (with_tail != nullptr && !with_tail->tail_region()) with_tail = game_->previous_chain_on_way(*with_tail);

  std::int32_t ahead = 0;
  std::int32_t behind = 0;
  chain.run_of(*placeholder, ball_->colour(), ahead, behind);
  // Two matching pieces around the slot will make three once the shot fills it, so the knocked
  // piece flies on with one more run credit.
  const bool run_hit = ahead + behind >= 2;

  // The knocked piece takes over speed_ as the shot flew, so it has to be built before speed_ is
  // replaced below.
  const boost::shared_ptr<BallFree> knocked = boost::make_shared<BallFree>(
      game_, hit, speed_, direction, true, run_credits_ + (run_hit ? 1 : 0), knock_depth_ + 1,
      with_head != nullptr ? boost::weak_ptr<OstrelRegion>(with_head->head_region()) : boost::weak_ptr<OstrelRegion>(),
      with_tail != nullptr ? boost::weak_ptr<OstrelRegion>(with_tail->tail_region()) : boost::weak_ptr<OstrelRegion>());
  // The two neighbours and the shot's own piece lie right beside the starting point and must not
  // count as hits of the new shot.
  if (previous) knocked->ignore_list_.push_back(previous);
  if (next) knocked->ignore_list_.push_back(next);
  knocked->ignore_list_.push_back(ball_);
  game_->add_shot(knocked);

  connecting_ = true;
  const float speed = settings::ball_free_connection_speed.value();
  speed_ = SpeedTriple{speed, speed, 0.0f};
}

}  // namespace nurax::ob::logic
