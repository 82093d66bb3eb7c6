// The WAV reader over arbitrary bytes, cache-file records included (every
// recorded source counts as unchanged).
#include "framework/sound/wav_reader.h"
#include "sound_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return nurax::fuzz::FuzzSoundReader(
      [](Lark::SoundByteSource& file, const Lark::PcmSink& sink) {
        return Lark::ReadWavSound(
            file, sink, [](const std::string&, const Lark::PakFileTime&) { return true; }, "fuzz.wav");
      },
      data, size);
}
