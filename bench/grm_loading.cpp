// Loading 500 small PNG images through the group resource manager: by the
// main thread alone (0 loaders, each image asked for with get), and by 1, 2
// and 4 loader threads while the main thread waits as a loading screen does;
// beside them std::async tasks decode the same files. The loader runs also
// count how far the progress value strays from the share of images really
// decoded (progress_error_max, progress_error_mean).
#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "resources/group_resource_manager.h"

namespace {

using nurax::resources::GroupResourceManager;
using nurax::resources::Resource;

constexpr int image_count = 500;
constexpr std::uint32_t image_side = 64;

// The RGBA pixels of a decoded file.
std::vector<std::uint8_t> decode_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) throw std::runtime_error(image.message);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    throw std::runtime_error(image.message);
  }
  return pixels;
}

// A folder of small images that differ, made once for the whole run.
class ImageFolder {
 public:
  ImageFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nurax-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    std::vector<std::uint8_t> pixels(image_side * image_side * 4);
    for (int n = 0; n < image_count; ++n) {
      for (std::uint32_t i = 0; i < pixels.size(); ++i) {
        // Smooth gradients with some noise: about what sprites compress to.
        pixels[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::uint32_t>(n) * 13 + (i * i) % 17) & 0xFF);
      }
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      image.width = image_side;
      image.height = image_side;
      image.format = PNG_FORMAT_RGBA;
      const std::string path = (folder_ / ("image" + std::to_string(n) + ".png")).string();
      if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
        throw std::runtime_error(image.message);
      }
      paths_.push_back(path);
    }
  }
  ~ImageFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  ImageFolder(const ImageFolder&) = delete;
  ImageFolder& operator=(const ImageFolder&) = delete;

  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::filesystem::path folder_;
  std::vector<std::string> paths_;
};

const ImageFolder& images() {
  static const ImageFolder folder;
  return folder;
}

class PngResource : public Resource {
 public:
  PngResource(const std::string& id, const std::string& extra) : Resource(id, extra), pixels_(decode_png(id)) {}
  std::uint32_t memory_size() const override { return static_cast<std::uint32_t>(pixels_.size()); }

 private:
  std::vector<std::uint8_t> pixels_;
};

class PngLoader : public nurax::resources::ResourceLoader {
 public:
  std::shared_ptr<Resource> create(const std::string& id, const std::string& extra) override {
    auto resource = std::make_shared<PngResource>(id, extra);
    ++decoded;
    return resource;
  }
  std::atomic<int> decoded{0};
};

// 0 loaders: the main thread asks for every image and decodes it itself.
void main_thread_gets(benchmark::State& state) {
  const auto& paths = images().paths();
  for (auto _ : state) {
    GroupResourceManager grm;
    grm.set_loader_thread_count(0);
    grm.start("", "", 0);
    grm.register_loader("png", std::make_shared<PngLoader>());
    const auto begin = std::chrono::steady_clock::now();
    for (const std::string& path : paths) benchmark::DoNotOptimize(grm.get("png", path, ""));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    grm.shutdown();
  }
  state.SetItemsProcessed(state.iterations() * image_count);
}
BENCHMARK(main_thread_gets)->UseManualTime()->Unit(benchmark::kMillisecond);

// N loaders: a loading screen waits for one group of every image.
void loader_threads(benchmark::State& state) {
  const auto& paths = images().paths();
  double error_max = 0;
  double error_sum = 0;
  std::int64_t samples = 0;
  for (auto _ : state) {
    GroupResourceManager grm;
    grm.set_loader_thread_count(static_cast<std::int32_t>(state.range(0)));
    grm.start("", "", 0);
    auto loader = std::make_shared<PngLoader>();
    grm.register_loader("png", loader);
    const auto group = grm.get_group("level");
    for (const std::string& path : paths) group->add("png", path, "");

    const auto begin = std::chrono::steady_clock::now();
    grm.wait_group("level");
    grm.begin_wait(nullptr);
    while (!grm.is_finished()) {
      const double truth = static_cast<double>(loader->decoded) / image_count;
      const double error = std::fabs(static_cast<double>(grm.loading_progress()) - truth);
      error_max = std::max(error_max, error);
      error_sum += error;
      ++samples;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    if (loader->decoded < image_count) state.SkipWithError("not every image was decoded");
    grm.shutdown();
  }
  state.SetItemsProcessed(state.iterations() * image_count);
  state.counters["progress_error_max"] = error_max;
  state.counters["progress_error_mean"] = samples > 0 ? error_sum / static_cast<double>(samples) : 0.0;
}
BENCHMARK(loader_threads)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The peer: N std::async tasks take the files in turn.
void std_async(benchmark::State& state) {
  const auto& paths = images().paths();
  const auto tasks = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    std::atomic<int> next{0};
    std::vector<std::future<std::vector<std::shared_ptr<Resource>>>> futures;
    for (int t = 0; t < tasks; ++t) {
      futures.push_back(std::async(std::launch::async, [&] {
        std::vector<std::shared_ptr<Resource>> made;
        for (int i = next++; i < image_count; i = next++) {
          made.push_back(std::make_shared<PngResource>(paths[static_cast<std::size_t>(i)], ""));
        }
        return made;
      }));
    }
    for (auto& future : futures) benchmark::DoNotOptimize(future.get());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  state.SetItemsProcessed(state.iterations() * image_count);
}
BENCHMARK(std_async)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
