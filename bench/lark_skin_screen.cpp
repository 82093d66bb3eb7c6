// Building a screen of 50 skinned controls (static strings and images, text
// and image push buttons, each with a skin node of its own) under a root
// control, and tearing it down again: cold, with the skin's path caches
// emptied before each build so the images are decoded again, and warm, with
// the caches kept as when a screen is opened a second time.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "skinned_bench_app.h"

#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/png_writer.h"
#include "lark/gui/control.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin.h"
#include "lark/gui/static_image.h"
#include "lark/gui/static_string.h"

namespace {

using nurax::lark::Control;
using nurax::lark::Skin;

constexpr int string_count = 20;
constexpr int image_count = 10;
constexpr int text_button_count = 10;
constexpr int push_button_count = 10;
constexpr int control_count = string_count + image_count + text_button_count + push_button_count;

const char* const button_states[] = {"normal", "active", "selected", "disabled"};

std::string Place(int i) { return "position='" + std::to_string(i % 5 * 160) + "," + std::to_string(i / 5 * 40) + "'"; }

// The skin, the texts and the manifest of the screen "menu/screen".
std::string SkinXml() {
  std::string xml =
      "<menu><buttons><big dimensions='150,36'><normal color='10,20,30'/>"
      "<active color='40,50,60'/></big></buttons><screen>";
  int at = 0;
  for (int i = 0; i < string_count; ++i, ++at) {
    xml += "<label" + std::to_string(i) + " " + Place(at) + " dimensions='150,20' color='200,210,220'>" +
           "<font id='Label'/></label" + std::to_string(i) + ">";
  }
  for (int i = 0; i < image_count; ++i, ++at) {
    xml += "<image" + std::to_string(i) + " " + Place(at) + " dimensions='32,32' path='images/image" +
           std::to_string(i) + ".png'/>";
  }
  for (int i = 0; i < text_button_count; ++i, ++at) {
    xml += "<button" + std::to_string(i) + " type='big' text_path='play' " + Place(at) + "/>";
  }
  for (int i = 0; i < push_button_count; ++i, ++at) {
    xml += "<push" + std::to_string(i) + " " + Place(at) + " dimensions='40,40'/>";
  }
  return xml + "</screen></menu>";
}

std::string TextsXml() {
  std::string xml = "<menu><buttons><play>Play</play></buttons><screen>";
  for (int i = 0; i < string_count; ++i) {
    xml += "<label" + std::to_string(i) + ">Label number " + std::to_string(i) + "</label" + std::to_string(i) + ">";
  }
  return xml + "</screen></menu>";
}

std::string ManifestXml() {
  std::string xml =
      "<?xml version='1.0'?><ResourceManifest><Resources id='Init'>"
      "<Font id='Label' path='!sys:DejaVu Sans' size='14'/>"
      "<Font id='menu/buttons/big/font' path='!sys:DejaVu Sans' size='16'/>";
  for (const char* state : button_states) {
    xml += "<Image id='menu/buttons/big/" + std::string(state) + "' path='data/buttons/" + state + ".png'/>";
    for (int i = 0; i < push_button_count; ++i) {
      xml +=
          "<Image id='menu/screen/push" + std::to_string(i) + "/" + state + "' path='data/buttons/" + state + ".png'/>";
    }
  }
  return xml + "</Resources></ResourceManifest>";
}

// The framework's reader takes double quotes only.
bool WriteXml(const std::filesystem::path& file, std::string text) {
  for (char& c : text) {
    if (c == '\'') c = '"';
  }
  std::ofstream out(file);
  out << text;
  return static_cast<bool>(out);
}

bool WritePng(const std::filesystem::path& file, int width, int height, std::uint32_t color) {
  ImageLib::Image image;
  if (!image.Allocate(width, height)) return false;
  for (std::size_t i = 0; i < image.PixelCount(); ++i) image.mBits[i] = color + static_cast<std::uint32_t>(i);
  return ImageLib::WritePNGImage(file.string(), image);
}

// A data folder of its own as the current folder, property managers, an
// application over the framework's resources and the main skin with the
// group "Init" loaded.
struct Fixture {
  Fixture() {
    folder = std::filesystem::temp_directory_path() / ("lark_skin_screen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "data/images");
    std::filesystem::create_directories(folder / "data/buttons");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (int i = 0; i < image_count; ++i) {
      if (!WritePng("data/images/image" + std::to_string(i) + ".png", 32, 32, 0xFF203040u)) return;
    }
    for (const char* state : button_states) {
      if (!WritePng("data/buttons/" + std::string(state) + ".png", 150, 36, 0xFF405060u)) return;
    }
    if (!WriteXml("data/Skin.xml", SkinXml()) || !WriteXml("data/en.xml", TextsXml()) ||
        !WriteXml("data/resources.xml", ManifestXml())) {
      return;
    }

    ready = skinned.start(folder);
  }
  ~Fixture() {
    skinned.stop();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  std::filesystem::path folder;
  std::filesystem::path previous;
  SkinnedBenchApp skinned;
  bool ready = false;
};

Fixture& fixture() {
  static Fixture made;
  return made;
}

// The screen as a menu builds it: every control made from its own node.
struct Screen {
  Screen() {
    root.set_dimensions({800, 600});
    children.reserve(control_count);
    for (int i = 0; i < string_count; ++i) {
      children.push_back(std::make_unique<nurax::lark::StaticString>(&root, "menu/screen/label" + std::to_string(i)));
    }
    for (int i = 0; i < image_count; ++i) {
      children.push_back(std::make_unique<nurax::lark::StaticImage>(&root, "menu/screen/image" + std::to_string(i),
                                                                    nurax::lark::lang_property_manager_id));
    }
    for (int i = 0; i < text_button_count; ++i) {
      children.push_back(
          std::make_unique<nurax::lark::ImageTextPushButton>(&root, "menu/screen/button" + std::to_string(i)));
    }
    for (int i = 0; i < push_button_count; ++i) {
      children.push_back(std::make_unique<nurax::lark::ImagePushButton>(&root, "menu/screen/push" + std::to_string(i),
                                                                        nurax::lark::lang_property_manager_id));
    }
  }

  // Whether the skin gave the controls what they draw, so that a broken
  // data folder is not timed as a fast build.
  bool complete() const {
    const auto& image = static_cast<const nurax::lark::StaticImage&>(*children[string_count]);
    const auto& button = static_cast<const nurax::lark::ImageTextPushButton&>(*children[string_count + image_count]);
    const auto& push = static_cast<const nurax::lark::ImagePushButton&>(*children.back());
    return image.image() && button.look(0).image && button.look(0).font && push.normal_image();
  }

  Control root;
  std::vector<std::unique_ptr<Control>> children;
};

void ClearSkinCaches(Skin& skin) {
  skin.clear_image_cache();
  skin.clear_animation_cache();
  skin.clear_font_cache();
}

void BM_BuildScreenCold(benchmark::State& state) {
  if (!fixture().ready || !Screen().complete()) return state.SkipWithError("no fixture");
  Skin& skin = *nurax::lark::skin();
  for (auto _ : state) {
    ClearSkinCaches(skin);
    const Screen screen;
    benchmark::DoNotOptimize(screen.children.back().get());
  }
  state.SetItemsProcessed(state.iterations() * control_count);
}
BENCHMARK(BM_BuildScreenCold);

void BM_BuildScreenWarm(benchmark::State& state) {
  if (!fixture().ready || !Screen().complete()) return state.SkipWithError("no fixture");
  for (auto _ : state) {
    const Screen screen;
    benchmark::DoNotOptimize(screen.children.back().get());
  }
  state.SetItemsProcessed(state.iterations() * control_count);
}
BENCHMARK(BM_BuildScreenWarm);

}  // namespace

BENCHMARK_MAIN();
