/*
 * Serves PCM held in memory as float frames, scaling 8-bit and 16-bit samples to the range -1 to
 * just under 1. The sample data is shared and const, while each source keeps its own read
 * position, so several can play one sound independently.
 */
#include "platform/sound/frame_source.h"

#include <algorithm>
#include <cstring>

namespace nurax::platform {
namespace {

class PcmSource : public FrameSource {
 public:
  explicit PcmSource(std::shared_ptr<const PcmData> data) : data_(std::move(data)) {}
  std::uint32_t rate() const override { return data_->rate; }
  std::uint32_t channels() const override { return data_->channels; }

  std::size_t read(float* out, std::size_t frames) override {
    const std::uint64_t total = data_->frames();
    // The inner min keeps the subtraction from wrapping below zero. With 10 frames, position 8 and
    // 512 asked for, 2 are delivered.
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(frames, total - std::min(position_, total)));
    const std::size_t samples = count * data_->channels;
    const std::uint8_t* at = data_->bytes.data() + position_ * data_->block_align();
    if (data_->bits == 16) {
      for (std::size_t i = 0; i < samples; ++i) {
        std::int16_t sample = 0;
        std::memcpy(&sample, at + 2 * i, 2);
        out[i] = static_cast<float>(sample) / 32768.0f;
      }
    } else {
      // Unsigned 8-bit sound has its silence at 128: 0 becomes -1, 128 becomes 0.
      for (std::size_t i = 0; i < samples; ++i) out[i] = (static_cast<float>(at[i]) - 128.0f) / 128.0f;
    }
    position_ += count;
    return count;
  }

  bool seek(std::uint64_t frame) override {
    // A frame past the end is held at the end, so the next read delivers 0 frames.
    position_ = std::min(frame, data_->frames());
    return true;
  }

 private:
  std::shared_ptr<const PcmData> data_;
  std::uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<FrameSource> pcm_source(std::shared_ptr<const PcmData> data) {
  return std::make_unique<PcmSource>(std::move(data));
}

}  // namespace nurax::platform
