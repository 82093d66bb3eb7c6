/*
 * Ties a placeholder in a chain to the shot that is to take its slot. The link is weak, so the
 * placeholder never keeps the shot alive, and both its destruction and a portal crossing act on
 * the shot only if it still exists.
 */
#include "logic/ball/ball_empty.h"

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/ball/ball_free.h"
#include "logic/game/game.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(BallEmpty);

namespace {

constexpr std::uint8_t ball_empty_version = 0;

}  // namespace

BallEmpty::BallEmpty() : Ball({0.0f, 0.0f}, -1, nullptr, ball_kind_plain, color_none) {}

BallEmpty::BallEmpty(math::Point2<float> position, boost::weak_ptr<BallFree> owner)
    : Ball(position, -1, nullptr, ball_kind_plain, color_none), owner_(std::move(owner)) {}

BallEmpty::~BallEmpty() {
  // When the shot's own destructor removes this slot, lock already fails, so the two destructors
  // do not call each other in a circle.
  if (const boost::shared_ptr<BallFree> shot = owner_.lock()) {
    if (Game* game = shot->game()) game->remove_shot(*shot);
  }
}

void BallEmpty::portal_passed() {
  // Reached from Ball::place, after the placeholder has its new position.
  if (const boost::shared_ptr<BallFree> shot = owner_.lock()) shot->complete_connection();
}

void BallEmpty::save(io::OStream& out) const {
  io::write_byte(out, ball_empty_version);
  Ball::save(out);
  io::write_weak(out, owner_);
}

void BallEmpty::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  Ball::load(in);
  io::read_weak(in, owner_);
}

}  // namespace nurax::ob::logic
