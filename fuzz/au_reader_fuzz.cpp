// The AU reader over arbitrary bytes.
#include "framework/sound/au_reader.h"
#include "sound_reader_fuzz.h"

// Fixes ReadAuSound's name argument in a lambda, so the shared sound harness supplies only byte
// source and sink.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return nurax::fuzz::FuzzSoundReader(
      [](Lark::SoundByteSource& file, const Lark::PcmSink& sink) { return Lark::ReadAuSound(file, sink, "fuzz.au"); },
      data, size);
}
