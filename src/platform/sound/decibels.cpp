/*
 * Turns attenuations in hundredths of a decibel into linear channel gains.
 */
#include "platform/sound/decibels.h"

#include <algorithm>
#include <cmath>

namespace nurax::platform {

float gain_of_hundredths_db(std::int32_t hundredths) {
  if (hundredths <= DSBVOLUME_MIN) return 0.0f;
  // Levels above 0 count as 0; -2000, which is 20 dB down, gives a gain of 0.1.
  return static_cast<float>(std::pow(10.0, std::min(hundredths, 0) / 2000.0));
}

StereoGain stereo_gain(std::int32_t volume, std::int32_t pan) {
  pan = std::clamp(pan, DSBPAN_LEFT, DSBPAN_RIGHT);
  const std::int32_t left = pan > 0 ? volume - pan : volume;
  const std::int32_t right = pan < 0 ? volume + pan : volume;
  return {gain_of_hundredths_db(left), gain_of_hundredths_db(right)};
}

}  // namespace nurax::platform
