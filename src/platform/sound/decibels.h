// Levels in hundredths of a decibel, as sound buffers take them.
#pragma once

#include <cstdint>

namespace nurax::platform {

inline constexpr std::int32_t DSBVOLUME_MIN = -10000;
inline constexpr std::int32_t DSBVOLUME_MAX = 0;
inline constexpr std::int32_t DSBPAN_LEFT = -10000;
inline constexpr std::int32_t DSBPAN_CENTER = 0;
inline constexpr std::int32_t DSBPAN_RIGHT = 10000;

// The linear gain of an attenuation; DSBVOLUME_MIN and below are silence.
float gain_of_hundredths_db(std::int32_t hundredths);

struct StereoGain {
  float left = 1.0f;
  float right = 1.0f;
};
// A volume and a pan together: a positive pan attenuates the left channel
// by that much, a negative one the right.
StereoGain stereo_gain(std::int32_t volume, std::int32_t pan);

}  // namespace nurax::platform
