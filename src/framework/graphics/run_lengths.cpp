#include "framework/graphics/run_lengths.h"

#include <algorithm>
#include <cstddef>

namespace Lark {

void FillRunLengths(std::uint8_t* table, int width, int height) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = table + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    // From the row's end: each pixel extends the run of the one after it.
    int run = 0;
    std::uint8_t next_class = 0;
    for (int x = width - 1; x >= 0; --x) {
      const std::uint8_t pixel_class = row[x];
      run = (run > 0 && pixel_class == next_class) ? run + 1 : 1;
      next_class = pixel_class;
      row[x] = static_cast<std::uint8_t>(std::min(run, 255));
    }
  }
}

}  // namespace Lark
