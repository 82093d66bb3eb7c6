/*
 * Saves and restores the part that lasting effects share.
 */
#include "logic/bonus/bonus_base.h"

#include "foundation/stream/stream.h"

namespace nurax::ob::logic {

namespace {

constexpr std::uint8_t bonus_base_version = 0;

}  // namespace

void BonusBase::save(io::OStream& out) const {
  io::write_byte(out, bonus_base_version);
  out.write_int32(kind_);
}

void BonusBase::load(io::IStream& in) {
  std::uint8_t version = 0;
  io::read_byte(in, version);
  // The Game is not in the stream; set_game must follow before game() is dereferenced.
  game_ = nullptr;
  in.read_int32(kind_);
}

}  // namespace nurax::ob::logic
