#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "framework/sound/wav_writer.h"

namespace sample_data {
namespace {

constexpr std::uint32_t rate = 22050;
// One effect: a tone gliding from one pitch to another (or stepping up a
// major arpeggio) under a decaying envelope, with some softened noise and an
// optional tremolo.
struct Effect {
  const char* name;
  double seconds;
  double from_hz;
  double to_hz;
  double decay;  // per second
  double noise;  // 0..1
  double tremolo_hz;
  bool loop = false;  // whole cycles, no fades: plays round without a seam
  int arpeggio = 0;   // notes of the major arpeggio from from_hz, evenly spread; 0 glides
};

// The game's sounds, one file each: "menu/game/sounds/<name>" of the skin
// and the buttons' sounds.
constexpr Effect effects[] = {
    {"ball_consuming", 0.35, 660, 1320, 8, 0.1, 0},
    {"catch_bonus", 0.4, 880, 1760, 5, 0, 12, false, 3},
    {"sequence_roll_in_complete", 0.5, 440, 220, 4, 0.1, 0},
    {"lightning", 0.5, 2000, 200, 6, 0.7, 30},
    {"lightning_intensive", 0.7, 2400, 150, 4, 0.8, 40},
    {"intensify", 0.45, 300, 900, 5, 0.05, 8},
    {"ballfree_hit", 0.12, 500, 300, 30, 0.3, 0},
    {"bomb", 0.6, 120, 40, 6, 0.8, 0},
    {"bomb_intensive", 0.9, 100, 30, 4, 0.9, 0},
    {"sequences_connection", 0.2, 700, 500, 15, 0.1, 0},
    {"sequence_roll", 1.0, 90, 90, 0, 0.5, 6, true},
    {"shoot", 0.15, 900, 300, 20, 0.2, 0},
    {"complete_effect", 0.6, 784, 1046, 3, 0, 10, false, 2},
    {"complete_effect_start", 1.5, 523, 1046, 1.2, 0, 6, false, 4},
    {"aiming_hit", 0.4, 1500, 300, 8, 0.4, 0},
    {"aiming_hit_intensive", 0.6, 1800, 200, 6, 0.5, 0},
    {"medal_start_fly", 0.4, 600, 1200, 4, 0.05, 0},
    {"medal_arrive", 0.5, 1046, 1046, 4, 0, 0, false, 3},
    {"button_activated", 0.03, 1400, 1200, 90, 0.05, 0},
    {"button_deactivated", 0.02, 900, 800, 200, 0, 0},
    {"button_selected", 0.06, 880, 660, 60, 0.1, 0},
    {"button_deselected", 0.02, 600, 500, 200, 0, 0},
    {"measuring", 0.3, 880, 880, 2, 0, 0},
};

// Semitones of the major arpeggio's notes.
constexpr int arpeggio_steps[] = {0, 4, 7, 12, 16, 19};

std::vector<std::int16_t> synthesise(const Effect& e) {
  const auto frames = static_cast<std::uint32_t>(e.seconds * rate);
  std::vector<std::int16_t> samples(frames);
  double phase = 0;
  double soft_noise = 0;
  std::uint32_t noise_state = 12345;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double progress = t / e.seconds;
    double hz = e.from_hz * std::pow(e.to_hz / e.from_hz, progress);
    double note_start = 0;
    if (e.arpeggio > 0) {
      const int note = std::min(e.arpeggio - 1, static_cast<int>(progress * e.arpeggio));
      hz = e.from_hz * std::pow(2.0, arpeggio_steps[note] / 12.0);
      note_start = e.seconds * note / e.arpeggio;
    }
    phase += 2 * std::numbers::pi * hz / rate;
    noise_state = noise_state * 214013u + 2531011u;
    const double white = static_cast<double>(noise_state >> 16 & 0x7FFF) / 16383.5 - 1;
    // The noise passes a one-pole low-pass that follows the pitch, so that
    // it rumbles under low sounds and hisses only under high ones.
    const double cutoff = std::clamp(hz * 3, 300.0, 8000.0);
    const double smoothing = 1 - std::exp(-2 * std::numbers::pi * cutoff / rate);
    soft_noise += smoothing * (white - soft_noise);
    // The filter takes power away: the gain gives it back.
    const double noise_gain = 0.9 * std::sqrt((2 - smoothing) / smoothing);
    const double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
    double value = (1 - e.noise) * tone / 1.2 + e.noise * soft_noise * noise_gain;
    if (e.tremolo_hz > 0) value *= 0.75 + 0.25 * std::sin(2 * std::numbers::pi * e.tremolo_hz * t);
    // A few milliseconds of attack and release avoid clicks at the ends; an
    // arpeggio strikes each note anew.
    const double edge = e.loop ? 1.0 : std::min(1.0, std::min(t, e.seconds - t) / 0.004);
    const double envelope =
        e.arpeggio > 0 ? std::exp(-e.decay * (t - note_start)) * (0.6 + 0.4 * (1 - progress)) : std::exp(-e.decay * t);
    value *= envelope * edge;
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 14000));
  }
  return samples;
}

}  // namespace

bool write_sounds(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder / "sounds", error);
  for (const Effect& e : effects) {
    std::ofstream out(folder / "sounds" / (std::string(e.name) + ".wav"), std::ios::binary | std::ios::trunc);
    out << Lark::wav_file::Wav(1, rate, 16, Lark::wav_file::Pcm16(synthesise(e)));
    if (!out.flush()) return false;
  }
  return true;
}

}  // namespace sample_data
