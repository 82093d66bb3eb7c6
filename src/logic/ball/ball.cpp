/*
 * Moves a piece along its chain's way and keeps its drawing state in step. The movement methods
 * work out a new way position and a signed distance, then hand both to place, which turns, moves
 * and rolls the piece and reports a portal. They need a chain, because way() dereferences chain_
 * without a test. The chain is held as a raw pointer and is not owned by the piece.
 */
#include "logic/ball/ball.h"

#include <cmath>

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball_turning.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"
#include "logic/settings.h"
#include "logic/way/angle.h"
#include "logic/way/way.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(Ball);

namespace {

constexpr std::uint8_t ball_version = 0;

}  // namespace

Ball::Ball() : Obj({0.0f, 0.0f}, -1) {}

Ball::Ball(math::Point2<float> position, std::int32_t layer, Sequence* chain, std::int32_t kind, std::int32_t colour)
    : Obj(position, layer), chain_(chain), kind_(kind), colour_(colour), roll_sign_(1.0f) {}

Ball::Ball(const Ball& other) = default;

Ball::~Ball() = default;

std::unique_ptr<Obj> Ball::clone() const { return std::make_unique<Ball>(*this); }

const Way& Ball::way() const { return chain_->way(); }

void Ball::on_update(float dt) {
  if (chain_ == nullptr) return;
  set_layer(way().layer_at(segment_));
  // turning_ clears itself once the path direction is reached.
  if (turning_) turning_ = !turn_to_path(settings::ball_speed_correction_dir.value() * dt);
}

void Ball::portal_passed() {}

bool Ball::turn_to_path(float max_step) {
  float heading = direction();
  const bool reached = turn_towards_path(way().angle(segment_), max_step, heading, roll_sign_);
  set_direction(heading);
  return reached;
}

void Ball::replace_by(const boost::shared_ptr<Ball>& piece) {
  Sequence* chain = chain_;
  // piece gets its chain and place before it is linked in. chain_ is cleared last, after which
  // way() must not be called on this piece.
  piece->set_chain(chain);
  piece->set_way_position(way_position());
  chain->substitute(*this, piece);
  chain_ = nullptr;
}

void Ball::place(const WayPosition& at, float travelled, std::int32_t link) {
  const bool portal = link >= 0;
  if (portal && game() != nullptr) post_teleportation(link, *game());
  if (chain_ != nullptr) {
    // A portal lets the turn finish in one call; otherwise its limit grows with the distance
    // travelled, whichever way the piece moves.
    turn_to_path(portal ? settings::infinity : std::fabs(travelled) * settings::ball_speed_turning.value());
  }
  set_way_position(at);
  // Rolling without slipping: with a radius of 20, a distance of 10 adds half a radian. One
  // correction is enough while the old rotation is in range and the move is shorter than one
  // circumference.
  float angle = rotation() + roll_sign_ * travelled / settings::ball_radius.value();
  if (angle >= two_pi) {
    angle -= two_pi;
  } else if (angle <= -two_pi) {
    angle += two_pi;
  }
  set_rotation(angle);
  // Called last, so an override finds the piece already at its new place.
  if (portal) portal_passed();
}

bool Ball::move_by(float d) {
  WayPosition at = way_position();
  std::int32_t link = -1;
  const bool result = way().move(at, d, link);
  place(at, d, link);
  return result;
}

void Ball::follow_at(const Ball& other, float gap) {
  move_by(gap - way().distance_between(other.way_position(), way_position()));
}

// Packing a chain runs this for every piece each step: the move and the
// placing are built into it.
[[gnu::flatten]] float Ball::follow_at(float other_at, float gap) {
  const Way& path = way();
  // With other_at 100, a gap of 40 and this piece at 130, the move is 40 - 30 = 10, which ends at
  // 140.
  move_by(gap - (path.distance_at(way_position()) - other_at));
  // Measured again, because a way end may have cut the move short.
  return path.distance_at(way_position());
}

bool Ball::place_beside(const Ball& other, std::int32_t dir) {
  const float diameter = 2.0f * settings::ball_radius.value();
  WayPosition at = way_position();
  float travelled = 0.0f;
  std::int32_t link = -1;
  const bool result = way().find_at_distance(other.position(), dir == 1 ? diameter : -diameter, at, travelled, link);
  // place needs a signed distance to roll the piece the right way, so a move behind is negated.
  place(at, dir == -1 ? -travelled : travelled, link);
  return result;
}

void Ball::save(io::OStream& out) const {
  io::write_byte(out, ball_version);
  Obj::save(out);
  io::write_shared(out, stored_chain_ref(chain_));
  out.write_int32(segment_);
  write_ball_colour(out, BallColour{colour_, kind_});
  out.write_int32(roll_sign_);
  io::write_byte(out, turning_);
}

void Ball::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  Obj::load(in);
  boost::shared_ptr<Sequence> chain;
  io::read_shared(in, chain);
  // The local shared pointer goes at the end of load, so the chain must have another owner.
  chain_ = chain.get();
  in.read_int32(segment_);
  BallColour colour;
  read_ball_colour(in, colour);
  colour_ = colour.colour;
  kind_ = colour.kind;
  in.read_int32(roll_sign_);
  io::read_byte(in, turning_);
}

}  // namespace nurax::ob::logic
