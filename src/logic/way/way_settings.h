// The per-way record of the sub-level settings. It belongs to the campaign's
// records by name, but the simulation stores and scales it, so it lives in
// the lowest layer that needs it.
#pragma once

#include <cstdint>

#include "logic/chain/speed_triple.h"

namespace nurax::ob::core {

struct WaySettings {
  // Pieces of a new chain.
  std::int32_t sequences_size = 0;
  // Longest run of one colour when a new chain is filled.
  std::int32_t sequences_uniformity = 0;
  // Longest time, in seconds, between two chains entering the way.
  float sequences_dtime = 0.0f;
  // Extra bonus and coin credit per chain ahead of a removal.
  float bonus_increment_for_seqs = 0.0f;
  float path_roll_out = 0.0f;
  // How far a chain's rear piece travels into the way before the next chain
  // may enter.
  float path_for_next_sequence = 0.0f;
  ob::logic::SpeedTriple speed_roll_out;
  ob::logic::SpeedTriple speed_roll_in;
  ob::logic::SpeedTriple speed_forward;
  ob::logic::SpeedTriple speed_backward;
  ob::logic::SpeedTriple speed_go_back;
  ob::logic::SpeedTriple speed_bonus_slowing;
  ob::logic::SpeedTriple speed_bonus_go_back;
  ob::logic::SpeedTriple speed_ostrel_region;
  // An acceleration.
  float roll_out_braking = 0.0f;

  // Multiplies the lengths, speeds and accelerations by f (the view scales
  // settings with the level's geometry); counts, times and credits stay.
  void scale(float f);

  friend bool operator==(const WaySettings&, const WaySettings&) = default;
};

}  // namespace nurax::ob::core
