// Readers of the sound files the music back end plays: WAV (PCM), Ogg
// Vorbis and tracker modules. Each takes the whole file from memory and
// gives null for a file it cannot read.
#pragma once

#include <memory>
#include <string>

#include "platform/sound/frame_source.h"

namespace nurax::platform {

// RIFF WAVE with 8 or 16-bit PCM, mono or stereo; every chunk size is checked.
std::shared_ptr<PcmData> read_wav(const std::string& bytes);
std::unique_ptr<FrameSource> ogg_source(std::string bytes);

// A tracker module rendered at 44.1 kHz stereo; it plays once, or repeats.
class ModuleSource : public FrameSource {
 public:
  ~ModuleSource() override;
  std::uint32_t rate() const override;
  std::uint32_t channels() const override { return 2; }
  std::size_t read(float* out, std::size_t frames) override;
  bool seek(std::uint64_t frame) override;
  void set_repeat(bool repeat);
  bool set_order(int order, int row);

  static std::unique_ptr<ModuleSource> open(const std::string& bytes);

 private:
  explicit ModuleSource(void* module) : module_(module) {}
  void* module_;
};

}  // namespace nurax::platform
