// Callgrind-counted resampling (see g_resample.cpp for the timed cases):
// the instructions per destination pixel of one case, named by the first
// argument; run through callgrind_count.sh.
#include <cstdint>
#include <cstdio>
#include <string>

#include "counted_region.h"
#include "g_bench_images.h"

using namespace nurax::bench;

namespace {

// For a mip chain `to` is not read: the halving loop runs from `from` until both sides are 1.
struct Case {
  const char* name;
  const Format* format;
  std::int32_t mode;
  Size from, to;
  bool mip_chain;
};

const Case cases[] = {
    {"down_rgba8888_filtered", &rgba8888, 1, {1024, 1024}, {640, 480}, false},
    {"up_rgba8888_filtered", &rgba8888, 1, {512, 384}, {1024, 768}, false},
    {"down_rgb565_filtered", &rgb565, 1, {1024, 1024}, {640, 480}, false},
    {"up_rgb565_filtered", &rgb565, 1, {512, 384}, {1024, 768}, false},
    {"mip_rgb565_nearest", &rgb565, 0, {1024, 1024}, {1, 1}, true},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string wanted = argc > 1 ? argv[1] : "";
  for (const Case& c : cases) {
    if (wanted != c.name) continue;
    auto source = random_image(*c.format, c.from, 11);
    long long written = 0;
    if (c.mip_chain) {
      auto level = random_image(*c.format, c.from, 11);
      auto next = random_image(*c.format, c.from, 11);
      // Counting starts only after the images are allocated and filled with random pixels, so that
      // setup stays out of the count.
      begin_counted();
      for (Size size = c.from; size.width > 1 || size.height > 1;) {
        // Each side halves but stops at 1, so 1024 x 1024 takes ten passes: 512, 256 and so on
        // down to 1.
        size = Size{size.width > 1 ? size.width / 2 : 1, size.height > 1 ? size.height / 2 : 1};
        next->resize(*level, size.width, size.height, c.mode);
        // The level just written becomes the next pass's source; only the pointers change places,
        // no pixels are copied.
        std::swap(level, next);
        // Only written levels count, not the starting image: 512 x 512 down to 1 x 1 adds up to
        // 349525 pixels.
        written += std::int64_t{size.width} * size.height;
      }
      end_counted();
    } else {
      auto destination = random_image(*c.format, c.to, 11);
      begin_counted();
      destination->resize(*source, c.to.width, c.to.height, c.mode);
      end_counted();
      written = std::int64_t{c.to.width} * c.to.height;
    }
    report_units(written, "pixel");
    return 0;
  }
  // Reached when no case name equals the argument exactly.
  std::fprintf(stderr, "usage: %s <case>\n", argv[0]);
  for (const Case& c : cases) std::fprintf(stderr, "  %s\n", c.name);
  return 2;
}
