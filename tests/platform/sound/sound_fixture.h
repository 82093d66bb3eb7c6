// Sound tests render the mixer themselves (no audio device is opened) and
// measure what comes out.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sound/audio_output.h"

namespace nurax::platform::test {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { audio_output().set_manual(true); }

  // Interleaved stereo frames from the mixer.
  static std::vector<std::int16_t> render(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2);
    audio_output().mixer().render(out.data(), frames);
    return out;
  }
  static double peak(const std::vector<std::int16_t>& stereo, int channel, std::size_t from = 0) {
    double p = 0;
    for (std::size_t i = from * 2 + static_cast<std::size_t>(channel); i < stereo.size(); i += 2) {
      p = std::max(p, std::abs(static_cast<double>(stereo[i])));
    }
    return p;
  }
  // Sign changes of one channel: two per cycle of a tone.
  static int crossings(const std::vector<std::int16_t>& stereo, int channel) {
    int count = 0;
    for (std::size_t i = static_cast<std::size_t>(channel) + 2; i < stereo.size(); i += 2) {
      if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++count;
    }
    return count;
  }
};

}  // namespace nurax::platform::test
