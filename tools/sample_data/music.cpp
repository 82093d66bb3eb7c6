/*
 * Synthesises six short instruments and four 64-row patterns, and writes them as a ProTracker
 * module. write_music builds the whole file in one string, in the sequence the format fixes:
 * title, 31 sample headers, order table, tag, patterns, sample data. Cells name an instrument by
 * number and a note by its index into periods, so the sample list and SampleNumber must stay in
 * the same order. The disk is touched only once the string is complete.
 */
#include "music.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace sample_data {
namespace {
constexpr int rows = 64;
constexpr int channels = 4;

// Amiga periods of the notes C-1 to B-3, finetune 0.
constexpr std::array<std::uint16_t, 36> periods = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                                   428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                                   214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

struct Sample {
  std::string name;
  std::vector<std::int8_t> data;  // even length
  int volume;                     // 0..64
  bool looped;                    // the whole sample repeats
};

// Clamping before scaling keeps the result within -100..100, so it fits a signed byte even where
// summed harmonics pass 1.
std::int8_t to_byte(double v) { return static_cast<std::int8_t>(std::lround(std::max(-1.0, std::min(1.0, v)) * 100)); }

// One cycle of a waveform, looped: its pitch follows the period.
Sample cycle(const std::string& name, int length, int volume, double (*wave)(double)) {
  Sample s{name, {}, volume, true};
  // t stops just short of 1, so the last value leads back into the first when the sample loops. At
  // the same period a 64-byte cycle sounds an octave below a 32-byte one.
  for (int i = 0; i < length; ++i) s.data.push_back(to_byte(wave(static_cast<double>(i) / length)));
  return s;
}

double lead_wave(double t) {
  return 0.7 * std::sin(2 * std::numbers::pi * t) + 0.25 * std::sin(4 * std::numbers::pi * t) +
         0.1 * std::sin(6 * std::numbers::pi * t);
}
double bass_wave(double t) {
  return 0.8 * std::sin(2 * std::numbers::pi * t) + 0.25 * std::sin(6 * std::numbers::pi * t);
}
// A triangle: -1 at t = 0, 1 at 0.5 and back towards -1, so the loop joins without a jump.
double pad_wave(double t) { return t < 0.5 ? 4 * t - 1 : 3 - 4 * t; }

Sample kick() {
  Sample s{"kick", {}, 64, false};
  double phase = 0;
  for (int i = 0; i < 2400; ++i) {
    const double t = i / 8287.0;
    // The phase is summed step by step because the frequency keeps falling, from 155 Hz towards 45
    // Hz.
    phase += 2 * std::numbers::pi * (45 + 110 * std::exp(-t * 30)) / 8287.0;
    s.data.push_back(to_byte(std::sin(phase) * std::exp(-t * 9)));
  }
  return s;
}

Sample hat(const std::string& name, int length, double decay) {
  Sample s{name, {}, 40, false};
  std::uint32_t state = 22222;
  for (int i = 0; i < length; ++i) {
    // The fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same noise on every
    // run. Bits 16 to 30 are then scaled to -1..1.
    state = state * 1103515245u + 12345u;
    const double white = static_cast<double>(state >> 16 & 0x7FFF) / 16383.5 - 1;
    s.data.push_back(to_byte(white * std::exp(-i / 8287.0 * decay)));
  }
  return s;
}

struct Cell {
  int note = -1;  // index into periods, -1 none
  int sample = 0;
  int effect = 0;
  int param = 0;
};
using Pattern = std::array<std::array<Cell, channels>, rows>;

// Notes by name in the C major scale, counted from C-1.
constexpr int note(int octave, int semitone) { return (octave - 1) * 12 + semitone; }

// The chords of the progression Am F C G, one per 16 rows: root, third, fifth
// as semitones from C.
constexpr std::array<std::array<int, 3>, 4> chords = {{{9, 12, 16}, {5, 9, 12}, {0, 4, 7}, {7, 11, 14}}};

// Counted from 1 in the order of the samples list in write_music; 0 in a cell means no sample.
enum SampleNumber { lead = 1, bass = 2, pad = 3, kick_drum = 4, hat_closed = 5, snare = 6 };

// variant indexes figures and must be 0..3. Variant 2 is the sparse part, without kick or passing
// bass notes; variant 3 lifts the lead by an octave.
Pattern make_pattern(int variant) {
  // Lead figures: which chord tone plays on each second row (-1 rests).
  static constexpr int figures[4][8] = {{0, -1, 1, 2, -1, 1, 0, -1},
                                        {2, 1, 0, -1, 1, -1, 2, 0},
                                        {0, -1, -1, -1, 2, -1, -1, -1},
                                        {2, 0, 1, 2, 0, 1, 2, 1}};
  Pattern p{};
  for (std::size_t row = 0; row < rows; ++row) {
    auto& cells = p[row];
    const auto& chord = chords[row / 16];
    const std::size_t beat = row % 16;
    // Bass: the root on every fourth row, the fifth between in the busier
    // parts.
    if (beat % 4 == 0) {
      cells[1] = {note(1, chord[0] % 12), bass};
    } else if (variant != 2 && beat % 4 == 2) {
      // The remainder keeps the fifth in the lowest octave: for Am, 16 becomes 4, an E. Effect 0xC
      // sets the volume, here 28 instead of the sample's own 60.
      cells[1] = {note(1, chord[2] % 12), bass, 0xC, 28};
    }
    const int step = figures[variant][beat / 2];
    if (beat % 2 == 0 && step >= 0) {
      // Only variant 3 can pass the end of periods: the fifth of Am gives 24 + 16 = 40, which the
      // loop lowers to 28.
      int index = note(variant == 3 ? 3 : 2, 0) + chord[static_cast<std::size_t>(step)];
      while (index >= static_cast<int>(periods.size())) index -= 12;
      cells[0] = {index, lead};
    }
    // Pad: the chord's third held under each half bar.
    if (beat == 0 || beat == 8) cells[2] = {note(2, chord[1] % 12), pad, 0xC, 24};
    // Drums.
    if (variant != 2 && (beat == 0 || beat == 8 || beat == 10)) {
      // One channel carries all the drums, so the branches rank them: kick on 0, 8 and 10, snare
      // on 4 and 12, hat on the other even rows. In variant 2 the hat takes over the kick's rows.
      cells[3] = {note(2, 0), kick_drum};
    } else if (beat == 4 || beat == 12) {
      cells[3] = {note(2, 0), snare};
    } else if (beat % 2 == 0) {
      cells[3] = {note(3, 0), hat_closed, 0xC, 20};
    }
  }
  // Speed 6 (125 beats a minute) from the start.
  if (variant == 0) p[0][3] = {p[0][3].note, p[0][3].sample, 0xF, 6};
  return p;
}

// High byte first, as the format stores its words: 1200 becomes 04 B0.
void put16(std::string& out, unsigned v) {
  out += static_cast<char>(v >> 8 & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

void put_name(std::string& out, const std::string& name, std::size_t size) {
  std::string field = name.substr(0, size);
  field.resize(size, '\0');
  out += field;
}

}  // namespace

bool write_music(const std::filesystem::path& folder) {
  const std::vector<Sample> samples = {cycle("lead", 32, 44, lead_wave),
                                       cycle("bass", 64, 60, bass_wave),
                                       cycle("pad", 32, 30, pad_wave),
                                       kick(),
                                       hat("hat", 600, 40),
                                       hat("snare", 2600, 14)};
  // Starts with pattern 0, which holds the speed command. Players take the pattern count from the
  // highest number here, so 3 must match the four patterns written below.
  const std::vector<int> order = {0, 1, 0, 2, 0, 1, 3, 1};
  std::string mod;
  put_name(mod, "ostrel theme", 20);
  // The format has 31 headers of 30 bytes whether used or not; leaving out the empty ones would
  // shift everything after them.
  for (std::size_t i = 0; i < 31; ++i) {
    if (i >= samples.size()) {
      put_name(mod, "", 22);
      put16(mod, 0);
      mod += '\0';
      mod += '\0';
      put16(mod, 0);
      put16(mod, 1);
      continue;
    }
    const Sample& s = samples[i];
    const auto words = static_cast<unsigned>(s.data.size() / 2);
    put_name(mod, s.name, 22);
    put16(mod, words);
    mod += '\0';
    mod += static_cast<char>(s.volume);
    put16(mod, 0);
    // Lengths count 16-bit words. A repeat length of 1 is the format's sign for a sample that
    // doesn't loop.
    put16(mod, s.looped ? words : 1);
  }
  mod += static_cast<char>(order.size());
  mod += static_cast<char>(127);
  for (std::size_t i = 0; i < 128; ++i) mod += static_cast<char>(i < order.size() ? order[i] : 0);
  mod += "M.K.";
  for (int variant = 0; variant < 4; ++variant) {
    const Pattern pattern = make_pattern(variant);
    for (const auto& row : pattern) {
      for (const Cell& cell : row) {
        const unsigned period = cell.note >= 0 ? periods[static_cast<std::size_t>(cell.note)] : 0;
        const auto sample = static_cast<unsigned>(cell.note >= 0 ? cell.sample : 0);
        // The sample number is split around the 12-bit period. A bass A-1 (period 508, sample 2,
        // no effect) becomes 01 FC 20 00.
        mod += static_cast<char>((sample & 0xF0) | (period >> 8 & 0x0F));
        mod += static_cast<char>(period & 0xFF);
        mod += static_cast<char>((sample & 0x0F) << 4 | (static_cast<unsigned>(cell.effect) & 0x0F));
        mod += static_cast<char>(cell.param);
      }
    }
  }
  for (const Sample& s : samples) mod.append(reinterpret_cast<const char*>(s.data.data()), s.data.size());

  std::error_code error;
  std::filesystem::create_directories(folder / "Music", error);
  std::ofstream out(folder / "Music" / "theme.mod", std::ios::binary | std::ios::trunc);
  out << mod;
  // Flushing first brings late write errors into the result. A folder that couldn't be created
  // also ends here, as the stream then fails to open.
  return static_cast<bool>(out.flush());
}

}  // namespace sample_data
