// The particle file reader over arbitrary file contents; an emitter of what
// it accepts is run for a few steps, so values that overflow as particles
// fly are met too.
#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "lark/gui/particle_emitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile file(".psi");
  if (!file.Write(data, size)) return 0;
  const nurax::lark::ParticleParams params(file.path());
  nurax::lark::ParticleEmitter emitter(params, 30);
  emitter.fire_at(100, 100);
  for (int i = 0; i < 8; ++i) {
    emitter.move_to(100 + 10 * static_cast<float>(i), 100, i % 2 == 0);
    emitter.update(0.05f);
  }
  return 0;
}
