// The skin's image cache: get_image of a path it holds (warm), of a path it
// has just forgotten while the application still shares the decoded image
// (skin cold), and of files never loaded before (first load, decoding).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/app/lark_app_base.h"
#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/png_writer.h"
#include "framework/resource/framework_resources.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "resources/group_resource_manager.h"

namespace {

constexpr int first_load_files = 200;

// A folder of 64 x 64 PNG files as the current folder, an application whose
// resources are the framework's, and a main skin over it.
struct Fixture {
  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("skin_image_cache_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "data/images");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ImageLib::Image image;
    if (!image.Allocate(64, 64)) return;
    for (std::size_t i = 0; i < image.PixelCount(); ++i) image.mBits[i] = 0xFF336699u + static_cast<std::uint32_t>(i);
    for (int i = 0; i <= first_load_files; ++i) {
      if (!ImageLib::WritePNGImage(Path(i), image)) return;
    }
    app = std::make_unique<Lark::LarkAppBase>();
    auto resources = std::make_unique<Lark::FrameworkResources>(app.get());
    resources->SetResourceManager(std::make_unique<nurax::resources::GroupResourceManager>());
    app->SetResources(std::move(resources));
    app->CreateResourceManager();
    app->RegisterResourceLoaders();
    nurax::lark::set_localization("en");
    skin = std::make_unique<nurax::lark::Skin>(nurax::lark::Skin::Kind::common, nullptr, "", "en");
    ready = true;
  }
  ~Fixture() {
    skin.reset();
    if (app) {
      static_cast<nurax::resources::GroupResourceManager&>(
          *static_cast<Lark::FrameworkResources&>(*app->GetResources()).GetResourceManager())
          .shutdown();
    }
    app.reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  static std::string Path(int i) { return "data/images/image" + std::to_string(i) + ".png"; }

  std::filesystem::path folder;
  std::filesystem::path previous;
  std::unique_ptr<Lark::LarkAppBase> app;
  std::unique_ptr<nurax::lark::Skin> skin;
  bool ready = false;
};

Fixture& fixture() {
  static Fixture made;
  return made;
}

void BM_GetImageWarm(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ready) return state.SkipWithError("no fixture");
  const std::string path = Fixture::Path(first_load_files);
  benchmark::DoNotOptimize(f.skin->get_image(path));
  for (auto _ : state) benchmark::DoNotOptimize(f.skin->get_image(path));
}
BENCHMARK(BM_GetImageWarm);

void BM_GetImageSkinCold(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ready) return state.SkipWithError("no fixture");
  const std::string path = Fixture::Path(first_load_files);
  // The application keeps the decoded image while this holds it.
  const auto held = f.skin->get_image(path);
  for (auto _ : state) {
    f.skin->clear_image_cache();
    benchmark::DoNotOptimize(f.skin->get_image(path));
  }
}
BENCHMARK(BM_GetImageSkinCold);

void BM_GetImageFirstLoad(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ready) return state.SkipWithError("no fixture");
  int next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f.skin->get_image(Fixture::Path(next++ % first_load_files)));
}
BENCHMARK(BM_GetImageFirstLoad)->Iterations(first_load_files);

}  // namespace

BENCHMARK_MAIN();
