// Fill and copy with format conversion of whole images, each case run both
// by the raster library and by pixman on the same pixel layouts, so that the
// two can be read side by side ("fill/Rgb565/800x600/ours" against
// ".../pixman").
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "g/image_row.h"
#include "g/pixel_types.h"
#include "g_bench_images.h"
#include "pair_ratios.h"

namespace {

using nurax::g::ImageRow;
using namespace nurax::bench;  // formats, sizes, random images

const Size sizes[] = {{800, 600}, {1024, 1024}};

// A pixman image over the pixels of an ImageRow. Pixman wants rows at a
// multiple of 4 bytes, which every width here gives.
pixman_image_t* pixman_view(const Format& format, ImageRow& image) {
  return pixman_image_create_bits(format.pixman, image.width(), image.height(),
                                  reinterpret_cast<std::uint32_t*>(image.bits()), image.pitch());
}

void set_pixels(benchmark::State& state, const Size& size) {
  state.SetItemsProcessed(state.iterations() * size.width * size.height);
}

void fill_ours(benchmark::State& state, Format format, Size size) {
  auto image = random_image(format, size, 7);
  for (auto _ : state) {
    image->fill(0x80402010);
    benchmark::ClobberMemory();
  }
  set_pixels(state, size);
}

void fill_pixman(benchmark::State& state, Format format, Size size) {
  auto image = random_image(format, size, 7);
  pixman_image_t* view = pixman_view(format, *image);
  const pixman_color_t colour{0x4040, 0x2020, 0x1010, 0x8080};
  const pixman_box32_t box{0, 0, size.width, size.height};
  for (auto _ : state) {
    pixman_image_fill_boxes(PIXMAN_OP_SRC, view, &colour, 1, &box);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(view);
  set_pixels(state, size);
}

void copy_ours(benchmark::State& state, Format from, Format to, Size size, bool keyed) {
  auto source = random_image(from, size, 7);
  auto destination = random_image(to, size, 7);
  if (keyed) source->set_color_key(source->get_pixel(0, 0));
  for (auto _ : state) {
    destination->assign(0, 0, *source);
    benchmark::ClobberMemory();
  }
  set_pixels(state, size);
}

void copy_pixman(benchmark::State& state, Format from, Format to, Size size) {
  auto source = random_image(from, size, 7);
  auto destination = random_image(to, size, 7);
  pixman_image_t* src = pixman_view(from, *source);
  pixman_image_t* dst = pixman_view(to, *destination);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, size.width, size.height);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  set_pixels(state, size);
}

std::string size_name(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Registered in pairs so that each result of ours sits beside pixman's.
const bool registered = [] {
  for (const Size& size : sizes) {
    for (const Format& format : {rgba8888, rgb888, rgb565}) {
      const std::string name = std::string("fill/") + format.name + "/" + size_name(size);
      benchmark::RegisterBenchmark((name + "/ours").c_str(), fill_ours, format, size);
      benchmark::RegisterBenchmark((name + "/pixman").c_str(), fill_pixman, format, size);
    }
    const std::pair<Format, Format> pairs[] = {
        {rgba8888, rgba8888}, {rgba8888, rgbx8888}, {rgb888, rgbx8888},   {rgba8888, rgb888},   {rgba8888, rgb565},
        {rgb565, rgbx8888},   {rgba8888, rgba4444}, {rgba4444, rgba8888}, {rgba8888, rgba5551}, {rgb888, rgb565},
    };
    for (const auto& [from, to] : pairs) {
      const std::string name = std::string("copy/") + from.name + "_to_" + to.name + "/" + size_name(size);
      benchmark::RegisterBenchmark((name + "/ours").c_str(), copy_ours, from, to, size, false);
      benchmark::RegisterBenchmark((name + "/pixman").c_str(), copy_pixman, from, to, size);
      benchmark::RegisterBenchmark((name + "/ours_keyed").c_str(), copy_ours, from, to, size, true);
    }
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return nurax::bench::run_with_pair_ratios(argc, argv, {{"/ours", "/pixman"}}); }
