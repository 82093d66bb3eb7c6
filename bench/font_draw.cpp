// Image-font text against FreeType: DrawString of 30 characters with one
// layer and with a face and a shadow layer ("draw/30/one_layer",
// "draw/30/two_layers"), beside FreeType rendering the same 30 glyphs
// ("draw/30/freetype"); the active layers rendered again at a new point
// size; the word-wrapped measuring of 1 KB of text. Characters are counted
// as items, so the drawing rates compare directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "framework/graphics/fonts/image_font.h"
#include "framework/graphics/fonts/sys_font.h"
#include "framework/graphics/fonts/sys_font_face.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"

namespace {

using Lark::Color;
using Lark::ImageFont;
using Lark::Rect;

constexpr const char* face_name = "DejaVu Sans";
constexpr int point_size = 12;
constexpr int pixel_size = 16;  // 12 pt at 96 dpi
constexpr int dest_width = 400;
constexpr int dest_height = 40;
const std::wstring line_text = L"The quick brown fox jumps over";  // 30 characters

std::wstring KilobyteText() {
  std::wstring text;
  while (text.size() < 1024) text += line_text + L" a lazy dog, again and again. ";
  text.resize(1024);
  return text;
}

// The glyph sheet of the DejaVu face as an image font; with a shadow layer
// drawn under the face when two layers are asked for.
std::unique_ptr<ImageFont> MakeFont(bool shadow) {
  Lark::SysFont sys(face_name, point_size, false, false, false);
  std::unique_ptr<ImageFont> font = sys.CreateImageFont();
  if (!font) return nullptr;
  font->mData->mLayers.front().mPointSize = pixel_size;
  if (shadow) {
    Lark::FontLayer& layer = font->mData->mLayers.emplace_back(font->mData->mLayers.front());
    layer.mBaseOrder = -1;
    layer.mOffsetX = 1;
    layer.mOffsetY = 1;
    layer.mColorMult = Color(0, 0, 0, 150);
  }
  font->SetPointSize(pixel_size);
  font->Prepare();
  return font;
}

struct Dest {
  Dest() : image(std::make_unique<Lark::MemoryImage>(nullptr)) {
    image->Create(dest_width, dest_height);
    g = std::make_unique<Lark::Graphics>(image.get());
  }
  std::unique_ptr<Lark::MemoryImage> image;
  std::unique_ptr<Lark::Graphics> g;
};

void Draw(benchmark::State& state, bool shadow) {
  const std::unique_ptr<ImageFont> font = MakeFont(shadow);
  if (!font) {
    state.SkipWithError("the DejaVu face does not open");
    return;
  }
  Dest dest;
  for (auto _ : state) {
    font->DrawString(dest.g.get(), 2, 20, line_text, Color(255, 255, 255), Rect(0, 0, dest_width, dest_height));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(line_text.size()));
}

void BM_DrawOneLayer(benchmark::State& state) { Draw(state, false); }
void BM_DrawTwoLayers(benchmark::State& state) { Draw(state, true); }

void BM_DrawFreeType(benchmark::State& state) {
  Lark::SysFontFace face;
  if (!face.Open(face_name, pixel_size, false, false, false)) {
    state.SkipWithError("the DejaVu face does not open");
    return;
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(dest_width * dest_height));
  for (auto _ : state) {
    int pen = 2;
    for (const wchar_t c : line_text) {
      const int advance = face.Advance(c);
      face.Render(c, pixels.data(), dest_width, pen, 20, pen, 0, advance + 2, dest_height);
      pen += advance;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(line_text.size()));
}

// Two sizes in turn, so that every iteration renders the layers anew.
void BM_ActiveLayersAtNewSize(benchmark::State& state) {
  const std::unique_ptr<ImageFont> font = MakeFont(false);
  if (!font) {
    state.SkipWithError("the DejaVu face does not open");
    return;
  }
  int size = 20;
  for (auto _ : state) {
    size = size == 20 ? 22 : 20;
    font->SetPointSize(size);
    font->Prepare();
    benchmark::DoNotOptimize(font->mActiveLayers.front().mLayerImage.get());
  }
}

void BM_WordWrappedMeasure1K(benchmark::State& state) {
  const boost::shared_ptr<Lark::Font> font(MakeFont(false).release());
  if (!font) {
    state.SkipWithError("the DejaVu face does not open");
    return;
  }
  const std::wstring text = KilobyteText();
  Dest dest;
  dest.g->SetFont(font);
  for (auto _ : state) benchmark::DoNotOptimize(dest.g->GetWordWrappedHeight(300, text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_DrawOneLayer)->Name("draw/30/one_layer");
BENCHMARK(BM_DrawTwoLayers)->Name("draw/30/two_layers");
BENCHMARK(BM_DrawFreeType)->Name("draw/30/freetype");
BENCHMARK(BM_ActiveLayersAtNewSize)->Name("layers/new_size")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordWrappedMeasure1K)->Name("measure/wrapped/1k");

BENCHMARK_MAIN();
