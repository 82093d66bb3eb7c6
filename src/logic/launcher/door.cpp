/*
 * Moves the door between closed and open in small steps. After open is called, step lowers
 * closedness to 0, waits until the bound lift is clear and then raises it back to 1. The lift is
 * held weakly, and without a living one an open door stays open.
 */
#include "logic/launcher/door.h"

#include "foundation/stream/factory.h"
#include "foundation/stream/shared_io.h"
#include "foundation/stream/stream.h"
#include "logic/launcher/lift.h"
#include "logic/settings.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(Door);

namespace {

constexpr std::uint8_t door_version = 0;

}  // namespace

Door::Door() : Obj({0.0f, 0.0f}, 0) {}

void Door::reset() {
  state_ = state_closed;
  closedness_ = 1.0f;
}

void Door::bind(const boost::weak_ptr<Lift>& lift) {
  reset();
  lift_ = lift;
}

void Door::step(float dt) {
  const float change = settings::lift_system_door_speed.value() * dt;
  if (state_ == state_opening) {
    closedness_ -= change;
    // Clamping absorbs the overshoot: from 0.1 with a change of 0.2, the door ends at exactly 0.
    if (closedness_ <= 0.0f) {
      closedness_ = 0.0f;
      state_ = state_open;
    }
  } else if (state_ == state_closing) {
    closedness_ += change;
    if (closedness_ >= 1.0f) {
      closedness_ = 1.0f;
      state_ = state_closed;
    }
  }
  // As a separate test, this also runs in the step in which the door has just become open.
  if (state_ == state_open) {
    const boost::shared_ptr<Lift> lift = lift_.lock();
    if (lift && lift->clear_of_door()) state_ = state_closing;
  }
}

void Door::save(io::OStream& out) const {
  io::write_byte(out, door_version);
  Obj::save(out);
  out.write_int32(closedness_).write_int32(state_);
  io::write_weak(out, lift_);
}

void Door::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  Obj::load(in);
  in.read_int32(closedness_).read_int32(state_);
  io::read_weak(in, lift_);
}

}  // namespace nurax::ob::logic
