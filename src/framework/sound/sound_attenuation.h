// How a sound instance's volume and pitch become buffer settings: a
// logarithmic attenuation in hundredths of a decibel with a cut-off to
// silence, and a frequency from semitones.
#pragma once

#include <cstdint>

namespace Lark {

inline constexpr std::uint32_t min_pitched_frequency = 100;
inline constexpr std::uint32_t max_pitched_frequency = 100000;

// The attenuation of a volume product (volume x base volume x effect
// volume): 1.0 gives 0, 0.5 gives -605; below about 0.0432 it is silence
// (-10000).
std::int32_t SoundAttenuation(double product);

// The native frequency raised by the semitones (twelve double it), clamped
// to 100..100000 Hz.
std::uint32_t PitchedFrequency(std::uint32_t nativeFrequency, double semitones);

}  // namespace Lark
