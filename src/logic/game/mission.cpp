/*
 * Turns numbers of destroyed pieces into progress in percent and stores it with the mission's
 * state. The constructor fixes the share of one piece, add_removed multiplies it by a count and
 * add_progress caps the sum. Reaching 100 doesn't change the state; that takes a call to complete.
 */
#include "logic/game/mission.h"

#include <limits>

#include "foundation/stream/factory.h"
#include "foundation/stream/stream.h"

namespace nurax::ob::logic {

NURAX_REGISTER_FACTORY(Mission);

namespace {

// Slightly above 100, so that n pieces reach 100 despite float rounding.
constexpr float full_progress = 100.001f;
constexpr float max_progress = 100.0f;
constexpr std::uint8_t mission_version = 0;

}  // namespace

Mission::Mission() = default;

// For n of 3 a piece is worth about 33.3337, so three add up to just over 100 and are capped.
Mission::Mission(std::int32_t n)
    : state_(Running),
      per_piece_(n > 0 ? static_cast<float>(static_cast<double>(full_progress) / n)
                       : std::numeric_limits<float>::infinity()) {}

void Mission::add_progress(float percent) {
  progress_ += percent;
  if (progress_ >= max_progress) progress_ = max_progress;
}

void Mission::add_removed(std::int32_t n) {
  // Nothing removed adds nothing (also when every piece is worth infinity).
  if (n == 0) return;
  add_progress(per_piece_ * static_cast<float>(n));
}

void Mission::save(io::OStream& out) const {
  io::write_byte(out, mission_version);
  out.write_int32(state_);
  out.write_int32(progress_);
  out.write_int32(per_piece_);
}

void Mission::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  // The game pointer isn't stored, so it has to be set again after loading.
  game_ = nullptr;
  in.read_int32(state_);
  in.read_int32(progress_);
  in.read_int32(per_piece_);
}

}  // namespace nurax::ob::logic
