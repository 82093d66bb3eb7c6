/*
 * Runs a shot from its launch until its piece joins a chain, is used up or explodes. Contacts
 * gathered by register_contact wait until the next update, where move_and_hit decides what they
 * mean. The shot flies freely, rolls into a slot (connecting_) or rolls along the contour
 * (on_contour_), and those two flags choose the step taken. A null ball_ means the shot has no
 * piece left, so it is tested again after steps that can release it. A loaded shot needs relink
 * before its first update.
 */
#include "logic/ball/ball_free.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball.h"
#include "logic/ball/ball_bonus.h"
#include "logic/ball/piece_contact.h"
#include "logic/chain/ostrel_region.h"
#include "logic/chain/sequence.h"
#include "logic/chain/speed_step.h"
#include "logic/counted_io.h"
#include "logic/game/game.h"
#include "logic/game/game_action.h"
#include "logic/way/geometry.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(BallFree);

namespace {

constexpr std::uint8_t ball_free_version = 5;
constexpr std::int32_t flying_layer = 1000;

void write_weak_list(io::OStream& out, const std::vector<boost::weak_ptr<Ball>>& list) {
  write_count(out, list.size());
  for (const boost::weak_ptr<Ball>& piece : list) io::write_weak(out, piece);
}

void read_weak_list(io::IStream& in, std::vector<boost::weak_ptr<Ball>>& list) {
  list.clear();
  std::uint32_t count = 0;
  // The list is already empty, so a failed count leaves no old entries behind.
  if (!read_count(in, count)) return;
  // Testing the stream stops a damaged count from adding entries after the data has run out.
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    boost::weak_ptr<Ball> piece;
    io::read_weak(in, piece);
    list.push_back(piece);
  }
}

}  // namespace

BallFree::BallFree() = default;

BallFree::BallFree(Game* game, boost::shared_ptr<Ball> ball, const SpeedTriple& speed, math::Point2<float> direction,
                   bool collides, std::int32_t run_credits, std::int32_t knock_depth,
                   boost::weak_ptr<OstrelRegion> head_region, boost::weak_ptr<OstrelRegion> tail_region)
    : game_(game),
      ball_(std::move(ball)),
      speed_(speed),
      direction_(direction),
      collides_(collides),
      knock_depth_(knock_depth),
      run_credits_(run_credits),
      head_region_ref_(std::move(head_region)),
      tail_region_ref_(std::move(tail_region)) {
  // game and ball must not be null: this line and aim_at_contour use them untested. The aiming
  // also needs the ball's position and the direction, both set above.
  ball_->set_layer(flying_layer);
  aim_at_contour();
}

BallFree::~BallFree() {
  // A loaded shot that was never relinked has no Game and leaves everything alone.
  if (game_ == nullptr) return;
  if (ball_ && ball_->game() != nullptr) game_->remove_object(ball_);
  const boost::shared_ptr<Ball> slot = slot_.lock();
  if (slot && slot->chain() != nullptr) {
    // The slot leaves its chain along with the shot, or an invisible gap would stay there with
    // nothing coming to fill it.
    slot->chain()->remove_piece(*slot);
    if (slot->game() != nullptr) game_->remove_object(slot);
  }
}

void BallFree::aim_at_contour() {
  const boost::shared_ptr<Way>& contour = game_->contour_way();
  if (!contour) return;
  const math::Point2<float> from = ball_->position();
  // A hit fills contour_target_ and leaves the direction as it is. Otherwise the shot is turned to
  // one end of the contour, so that it still has a target.
  if (contour->ray_hit(from, direction_, contour_target_)) return;
  const WayPosition start = contour->start_position();
  const WayPosition end = contour->end_position();
  const math::Point2<float> to_start = unit(start.position() - from);
  const math::Point2<float> to_end = unit(end.position() - from);
  // The larger dot product marks the end that needs the smaller turn. For direction (0, 1), an end
  // at (0.6, 0.8) scores 0.8 and a start at (-1, 0) scores 0, so the end wins; a tie goes to the
  // start.
  if (math::dot(to_end, direction_) > math::dot(to_start, direction_)) {
    direction_ = to_end;
    contour_target_ = end;
  } else {
    direction_ = to_start;
    contour_target_ = start;
  }
}

void BallFree::release_piece() {
  if (!ball_) return;
  if (game_ != nullptr && ball_->game() != nullptr) game_->remove_object(ball_);
  ball_.reset();
}

bool BallFree::ignores(const Ball& piece) const {
  // An expired entry locks to null and so equals no piece.
  return std::any_of(ignore_list_.begin(), ignore_list_.end(),
                     [&piece](const boost::weak_ptr<Ball>& ignored) { return ignored.lock().get() == &piece; });
}

void BallFree::register_contact(const boost::weak_ptr<Ball>& piece) {
  const boost::shared_ptr<Ball> touched = piece.lock();
  // Placeholders have no colour and are skipped, so a shot cannot hit a slot kept for a shot.
  if (!touched || !ball_ || touched->colour() == color_none || ignores(*touched)) return;
  // Keyed by overlap, because move_and_hit takes the last entry as the piece that was hit.
  contacts_.emplace(piece_overlap_visible(*touched, *ball_), piece);
}

bool BallFree::reached(math::Point2<float> target, float dt) const {
  // Compares the distance left along the flight with one step. At speed 300 and dt 0.02 the step
  // is 6, so a target 5 ahead counts as reached, and so does one already behind, whose product is
  // negative.
  return !(math::dot(target - ball_->position(), direction_) > speed_.x * dt);
}

void BallFree::update(float dt) {
  // Contacts come first, as they can change the state that selects the movement below or take the
  // piece away.
  move_and_hit();
  if (!ball_) return;
  if (connecting_) connect_step(dt);
  if (on_contour_) insert(dt);
  if (!ball_) return;
  if (!connecting_ && !on_contour_) {
    ball_->set_position(ball_->position() + direction_ * advance_speed(speed_, dt));
    // The piece has already moved, so this looks one further step ahead and lands the shot before
    // it would pass the contour.
    if (game_->contour_way() && reached(contour_target_.position(), dt)) land_on_contour();
  } else if (connecting_) {
    const boost::shared_ptr<Ball> slot = slot_.lock();
    if (slot && reached(slot->position(), dt)) complete_connection();
  }
  // These hold for a single update; move_and_hit finds them again from new contacts.
  contour_contacts_.clear();
  pivot_.reset();
  if (ball_) ball_->update(dt);
}

void BallFree::move_and_hit() {
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    const boost::shared_ptr<Ball> piece = it->second.lock();
    // Drops pieces that died or left their chain since the contact. The branches below rely on
    // this when they use a locked piece and its chain without a null test.
    it = piece && piece->chain() != nullptr ? std::next(it) : contacts_.erase(it);
  }
  if (connecting_) {
    const boost::shared_ptr<Ball> slot = slot_.lock();
    Sequence* chain = slot ? slot->chain() : nullptr;
    // Only a neighbour that a portal separates from the slot is turned
    // around; otherwise the shot heads straight for its slot.
    const auto pivots = [&](const boost::shared_ptr<Ball>& piece) {
      return piece && chain != nullptr && chain->pieces_adjacent(*slot, *piece) &&
             pieces_in_different_sections(*slot, *piece);
    };
    const boost::shared_ptr<Ball> previous = previous_pivot_.lock();
    // An earlier pivot is kept while it still qualifies, so the shot does not switch between
    // neighbours. Otherwise the contacts are searched, and the last one that qualifies wins.
    if (pivots(previous)) {
      pivot_ = previous;
    } else {
      previous_pivot_.reset();
      for (const auto& [overlap, contact] : contacts_) {
        const boost::shared_ptr<Ball> piece = contact.lock();
        if (pivots(piece)) pivot_ = piece;
      }
    }
  } else if (on_contour_) {
    for (const auto& [overlap, contact] : contacts_) {
      const boost::shared_ptr<Ball> piece = contact.lock();
      // Pieces of other chains are passed over while the shot rolls along the contour.
      if (piece->chain()->way_ref() == game_->contour_way()) contour_contacts_.push_back(piece);
    }
  } else if (!contacts_.empty()) {
    const boost::shared_ptr<Ball> hit = std::prev(contacts_.end())->second.lock();
    // A bomb blows up at the first contact, taking this shot with it.
    if (explode_if_bomb(ball_)) return;
    game_->post_action(boost::make_shared<GameAction>(GameAction::BallFreeHit));
    const Sequence& chain = *hit->chain();
    // If consume does not settle the hit, the way of the chain decides: on the contour the shot
    // starts rolling around the piece, on a game way it knocks the piece out and takes its place.
    if (!consume(hit)) {
      if (chain.way_ref() == game_->contour_way()) {
        on_contour_ = true;
        contour_pivot_ = hit;
        // Remembers where the pivot stood at the hit, separately from the piece, which can move on
        // with its chain.
        contour_pivot_last_position_ = hit->position();
        contour_contacts_.push_back(hit);
      } else if (game_->is_game_way(&chain.way())) {
        knock_out(hit);
      }
    }
  }
  // Each contact is handled in one update; a piece still touching must be registered again.
  contacts_.clear();
}

void BallFree::score(const std::vector<boost::shared_ptr<Ball>>& removed, Sequence& chain, std::int32_t chains_ahead,
                     bool whole_creature, bool between) {
  Consumption how;
  how.add_progress = true;
  how.scored = true;
  how.award_points = true;
  // chain must already have lost the removed pieces when score is called, or it would not be empty
  // here.
  how.creature_destroyed = chain.empty() && whole_creature;
  how.direct_hit = true;
  how.chains_ahead = chains_ahead;
  how.way = &chain.way();
  how.run_credits = run_credits_;
  how.knock_depth = knock_depth_;
  how.between = between;
  // The absolute value lets a chain running backwards count as fast: -120 against a reference of
  // 100 does.
  how.fast = std::fabs(chain.speed().x) > game_->reference_speed(&chain.way()).y;
  game_->consume_pieces(removed, how);
}

void BallFree::relink(Game* game) {
  // load leaves game_ null, and update uses it untested. The piece gets the same Game before it is
  // added to it.
  game_ = game;
  if (!ball_) return;
  ball_->set_game(game);
  game->add_object(ball_);
}

void BallFree::save(io::OStream& out) const {
  // The fields below follow the order in load. A new field needs a higher version here and a
  // version test with a default there.
  io::write_byte(out, ball_free_version);
  io::write_shared(out, ball_);
  write_triple(out, speed_);
  io::write_point2f(out, direction_);
  io::write_byte(out, collides_);
  io::write_byte(out, connecting_);
  io::write_byte(out, on_contour_);
  out.write_int32(contour_target_.segment).write_int32(contour_target_.x).write_int32(contour_target_.y);
  write_weak_list(out, ignore_list_);
  io::write_weak(out, slot_);
  io::write_point2f(out, slot_last_position_);
  io::write_weak(out, pivot_);
  io::write_weak(out, previous_pivot_);
  io::write_point2f(out, pivot_last_position_);
  write_weak_list(out, contour_contacts_);
  io::write_weak(out, contour_pivot_);
  io::write_point2f(out, contour_pivot_last_position_);
  write_count(out, contacts_.size());
  for (const auto& [overlap, piece] : contacts_) {
    // The overlap is saved with the piece, so loading rebuilds the same order of contacts.
    out.write_int32(overlap);
    io::write_weak(out, piece);
  }
  out.write_int32(knock_depth_);
  io::write_weak(out, head_region_ref_);
  io::write_weak(out, tail_region_ref_);
  out.write_int32(remaining_angle_);
  out.write_int32(run_credits_);
}

void BallFree::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  game_ = nullptr;
  io::read_shared(in, ball_);
  read_triple(in, speed_);
  in.read_qword(direction_);
  io::read_byte(in, collides_);
  io::read_byte(in, connecting_);
  io::read_byte(in, on_contour_);
  in.read_int32(contour_target_.segment).read_int32(contour_target_.x).read_int32(contour_target_.y);
  read_weak_list(in, ignore_list_);
  io::read_weak(in, slot_);
  in.read_qword(slot_last_position_);
  io::read_weak(in, pivot_);
  io::read_weak(in, previous_pivot_);
  pivot_last_position_ = {};
  // Older files lack these bytes in the middle of the body, so reading them regardless would shift
  // every later field. A version 2 file, for example, has the knock depth and both regions, but
  // gets a zero point here, a zero remaining angle and one run credit.
  if (version >= 3) in.read_qword(pivot_last_position_);
  read_weak_list(in, contour_contacts_);
  io::read_weak(in, contour_pivot_);
  in.read_qword(contour_pivot_last_position_);
  contacts_.clear();
  std::uint32_t count = 0;
  if (read_count(in, count)) {
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
      float overlap = 0.0f;
      boost::weak_ptr<Ball> piece;
      in.read_int32(overlap);
      io::read_weak(in, piece);
      contacts_.emplace(overlap, piece);
    }
  }
  knock_depth_ = 0;
  if (version >= 1) in.read_int32(knock_depth_);
  head_region_ref_.reset();
  tail_region_ref_.reset();
  if (version >= 2) {
    io::read_weak(in, head_region_ref_);
    io::read_weak(in, tail_region_ref_);
  }
  remaining_angle_ = 0.0f;
  if (version >= 4) in.read_int32(remaining_angle_);
  // Unlike the other late fields this one defaults to 1, not zero.
  run_credits_ = 1;
  if (version >= 5) in.read_int32(run_credits_);
}

}  // namespace nurax::ob::logic
