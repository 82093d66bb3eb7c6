// Frames per second and draw calls per frame of 100, 1,000 and 5,000 64 x 64
// alpha-blended sprites per frame drawn through Lark::Graphics and the
// Direct3D renderer, beside SDL2's renderer (SDL_RenderCopy) on the same
// sprites; and of the same sprites as batched textured triangles beside
// SDL_RenderGeometry. Each run draws one frame before it measures, so that
// shaders built at the first draw are not counted (SDL's renderer builds
// its own when it is made). Needs a display (Xvfb will do). Ends with SDL's
// time over ours for each pair: run with --benchmark_repetitions=N
// --benchmark_enable_random_interleaving=true for the ratio of the medians.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "d3d/device.h"
#include "framework/app/lark_app_base.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "pair_ratios.h"
#include "platform/window/display.h"
#include "platform/window/window.h"
#include "sprite_pixels.h"

namespace {

using namespace nurax::platform;

constexpr int screen_width = 800;
constexpr int screen_height = 600;
constexpr int sprite_side = 64;

// Positions that cover the screen the same way in every run.
int PlaceX(int i) { return (i * 37) % (screen_width - sprite_side); }
// The remainder stays within 0 to 535, which keeps the 64-pixel sprite wholly on the 600-pixel
// screen: i = 9 gives 549 % 536 = 13.
int PlaceY(int i) { return (i * 61) % (screen_height - sprite_side); }

LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// The application, window and renderer of one benchmark run.
struct Renderer {
  Renderer() {
    // A window class can be registered only once per process under a name, while a Renderer is
    // made for every run, so a static keeps the first result.
    static const bool registered = [] {
      WNDCLASSW windowClass;
      windowClass.lpfnWndProc = Procedure;
      windowClass.lpszClassName = L"RendererBench";
      return RegisterClassW(&windowClass) != 0;
    }();
    // Returning here leaves ready false and the pointers null, which the benchmarks check before
    // drawing.
    if (!registered) return;
    // A popup window has no border or caption, so its client area is the full 800 x 600.
    window = CreateWindowExW(0, L"RendererBench", L"bench", WS_POPUP, 0, 0, screen_width, screen_height, nullptr,
                             nullptr, nullptr, nullptr);
    app = std::make_unique<Lark::LarkAppBase>();
    app->mWidth = screen_width;
    app->mHeight = screen_height;
    auto renderer = std::make_unique<Lark::D3DInterface>(app.get());
    // Keeps a plain pointer before ownership moves to the app; it must not be used once the app is
    // gone.
    d3d = renderer.get();
    app->SetRenderer(std::move(renderer));
    // Init is reached only with a real window, as && stops at a null one.
    ready = window != nullptr && d3d->Init(window, true);
    sprite = std::make_unique<Lark::MemoryImage>();
    const std::vector<std::uint32_t> pixels = SoftDiscPixels(sprite_side);
    sprite->SetBits(pixels.data(), sprite_side, sprite_side, true);
  }
  // The resets are explicit because members are destroyed only after this body, which would be
  // after DestroyWindow. The sprite goes first, then the app with its renderer, and the window
  // they drew to last.
  ~Renderer() {
    sprite.reset();
    app.reset();
    if (window != nullptr) DestroyWindow(window);
  }
  // A copy would destroy the same window twice.
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Presents the frame and counts its draw calls.
  void EndFrame(double& drawCalls) {
    // Adds to the caller's sum, which Report later divides by the number of frames.
    drawCalls += d3d->GetDevice()->counters().draw_calls;
    ++app->mDrawCount;
    d3d->Flush();
  }

  HWND window = nullptr;
  std::unique_ptr<Lark::LarkAppBase> app;
  Lark::D3DInterface* d3d = nullptr;
  std::unique_ptr<Lark::MemoryImage> sprite;
  bool ready = false;
};

// kIsRate divides the iterations by the elapsed time, which is wall time here since the benchmarks
// use UseRealTime. The lower bound of 1 avoids a division by zero when nothing ran.
void Report(benchmark::State& state, double drawCalls) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls/frame"] =
      drawCalls / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The display is checked before a Renderer is built, and ready before the first draw; a run that
// can't go on is reported as skipped with its reason.
void BM_RendererSprites(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("no display");
    return;
  }
  Renderer renderer;
  if (!renderer.ready) {
    state.SkipWithError("no device");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  const auto frame = [&](double& drawCalls) {
    {
      // The inner braces end the life of this Graphics before EndFrame presents.
      Lark::Graphics graphics(renderer.d3d->GetScreenImage());
      for (int i = 0; i < count; ++i) graphics.DrawImage(renderer.sprite.get(), PlaceX(i), PlaceY(i));
    }
    renderer.EndFrame(drawCalls);
  };
  // The first frame counts into a variable of its own, so its draw calls don't enter the average.
  double warmUpCalls = 0;
  frame(warmUpCalls);
  double drawCalls = 0;
  for (auto _ : state) frame(drawCalls);
  Report(state, drawCalls);
}

// Two triangles per sprite, all in one call.
std::vector<Lark::TriVertex> SpriteTriangles(int count) {
  std::vector<Lark::TriVertex> vertices;
  // Six vertices per sprite, since the triangles share none: 5000 sprites take 30,000.
  vertices.reserve(static_cast<std::size_t>(count) * 6);
  for (int i = 0; i < count; ++i) {
    // The half pixel lines texels up with pixels where pixel centres lie on whole coordinates, as
    // they do in Direct3D 9 for vertices already in screen space.
    const auto x = static_cast<float>(PlaceX(i)) - 0.5f;
    const auto y = static_cast<float>(PlaceY(i)) - 0.5f;
    // dx and dy are 0 or 1 and serve twice, as the offset in sprite sides and as the texture
    // coordinate. For sprite 0 the corner 1, 1 lies at 63.5, 63.5 with u = v = 1.
    const auto corner = [&](float dx, float dy) {
      Lark::TriVertex v;
      v.x = x + dx * sprite_side;
      v.y = y + dy * sprite_side;
      v.rhw = 1;
      v.u = dx;
      v.v = dy;
      return v;
    };
    // Top left, top right, bottom left, then top right, bottom right, bottom left: both triangles
    // run the same way round, so culling would treat them alike.
    for (const auto& [dx, dy] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) {
      vertices.push_back(corner(dx, dy));
    }
  }
  return vertices;
}

void BM_RendererTriangles(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("no display");
    return;
  }
  Renderer renderer;
  if (!renderer.ready) {
    state.SkipWithError("no device");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  // Built once before the frames, so the loop measures drawing and not the making of vertices.
  const std::vector<Lark::TriVertex> vertices = SpriteTriangles(count);
  const auto frame = [&](double& drawCalls) {
    {
      Lark::Graphics graphics(renderer.d3d->GetScreenImage());
      // The last argument counts triangles, not vertices: 100 sprites give 600 vertices and 200
      // triangles.
      graphics.DrawTrianglesTex(renderer.sprite.get(), vertices.data(), count * 2);
    }
    renderer.EndFrame(drawCalls);
  };
  double warmUpCalls = 0;
  frame(warmUpCalls);
  double drawCalls = 0;
  for (auto _ : state) frame(drawCalls);
  Report(state, drawCalls);
}

// SDL2's renderer on a window of its own, the same sprite as a texture.
struct SdlRenderer {
  // Each step needs the one before and stops on failure, so a null texture tells the caller that
  // something failed, and SDL_GetError says what.
  SdlRenderer() {
    window = SDL_CreateWindow("sdl", 0, 0, screen_width, screen_height, SDL_WINDOW_HIDDEN);
    if (window == nullptr) return;
    // Index -1 takes the first driver that meets the flags. Vertical sync isn't requested, as it
    // would hold the frame rate to that of the display.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) return;
    const std::vector<std::uint32_t> pixels = SoftDiscPixels(sprite_side);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sprite_side, sprite_side);
    // The pitch is in bytes: 64 * 4 = 256.
    SDL_UpdateTexture(texture, nullptr, pixels.data(), sprite_side * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  // Runs in reverse order of creation, as the texture belongs to the renderer and the renderer to
  // the window. The null checks cover a constructor that stopped halfway.
  ~SdlRenderer() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

void BM_SdlRenderCopy(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("no display");
    return;
  }
  SdlRenderer sdl;
  if (sdl.texture == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const int count = static_cast<int>(state.range(0));
  const auto frame = [&] {
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    for (int i = 0; i < count; ++i) {
      const SDL_Rect destination{PlaceX(i), PlaceY(i), sprite_side, sprite_side};
      SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &destination);
    }
    // SDL queues the copies and submits what is left at present, so the call belongs inside the
    // measured frame.
    SDL_RenderPresent(sdl.renderer);
  };
  frame();
  for (auto _ : state) frame();
  // SDL batches internally and does not report its calls.
  Report(state, 0);
}

void BM_SdlRenderGeometry(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("no display");
    return;
  }
  SdlRenderer sdl;
  if (sdl.texture == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const int count = static_cast<int>(state.range(0));
  std::vector<SDL_Vertex> vertices;
  for (const Lark::TriVertex& v : SpriteTriangles(count)) {
    // Takes back the half pixel that SpriteTriangles subtracted, so sprite 0 starts at 0, 0 as in
    // the SDL_RenderCopy case. White vertices leave the texture's colours unchanged.
    vertices.push_back({{v.x + 0.5f, v.y + 0.5f}, {255, 255, 255, 255}, {v.u, v.v}});
  }
  const auto frame = [&] {
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    // Without indices SDL takes the vertices in order, three to a triangle.
    SDL_RenderGeometry(sdl.renderer, sdl.texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    SDL_RenderPresent(sdl.renderer);
  };
  frame();
  for (auto _ : state) frame();
  Report(state, 0);
}

// Real time is used because CPU time would leave out waiting for the graphics driver. The four
// lists of sprite counts must stay alike, or a run is left without a peer for its ratio.
BENCHMARK(BM_RendererSprites)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlRenderCopy)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RendererTriangles)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlRenderGeometry)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The swap replaces the name up to the slash and keeps the rest, so a run with 1000 sprites is
  // set against SDL's run with 1000.
  return nurax::bench::run_with_pair_ratios(
      argc, argv, {{"BM_RendererSprites/", "BM_SdlRenderCopy/"}, {"BM_RendererTriangles/", "BM_SdlRenderGeometry/"}});
}
