// The running game as a player sees it: a recorded demo of sample stage 1-1
// played back in the process (see game_demo.h: recorded once per process
// from input posted to the game's window, the menus to the stage, then aiming
// and shooting at fixed places and times), measured over a fixed stretch of
// the demo's updates once the stage has started: a warm-up, then the
// measured frames, each drawn after one update as fast as it goes. The
// bench prints the demo updates it measured and the stage's score beside the
// recorded one at the last of them, and fails when the replay did not reach
// stage 1-1 at the update the recording did, left it, scored otherwise, or
// ran out of demo before the measured frames did. For comparison, the same stage played
// automatically ("debug/@auto_testing") after the same menus.
//
// Reported per frame: CPU of the main thread and of the whole process (the GL
// rasteriser's threads and the loaders included), Direct3D and OpenGL draws,
// and frames per second. In an 800 x 600 window (full_screen:0) and on the
// whole screen (full_screen:1), where the 800 x 600 picture is stretched to
// the screen's size when the frame ends; the demo, recorded in a window,
// plays in the game's own coordinates and so shows on either.
//
// The peer is SDL2's renderer drawing a full-screen background and as many
// 64 x 64 blended sprites as the demo's frames issue Direct3D draws, in the
// same window or on the whole screen at the logical size 800 x 600, for the
// same number of frames.
//
// Needs a display (Xvfb will do). The program lies beside the game's, in the
// build's folder, and takes the game's data and shipped configuration from
// there (the target game_data); the player, settings, registry and demo go
// to a folder of its own. Each run's time is the whole process's CPU time,
// which stays put on a busy machine where wall time does not; run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true for
// medians of interleaved runs. --frames=N measures N frames after a warm-up
// of N / 10 (the tests' brief run of each case).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "d3d/device.h"
#include "game_demo.h"
#include "pair_ratios.h"
#include "platform/d3d9/gl_renderer.h"
#include "platform/window/display.h"
#include "sprite_pixels.h"

namespace {

using namespace nurax;
using namespace nurax::bench;
using namespace nurax::platform;

// Set once by main (--frames).
int measured_frames = 1000;
int warm_up_frames = 100;
// Updates the demo goes on after the stage started: the frames played back
// and room to spare (an update that draws nothing is no frame).
int demo_play_updates() { return warm_up_frames + measured_frames + 400; }
constexpr int screen_width = 800;
constexpr int screen_height = 600;
constexpr int sprite_side = 64;
// The game's Direct3D draws per frame when this bench was written: the
// peer's count until the game has run.
constexpr double written_d3d_draws = 105;

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU and wall time of a stretch of frames.
class FrameMeter {
 public:
  FrameMeter()
      : wall_(seconds(CLOCK_MONOTONIC)),
        main_(seconds(CLOCK_THREAD_CPUTIME_ID)),
        process_(seconds(CLOCK_PROCESS_CPUTIME_ID)) {}

  // Sets the run's time (the process's CPU) and its counters per frame.
  void Report(benchmark::State& state, int frames) const {
    const double wall = seconds(CLOCK_MONOTONIC) - wall_;
    const double main = seconds(CLOCK_THREAD_CPUTIME_ID) - main_;
    const double process = seconds(CLOCK_PROCESS_CPUTIME_ID) - process_;
    state.SetIterationTime(process);
    state.counters["fps"] = frames / wall;
    state.counters["main_ms/frame"] = 1000 * main / frames;
    state.counters["process_ms/frame"] = 1000 * process / frames;
  }

 private:
  double wall_;
  double main_;
  double process_;
};

// Direct3D draws per frame of the demo's last run in each mode, for the peer.
double game_d3d_draws[2] = {written_d3d_draws, written_d3d_draws};

// The demo, recorded by the first run that needs it.
bool DemoRecorded() {
  static const bool recorded = RecordStageDemo(demo_play_updates());
  return recorded;
}

// False, with the run skipped, when the game cannot run here.
bool GameCanRun(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("needs a display");
    return false;
  }
  if (!folders().ready()) {
    state.SkipWithError("needs the game's data beside the program (target game_data)");
    return false;
  }
  return true;
}

// The first update measured and the one after the last.
struct UpdateSpan {
  int first = 0;
  int end = 0;
};

// The warm-up frames, then the measured ones with their counters; each frame
// runs updates until one is drawn, `between` after each update.
template <class Between>
UpdateSpan MeasureFrames(benchmark::State& state, BenchGameApp& app, bool full_screen, Between between) {
  std::uint64_t d3dDraws = 0;
  const auto frame = [&] {
    const int before = app.mDrawCount;
    while (app.mDrawCount == before && !app.mShutdown) {
      app.UpdateApp();
      between();
    }
    d3dDraws += app.D3d().GetDevice()->counters().draw_calls;
  };
  for (int n = 0; n < warm_up_frames; ++n) frame();
  const GlRenderer& gl = app.D3d().GetDevice()->d3d_device()->renderer();
  const std::uint64_t glBefore = gl.counters().draws;
  d3dDraws = 0;
  UpdateSpan span;
  span.first = app.mUpdateCount;
  const FrameMeter meter;
  for (int n = 0; n < measured_frames; ++n) frame();
  meter.Report(state, measured_frames);
  span.end = app.mUpdateCount;
  const double draws = static_cast<double>(d3dDraws) / measured_frames;
  state.counters["d3d_draws/frame"] = draws;
  state.counters["gl_draws/frame"] = static_cast<double>(gl.counters().draws - glBefore) / measured_frames;
  state.counters["updates"] = span.end - span.first;
  if (!app.mWindowIsWindowed != full_screen) state.SkipWithError("the screen mode changed while measuring");
  return span;
}

void EndRun(std::unique_ptr<BenchGameApp>& app) {
  app.reset();
  ob::gui::release_logo_screen();
}

void BM_GameDemoFrames(benchmark::State& state) {
  if (!GameCanRun(state)) return;
  if (!DemoRecorded()) {
    state.SkipWithError("the demo of stage 1-1 was not recorded");
    return;
  }
  const bool full_screen = state.range(0) != 0;
  for (auto _ : state) {
    auto app = ReplayToStage11();
    if (!app) {
      state.SkipWithError("the demo did not reach stage 1-1");
      break;
    }
    if (full_screen && !app->ShowOnWholeScreen()) {
      state.SkipWithError("the screen mode did not change");
      break;
    }
    const UpdateSpan span = MeasureFrames(state, *app, full_screen, [] {});
    const bool stillPlaying = app->mPlaying && span.end <= app->Recorder().mDemoEndUpdate;
    // The screen goes with the application.
    const bool onStage = app->Stage11Shown();
    const std::int32_t score = onStage ? app->Stage11Screen()->desktop().game().score() : -1;
    const std::optional<std::int32_t> recorded = RecordedScore(app->Recorder(), span.end);
    std::fprintf(stderr,
                 "bench_game_frame: measured demo updates %d to %d of %d on stage 1-1 (from update %d), score %d "
                 "(recorded %d)\n",
                 span.first + 1, span.end, app->Recorder().mDemoEndUpdate,
                 StageMarkerUpdate(app->Recorder()).value_or(-1), score, recorded.value_or(-1));
    state.counters["first_update"] = span.first + 1;
    game_d3d_draws[full_screen ? 1 : 0] = state.counters["d3d_draws/frame"];
    EndRun(app);
    if (!stillPlaying) {
      state.SkipWithError("the demo ended before the measured frames");
      break;
    }
    if (!onStage) {
      state.SkipWithError("the replay left stage 1-1");
      break;
    }
    if (score != recorded) {
      state.SkipWithError("the replay's score is not the recording's");
      break;
    }
  }
}

void SetAutoPlay(bool on) {
  lark::Config::application().set<bool>("debug/@auto_testing", on);
  static_cast<void>(lark::Config::application().load_values());
}

void BM_GameAutoFrames(benchmark::State& state) {
  if (!GameCanRun(state)) return;
  const bool full_screen = state.range(0) != 0;
  for (auto _ : state) {
    folders().Forget();
    auto app = std::make_unique<BenchGameApp>(std::vector<std::string>{"bench"});
    app->Init();
    // The menus are clicked in the window a new player starts in.
    if (app->mShutdown || !PlayToStage11(*app, true)) {
      state.SkipWithError("the game did not reach stage 1-1");
      break;
    }
    if (full_screen && !app->ShowOnWholeScreen()) {
      state.SkipWithError("the screen mode did not change");
      break;
    }
    SetAutoPlay(true);
    // A life lost asks for a key before play goes on.
    MeasureFrames(state, *app, full_screen, [&app] {
      if (app->Top<ob::gui::LoseLifeScreen>()) app->Key(VK_RETURN);
    });
    SetAutoPlay(false);
    EndRun(app);
  }
}

// A full-screen opaque background with a gradient, and the soft disc of the
// sprite bench.
std::vector<std::uint32_t> Background() {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(screen_width) * screen_height);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      pixels[static_cast<std::size_t>(y * screen_width + x)] =
          0xFF000000u | static_cast<std::uint32_t>(x * 255 / screen_width) << 16 |
          static_cast<std::uint32_t>(y * 255 / screen_height) << 8 | 0x40u;
    }
  }
  return pixels;
}

void BM_SdlSpriteFrames(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("needs a display");
    return;
  }
  const bool full_screen = state.range(0) != 0;
  SDL_Window* window = SDL_CreateWindow("sdl", 0, 0, screen_width, screen_height,
                                        SDL_WINDOW_SHOWN | (full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (window != nullptr) SDL_DestroyWindow(window);
    return;
  }
  SDL_RenderSetLogicalSize(renderer, screen_width, screen_height);
  const auto texture = [renderer](const std::vector<std::uint32_t>& pixels, int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    SDL_UpdateTexture(t, nullptr, pixels.data(), width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  };
  SDL_Texture* background = texture(Background(), screen_width, screen_height);
  SDL_Texture* sprite = texture(SoftDiscPixels(sprite_side), sprite_side, sprite_side);
  // As many as the game drew, the background among them.
  const int sprites = std::max(static_cast<int>(game_d3d_draws[full_screen ? 1 : 0]) - 1, 1);
  const auto frame = [&](int n) {
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, background, nullptr, nullptr);
    for (int i = 0; i < sprites; ++i) {
      const SDL_Rect at{(i * 37 + n) % (screen_width - sprite_side), (i * 61 + n) % (screen_height - sprite_side),
                        sprite_side, sprite_side};
      SDL_RenderCopy(renderer, sprite, nullptr, &at);
    }
    SDL_RenderPresent(renderer);
  };
  for (auto _ : state) {
    for (int n = 0; n < warm_up_frames; ++n) frame(n);
    const FrameMeter meter;
    for (int n = 0; n < measured_frames; ++n) frame(n);
    meter.Report(state, measured_frames);
    state.counters["d3d_draws/frame"] = sprites + 1;  // SDL_RenderCopy calls; SDL batches them itself
  }
  SDL_DestroyTexture(sprite);
  SDL_DestroyTexture(background);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}

// Each case once in a window and once full screen, timed by its own clock.
void frame_cases(benchmark::internal::Benchmark* b) {
  b->ArgName("full_screen")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_GameDemoFrames)->Apply(frame_cases);
BENCHMARK(BM_GameAutoFrames)->Apply(frame_cases);
BENCHMARK(BM_SdlSpriteFrames)->Apply(frame_cases);

}  // namespace

int main(int argc, char** argv) {
  // Taken out before the library reads the rest.
  constexpr std::string_view frames_option = "--frames=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.substr(0, frames_option.size()) != frames_option) {
      argv[kept++] = argv[i];
      continue;
    }
    const int frames = std::atoi(argv[i] + frames_option.size());
    if (frames < 1) {
      std::fprintf(stderr, "%s: --frames takes a count of at least 1\n", argv[0]);
      return 1;
    }
    measured_frames = frames;
    warm_up_frames = frames / 10;
  }
  argv[kept] = nullptr;
  return nurax::bench::run_with_pair_ratios(kept, argv, {{"BM_GameDemoFrames/", "BM_SdlSpriteFrames/"}});
}
