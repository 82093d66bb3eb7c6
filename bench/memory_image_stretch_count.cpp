// Callgrind-counted filtered stretches (see memory_image_draw.cpp for the
// timed cases): the 400 x 300 sprite scaled by the factor named by the first
// argument over an opaque 800 x 600 screen; prints the instructions per
// destination pixel of one call after a first, uncounted one.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "counted_region.h"
#include "framework/graphics/memory_image.h"
#include "stretch_sprite.h"

using namespace nurax::bench;

namespace {

struct Case {
  const char* name;
  double factor;
};

const Case cases[] = {{"x0.5", 0.5}, {"x1.37", 1.37}, {"x2", 2.0}};

std::unique_ptr<Lark::MemoryImage> image(int width, int height, const std::vector<std::uint32_t>& pixels) {
  auto made = std::make_unique<Lark::MemoryImage>(nullptr);
  made->SetBits(pixels.data(), width, height, true);
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string wanted = argc > 1 ? argv[1] : "";
  constexpr int source_width = 400;
  constexpr int source_height = 300;
  for (const Case& c : cases) {
    if (wanted != c.name) continue;
    auto source = image(source_width, source_height, random_disc_sprite(source_width, source_height));
    auto screen = image(800, 600, std::vector<std::uint32_t>(800 * 600, 0xFF406080));
    const int width = static_cast<int>(source_width * c.factor);
    const int height = static_cast<int>(source_height * c.factor);
    auto stretch = [&] {
      screen->StretchBlt(source.get(), Lark::Rect(0, 0, width, height), Lark::Rect(0, 0, source_width, source_height),
                         Lark::Rect(0, 0, 800, 600), Lark::Color::White, 0, false);
    };
    stretch();
    begin_counted();
    stretch();
    end_counted();
    report_units(static_cast<long long>(width) * height, "pixel");
    return 0;
  }
  std::fprintf(stderr, "usage: %s <case>\n", argv[0]);
  for (const Case& c : cases) std::fprintf(stderr, "  %s\n", c.name);
  return 2;
}
