// Sound as a sequence of frames: PCM in memory, Ogg Vorbis and tracker
// modules all deliver float samples, channel after channel, at their own rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace nurax::platform {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual std::uint32_t rate() const = 0;
  virtual std::uint32_t channels() const = 0;  // 1 or 2
  // Up to `frames` frames into `out`; fewer (0 at the end) when it runs out.
  virtual std::size_t read(float* out, std::size_t frames) = 0;
  // Moves to a frame counted from the start; false when it cannot.
  virtual bool seek(std::uint64_t frame) = 0;
};

// PCM shared between the buffers that play it (8-bit unsigned or 16-bit
// signed little-endian, interleaved).
struct PcmData {
  std::vector<std::uint8_t> bytes;
  std::uint32_t rate = 44100;
  std::uint16_t channels = 2;
  std::uint16_t bits = 16;
  std::uint32_t block_align() const { return channels * (bits / 8u); }
  std::uint64_t frames() const { return block_align() == 0 ? 0 : bytes.size() / block_align(); }
};

std::unique_ptr<FrameSource> pcm_source(std::shared_ptr<const PcmData> data);

}  // namespace nurax::platform
