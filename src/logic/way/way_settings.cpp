/*
 * Multiplies a way's lengths, speeds and braking in place by one factor, so calling it twice
 * applies the factor twice.
 */
#include "logic/way/way_settings.h"

#include <initializer_list>

namespace nurax::ob::core {

void WaySettings::scale(float f) {
  path_roll_out *= f;
  path_for_next_sequence *= f;
  for (ob::logic::SpeedTriple* triple :
       {&speed_roll_out, &speed_roll_in, &speed_forward, &speed_backward, &speed_go_back, &speed_bonus_slowing,
        &speed_bonus_go_back, &speed_ostrel_region}) {
    triple->scale(f);
  }
  roll_out_braking *= f;
}

}  // namespace nurax::ob::core
