// The "_anim.dat" frame-table reader over arbitrary file contents; every
// frame it accepts is clipped as for drawing.
#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "lark/gui/animation_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile file("_anim.dat");
  if (!file.Write(data, size)) return 0;
  nurax::lark::AnimationOptimizedData table;
  if (!table.load(file.path())) return 0;
  for (unsigned i = 0; i <= table.frame_count(); ++i) {
    static_cast<void>(nurax::lark::clip_frame(table.frame(i), table.frame_size().width, table.frame_size().height));
  }
  return 0;
}
