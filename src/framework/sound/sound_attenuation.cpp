#include "framework/sound/sound_attenuation.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/decibels.h"

namespace Lark {
namespace {

constexpr double semitone_ratio = 1.0594630943592953;
// Attenuations below this are heard as nothing: the buffer is made silent.
constexpr double audible_floor = -2000;

}  // namespace

std::int32_t SoundAttenuation(double product) {
  if (!(product > 0)) return nurax::platform::DSBVOLUME_MIN;
  const double a = std::trunc((std::log10(product * 9 + 1) - 1) * 2333);
  if (a < audible_floor) return nurax::platform::DSBVOLUME_MIN;
  // Products above 1 would ask for gain, which buffers do not give.
  return static_cast<std::int32_t>(std::min(a, double{nurax::platform::DSBVOLUME_MAX}));
}

std::uint32_t PitchedFrequency(std::uint32_t nativeFrequency, double semitones) {
  double frequency = std::pow(semitone_ratio, semitones) * nativeFrequency;
  if (std::isnan(frequency)) frequency = nativeFrequency;
  return static_cast<std::uint32_t>(
      std::trunc(std::clamp(frequency, double{min_pitched_frequency}, double{max_pitched_frequency})));
}

}  // namespace Lark
