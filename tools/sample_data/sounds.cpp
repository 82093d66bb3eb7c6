#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "framework/sound/wav_writer.h"

namespace sample_data {
namespace {

constexpr std::uint32_t rate = 22050;
constexpr double pi = 3.14159265358979323846;

// One effect: a tone gliding from one pitch to another under a decaying
// envelope, with some noise and an optional tremolo.
struct Effect {
  const char* name;
  double seconds;
  double from_hz;
  double to_hz;
  double decay;  // per second
  double noise;  // 0..1
  double tremolo_hz;
};

// The game's sounds: "menu/game/sounds/<name>" in the skin, one file each.
constexpr Effect effects[] = {
    {"ball_consuming", 0.35, 660, 1320, 8, 0.1, 0},
    {"catch_bonus", 0.4, 880, 1760, 5, 0, 12},
    {"sequence_roll_in_complete", 0.5, 440, 220, 4, 0.1, 0},
    {"lightning", 0.5, 2000, 200, 6, 0.7, 30},
    {"lightning_intensive", 0.7, 2400, 150, 4, 0.8, 40},
    {"intensify", 0.45, 300, 900, 5, 0.05, 8},
    {"ballfree_hit", 0.12, 500, 300, 30, 0.3, 0},
    {"bomb", 0.6, 120, 40, 6, 0.8, 0},
    {"bomb_intensive", 0.9, 100, 30, 4, 0.9, 0},
    {"sequences_connection", 0.2, 700, 500, 15, 0.1, 0},
    {"sequence_roll", 1.0, 90, 90, 0, 0.5, 6},
    {"shoot", 0.15, 900, 300, 20, 0.2, 0},
    {"complete_effect", 0.6, 523, 1046, 3, 0, 10},
    {"complete_effect_start", 1.2, 392, 784, 1.5, 0, 6},
    {"aiming_hit", 0.4, 1500, 300, 8, 0.4, 0},
    {"aiming_hit_intensive", 0.6, 1800, 200, 6, 0.5, 0},
    {"medal_start_fly", 0.4, 600, 1200, 4, 0.05, 0},
    {"medal_arrive", 0.5, 1046, 1046, 6, 0, 0},
    {"click", 0.06, 880, 660, 60, 0.1, 0},
};

std::vector<std::int16_t> synthesise(const Effect& e) {
  const auto frames = static_cast<std::uint32_t>(e.seconds * rate);
  std::vector<std::int16_t> samples(frames);
  double phase = 0;
  std::uint32_t noise_state = 12345;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double progress = t / e.seconds;
    const double hz = e.from_hz * std::pow(e.to_hz / e.from_hz, progress);
    phase += 2 * pi * hz / rate;
    noise_state = noise_state * 214013u + 2531011u;
    const double white = static_cast<double>(noise_state >> 16 & 0x7FFF) / 16383.5 - 1;
    double value = (1 - e.noise) * std::sin(phase) + e.noise * white;
    if (e.tremolo_hz > 0) value *= 0.75 + 0.25 * std::sin(2 * pi * e.tremolo_hz * t);
    // A few milliseconds of attack and release avoid clicks at the ends.
    const double edge = std::min(1.0, std::min(t, e.seconds - t) / 0.004);
    value *= std::exp(-e.decay * t) * edge;
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 14000));
  }
  return samples;
}

}  // namespace

bool write_sounds(const std::filesystem::path& folder, Manifest& manifest) {
  std::error_code error;
  std::filesystem::create_directories(folder / "sounds", error);
  for (const Effect& e : effects) {
    const std::string path = std::string("sounds/") + e.name + ".wav";
    std::ofstream out(folder / path, std::ios::binary | std::ios::trunc);
    out << Lark::wav_file::Wav(1, rate, 16, Lark::wav_file::Pcm16(synthesise(e)));
    if (!out.flush()) return false;
    std::string id = std::string("SOUND_") + e.name;
    std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    manifest.add(std::string(e.name) == "click" ? "Common" : "Game", "Sound", id, path);
  }
  return true;
}

}  // namespace sample_data
