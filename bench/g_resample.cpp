// Resampling: the mip chain of a 1024 x 1024 texture (each level halved from
// the one above, down to 1 x 1) and scaling down and up by fractional
// factors, each case run both by the raster library and by pixman with the
// nearest and bilinear filters on the same sizes and pixel layouts, so that
// the two can be read side by side ("mip_chain/Rgba8888/filtered/ours"
// against ".../pixman").
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "g/image_row.h"
#include "g/pixel_types.h"
#include "g_bench_images.h"
#include "pair_ratios.h"

namespace {

using nurax::g::ImageRow;
using namespace nurax::bench;  // formats, sizes, random images

// Our filter mode and pixman's filter for the same job.
struct Filter {
  const char* name;
  std::int32_t mode;
  pixman_filter_t pixman;
};

const Filter nearest{"nearest", 0, PIXMAN_FILTER_NEAREST};
const Filter filtered{"filtered", 1, PIXMAN_FILTER_BILINEAR};

// A pixman image over the pixels of an ImageRow; pixman wants rows at a
// multiple of 4 bytes, so odd Rgb565 widths get their own buffer.
struct PixmanImage {
  PixmanImage(const Format& format, const Size& size)
      : pitch((size.width * (format.id == rgb565.id ? 2 : 4) + 3) / 4 * 4),
        pixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(size.height) / 4 + 1),
        image(pixman_image_create_bits(format.pixman, size.width, size.height, pixels.data(), pitch)) {}
  ~PixmanImage() { pixman_image_unref(image); }
  PixmanImage(const PixmanImage&) = delete;
  PixmanImage& operator=(const PixmanImage&) = delete;

  int pitch;
  std::vector<std::uint32_t> pixels;
  pixman_image_t* image;
};

// Scales source into destination with pixman: the transform maps
// destination pixels to source pixels; edges pad, as mode 1 clamps. With
// `area`, each destination pixel averages the source pixels its footprint
// covers, in part at the edges (box kernels), instead of the filter's own
// sampling.
void pixman_scale(const Filter& filter, PixmanImage& source, const Size& from, PixmanImage& destination, const Size& to,
                  bool area = false) {
  const pixman_fixed_t scale_x = pixman_double_to_fixed(double(from.width) / to.width);
  const pixman_fixed_t scale_y = pixman_double_to_fixed(double(from.height) / to.height);
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, scale_x, scale_y);
  pixman_image_set_transform(source.image, &transform);
  if (area) {
    int count = 0;
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, scale_x, scale_y, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
    pixman_image_set_filter(source.image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
    std::free(parameters);
  } else {
    pixman_image_set_filter(source.image, filter.pixman, nullptr, 0);
  }
  pixman_image_set_repeat(source.image, PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, destination.image, 0, 0, 0, 0, 0, 0, to.width,
                           to.height);
}

std::vector<Size> mip_sizes(Size size) {
  std::vector<Size> sizes{size};
  while (size.width > 1 || size.height > 1) {
    size = Size{std::max(size.width / 2, 1), std::max(size.height / 2, 1)};
    sizes.push_back(size);
  }
  return sizes;
}

void set_pixels(benchmark::State& state, std::int64_t pixels_per_run) {
  state.SetItemsProcessed(state.iterations() * pixels_per_run);
}

// Every level from the one above, as the Direct3D textures fill theirs.
void mip_chain_ours(benchmark::State& state, Format format, Filter filter, Size size) {
  const std::vector<Size> sizes = mip_sizes(size);
  std::vector<std::unique_ptr<ImageRow>> levels;
  levels.push_back(random_image(format, size, 11));
  std::int64_t written = 0;
  for (std::size_t i = 1; i < sizes.size(); ++i) {
    levels.push_back(random_image(format, sizes[i], 11));
    written += std::int64_t{sizes[i].width} * sizes[i].height;
  }
  for (auto _ : state) {
    for (std::size_t i = 1; i < sizes.size(); ++i) {
      levels[i]->resize(*levels[i - 1], sizes[i].width, sizes[i].height, filter.mode);
    }
    benchmark::ClobberMemory();
  }
  set_pixels(state, written);
}

void mip_chain_pixman(benchmark::State& state, Format format, Filter filter, Size size) {
  const std::vector<Size> sizes = mip_sizes(size);
  std::vector<std::unique_ptr<PixmanImage>> levels;
  std::int64_t written = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    levels.push_back(std::make_unique<PixmanImage>(format, sizes[i]));
    if (i > 0) written += std::int64_t{sizes[i].width} * sizes[i].height;
  }
  std::mt19937 random(11);
  for (std::uint32_t& word : levels[0]->pixels) word = static_cast<std::uint32_t>(random());
  for (auto _ : state) {
    for (std::size_t i = 1; i < sizes.size(); ++i) {
      pixman_scale(filter, *levels[i - 1], sizes[i - 1], *levels[i], sizes[i]);
    }
    benchmark::ClobberMemory();
  }
  set_pixels(state, written);
}

void scale_ours(benchmark::State& state, Format format, Filter filter, Size from, Size to) {
  auto source = random_image(format, from, 11);
  auto destination = random_image(format, to, 11);
  for (auto _ : state) {
    destination->resize(*source, to.width, to.height, filter.mode);
    benchmark::ClobberMemory();
  }
  set_pixels(state, std::int64_t{to.width} * to.height);
}

void scale_pixman(benchmark::State& state, Format format, Filter filter, Size from, Size to, bool area) {
  PixmanImage source(format, from), destination(format, to);
  std::mt19937 random(11);
  for (std::uint32_t& word : source.pixels) word = static_cast<std::uint32_t>(random());
  for (auto _ : state) {
    pixman_scale(filter, source, from, destination, to, area);
    benchmark::ClobberMemory();
  }
  set_pixels(state, std::int64_t{to.width} * to.height);
}

std::string size_name(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Registered in pairs so that each result of ours sits beside pixman's.
const bool registered = [] {
  const Size texture{1024, 1024};
  const Size down_from{1024, 1024}, down_to{640, 480};
  const Size up_from{512, 384}, up_to{1024, 768};
  for (const Format& format : {rgba8888, rgb565}) {
    for (const Filter& filter : {nearest, filtered}) {
      const std::string suffix = std::string("/") + format.name + "/" + filter.name + "/";
      const std::string mip = "mip_chain" + suffix + size_name(texture);
      benchmark::RegisterBenchmark((mip + "/ours").c_str(), mip_chain_ours, format, filter, texture);
      benchmark::RegisterBenchmark((mip + "/pixman").c_str(), mip_chain_pixman, format, filter, texture);
      for (const auto& [from, to, what] : {std::tuple{down_from, down_to, "down"}, std::tuple{up_from, up_to, "up"}}) {
        const std::string name = std::string("scale_") + what + suffix + size_name(from) + "_to_" + size_name(to);
        benchmark::RegisterBenchmark((name + "/ours").c_str(), scale_ours, format, filter, from, to);
        benchmark::RegisterBenchmark((name + "/pixman").c_str(), scale_pixman, format, filter, from, to, false);
        if (filter.mode != nearest.mode) {
          benchmark::RegisterBenchmark((name + "/pixman_box").c_str(), scale_pixman, format, filter, from, to, true);
        }
      }
    }
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  return nurax::bench::run_with_pair_ratios(argc, argv, {{"/ours", "/pixman"}, {"/ours", "/pixman_box"}});
}
