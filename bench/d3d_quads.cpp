// Frames per second of 1,000 and 5,000 textured, alpha-blended 64 x 64
// quads per frame: through the Direct3D stand-in (batched into a dynamic
// vertex buffer, 50 quads a lock, as the renderer batches) and, for
// comparison, through SDL2's own renderer. Needs a display (Xvfb will do).
// Ends with SDL's time over ours for each size: run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true for
// the ratio of the medians.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "pair_ratios.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/direct3d.h"
#include "platform/window/display.h"
#include "platform/window/window.h"
#include "sprite_pixels.h"

namespace {

using namespace nurax::platform;

constexpr int screen_width = 800;
constexpr int screen_height = 600;
constexpr int image_side = 64;
constexpr UINT quads_per_batch = 50;

// The field order must match the fvf flags below: transformed position, two colours, then two
// texture coordinate pairs. That makes 40 bytes a vertex, which is also the stream's stride.
struct Vertex {
  float x, y, z, rhw;
  DWORD diffuse, specular;
  float u, v, u2, v2;
};
constexpr DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// Quad positions that cover the screen the same way in both runs.
std::pair<float, float> place(int i) {
  // The remainders stay below 736 and 536, so every quad lies wholly on the screen. Quad 20, for
  // example, goes to 740 % 736 = 4 and 1220 % 536 = 148.
  return {static_cast<float>((i * 37) % (screen_width - image_side)),
          static_cast<float>((i * 61) % (screen_height - image_side))};
}

LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

void BM_Direct3DStandIn(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("no display");
    return;
  }
  // The library calls this function several times, for each size and while it settles on an
  // iteration count. The static registers the class name only on the first call.
  static const bool registered = [] {
    WNDCLASSW window_class;
    window_class.lpfnWndProc = procedure;
    window_class.lpszClassName = L"BenchQuads";
    return RegisterClassW(&window_class) != 0;
  }();
  (void)registered;
  HWND window = CreateWindowExW(0, L"BenchQuads", L"quads", WS_POPUP | WS_BORDER, 0, 0, screen_width, screen_height,
                                nullptr, nullptr, nullptr, nullptr);
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS parameters;
  parameters.BackBufferWidth = screen_width;
  parameters.BackBufferHeight = screen_height;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.hDeviceWindow = window;
  parameters.Windowed = TRUE;
  // Presenting without waiting for the display's refresh, which would otherwise cap the frame
  // rate.
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* device = nullptr;
  if (direct3d == nullptr || direct3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                                    &parameters, &device) != D3D_OK) {
    state.SkipWithError("no device");
    return;
  }
  ShowWindow(window, SW_SHOW);
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(image_side, image_side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  const auto pixels = SoftDiscPixels(image_side);
  for (int y = 0; y < image_side; ++y) {
    // Copied row by row because the texture's pitch may be larger than the 256 bytes of a row of
    // pixels.
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                &pixels[static_cast<std::size_t>(y * image_side)], image_side * 4);
  }
  texture->UnlockRect(0);
  IDirect3DVertexBuffer9* buffer = nullptr;
  // Two separate triangles a quad give 50 * 6 * 40 = 12,000 bytes a batch; the buffer created next
  // has room for 40 of them.
  const UINT batch_bytes = quads_per_batch * 6 * sizeof(Vertex);
  device->CreateVertexBuffer(batch_bytes * 40, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer,
                             nullptr);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // Without a depth test the quads blend over each other in the order they are drawn, as in the
  // SDL run.
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // Texture alpha is multiplied by the vertex's alpha; the corners are opaque white, so the
  // image's own alpha decides the blend.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetFVF(fvf);
  device->SetTexture(0, texture);
  device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
  const int quads = static_cast<int>(state.range(0));
  UINT write = batch_bytes * 40;  // the first lock of a run discards
  for (auto _ : state) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    for (int first = 0; first < quads; first += static_cast<int>(quads_per_batch)) {
      const int count = std::min<int>(quads_per_batch, quads - first);
      // While a whole batch still fits, it is appended with a promise not to touch data the device
      // may still be reading. Once it no longer fits, the old contents are discarded and writing
      // restarts at 0. At 1,000 quads a frame fills 20 batches, so the buffer wraps every second
      // frame.
      const DWORD flags = write + batch_bytes > batch_bytes * 40 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
      if (flags == D3DLOCK_DISCARD) write = 0;
      void* data = nullptr;
      buffer->Lock(write, static_cast<UINT>(count) * 6 * sizeof(Vertex), &data, flags);
      auto* v = static_cast<Vertex*>(data);
      for (int q = 0; q < count; ++q) {
        const auto [x, y] = place(first + q);
        // Direct3D 9 puts pixel centres at whole coordinates, so moving the quad by half a pixel
        // lines texels up with pixels one to one.
        const float l = x - 0.5f;
        const float t = y - 0.5f;
        const float r = l + image_side;
        const float b = t + image_side;
        const Vertex corners[4] = {{l, t, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0, 0},
                                   {r, t, 0, 1, 0xFFFFFFFF, 0, 1, 0, 0, 0},
                                   {l, b, 0, 1, 0xFFFFFFFF, 0, 0, 1, 0, 0},
                                   {r, b, 0, 1, 0xFFFFFFFF, 0, 1, 1, 0, 0}};
        // The two triangles share the edge from top right to bottom left. Their winding is of no
        // concern, as culling is off.
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int k = 0; k < 6; ++k) *v++ = corners[order[k]];
      }
      buffer->Unlock();
      // The start is counted in vertices, not bytes: the second batch, at byte 12,000, begins at
      // vertex 300. The offset moves on only after this call, which still needs the batch's own
      // start.
      device->DrawPrimitive(D3DPT_TRIANGLELIST, write / sizeof(Vertex), static_cast<UINT>(count) * 2);
      write += static_cast<UINT>(static_cast<UINT>(count) * 6 * sizeof(Vertex));
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Unbound first, so that the device no longer refers to the texture and the buffer when they are
  // released. The device goes after its resources, and the window after everything that draws into
  // it.
  device->SetTexture(0, nullptr);
  device->SetStreamSource(0, nullptr, 0, 0);
  buffer->Release();
  texture->Release();
  device->Release();
  direct3d->Release();
  DestroyWindow(window);
}

void BM_SdlRenderer(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("quads", 0, 0, screen_width, screen_height, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  // Falls back to whatever renderer SDL offers, so the comparison still runs without acceleration.
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    state.SkipWithError("no SDL renderer");
    SDL_DestroyWindow(window);
    return;
  }
  auto pixels = SoftDiscPixels(image_side);
  // The surface borrows the pixel vector instead of copying it, so the vector must outlive it. The
  // texture made from it has its own copy, and the surface can go at once.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image_side, image_side, 32, image_side * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const int quads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < quads; ++i) {
      const auto [x, y] = place(i);
      // place() returns whole numbers, so the conversion loses nothing and both runs cover the
      // same pixels.
      const SDL_Rect target{static_cast<int>(x), static_cast<int>(y), image_side, image_side};
      SDL_RenderCopy(renderer, texture, nullptr, &target);
    }
    SDL_RenderPresent(renderer);
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}

// Real time is used because waiting on the graphics driver or display does not show up in this
// process's CPU time.
BENCHMARK(BM_Direct3DStandIn)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlRenderer)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The prefixes must match the function names registered above; what follows the slash is the
  // quad count, which pairs runs of equal size.
  return nurax::bench::run_with_pair_ratios(argc, argv, {{"BM_Direct3DStandIn/", "BM_SdlRenderer/"}});
}
