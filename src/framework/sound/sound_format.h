// The PCM layout a sound reader produces and the sink it writes into: the
// sound manager's sink creates and locks the id's buffer.
#pragma once

#include <cstdint>
#include <functional>

namespace Lark {

// The largest PCM a sound buffer holds.
inline constexpr std::uint32_t max_sound_bytes = 0x0FFFFFFF;

struct SoundFormat {
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;

  std::uint32_t BlockAlign() const { return channels * bits / 8u; }
  std::uint32_t BytesPerSecond() const { return rate * BlockAlign(); }
};

// Mono or stereo, 8 or 16 bits, a rate the mixer plays.
bool IsPlayableFormat(const SoundFormat& format);

// Memory for `bytes` bytes of PCM in the format, or null when refused.
using PcmSink = std::function<std::uint8_t*(const SoundFormat& format, std::uint32_t bytes)>;

}  // namespace Lark
