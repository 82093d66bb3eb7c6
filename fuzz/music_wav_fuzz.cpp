// The music back end's WAV reader over arbitrary bytes; what it accepts is
// played through to its end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::shared_ptr<nurax::platform::PcmData> pcm =
      nurax::platform::read_wav(std::string(reinterpret_cast<const char*>(data), size));
  if (pcm == nullptr) return 0;
  const std::unique_ptr<nurax::platform::FrameSource> source = nurax::platform::pcm_source(pcm);
  std::vector<float> frames(256 * source->channels());
  while (source->read(frames.data(), 256) == 256) {
  }
  return 0;
}
