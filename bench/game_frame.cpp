// The running game as a player sees it: sample stage 1-1 reached through the
// menus in the process, as a player would click them (the logo skipped, a
// new player, Play, the campaign's start, the help's OK), then played
// automatically ("debug/@auto_testing") for a fixed number of frames drawn as
// fast as they go, each after one 10 ms update, after a warm-up. Reported per
// frame: CPU of the main thread and of the whole process (the GL
// rasteriser's threads and the loaders included), Direct3D and OpenGL draws,
// and frames per second. In an 800 x 600 window (full_screen:0) and on the
// whole screen (full_screen:1), where the 800 x 600 picture is stretched to
// the screen's size when the frame ends.
//
// The peer is SDL2's renderer drawing a full-screen background and as many
// 64 x 64 blended sprites as the game's frames issue Direct3D draws, in the
// same window or on the whole screen at the logical size 800 x 600, for the
// same number of frames.
//
// Needs a display (Xvfb will do). The program lies beside the game's, in the
// build's folder, and takes the game's data and shipped configuration from
// there (the target game_data); the player, settings and registry go to a
// folder of its own. Each run's time is the whole process's CPU
// time, which stays put on a busy machine where wall time does not; run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true for
// medians of interleaved runs.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "d3d/device.h"
#include "framework/app/app_clock.h"
#include "framework/d3d/d3d_interface.h"
#include "framework/widget/widget_manager.h"
#include "gui/game_app.h"
#include "gui/screen_system.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/help_screen.h"
#include "gui/screens/logo_screen.h"
#include "gui/screens/lose_life_screen.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/new_player_screen.h"
#include "lark/gui/control.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/path_manager.h"
#include "lark/path_manager_testing.h"
#include "pair_ratios.h"
#include "platform/d3d9/gl_renderer.h"
#include "platform/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/window/display.h"
#include "platform/window/virtual_keys.h"
#include "sprite_pixels.h"

namespace {

namespace fs = std::filesystem;
using namespace nurax;
using namespace nurax::platform;

constexpr int measured_frames = 1000;
constexpr int warm_up_frames = 100;
// Updates allowed for reaching a screen (the loading takes most).
constexpr int max_steps = 20000;
constexpr int screen_width = 800;
constexpr int screen_height = 600;
constexpr int sprite_side = 64;
// The game's Direct3D draws per frame when this bench was written: the
// peer's count until the game has run.
constexpr double written_d3d_draws = 1600;

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The bench's own folder: the per-user homes, the registry and the
// machine-wide data. Message boxes take their default answer and are printed.
class BenchFolders {
 public:
  BenchFolders() {
    char pattern[] = "/tmp/bench_game_frame.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    root_ = pattern;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
      setenv(name, (root_ / name).c_str(), 1);
    }
    setenv("NURAX_COMMON_DATA", (root_ / "common").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    lark::testing::reset_path_manager((root_ / "XDG_DATA_HOME").string());
    set_registry_file((root_ / "registry.dat").string());
    set_message_box_handler([](const MessageBoxRequest& request) -> std::optional<MessageBoxAnswer> {
      std::fprintf(stderr, "message box: %s | %s\n", request.title.c_str(), request.text.c_str());
      return default_answer(request);
    });
    data_ = fs::exists(fs::path(lark::PathManager::process_path()) / "data/resources.xml");
  }
  ~BenchFolders() {
    set_message_box_handler(nullptr);
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  BenchFolders(const BenchFolders&) = delete;
  BenchFolders& operator=(const BenchFolders&) = delete;

  bool ready() const { return data_; }
  // A fresh start for the next run: no player, no settings.
  void Forget() const {
    std::error_code ignored;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "common"}) {
      fs::remove_all(root_ / name, ignored);
    }
    fs::remove(root_ / "registry.dat", ignored);
    set_registry_file((root_ / "registry.dat").string());
    lark::testing::reset_path_manager((root_ / "XDG_DATA_HOME").string());
  }

 private:
  fs::path root_;
  bool data_ = false;
};

BenchFolders& folders() {
  static BenchFolders instance;
  return instance;
}

// Time that moves only as the loop sleeps: each frame comes after one
// update, as fast as it is drawn.
class SteppedClock : public Lark::AppClock {
 public:
  explicit SteppedClock(std::uint32_t now) : now_(now) {}
  std::uint32_t TimeGetTime() override { return now_; }
  void Sleep(std::uint32_t ms) override { now_ += ms; }

 private:
  std::uint32_t now_;
};

class BenchGameApp : public ob::GameApp {
 public:
  BenchGameApp() { SetCommandLineArgs({"bench"}); }
  // Other windows on the display taking the focus must not pause the game.
  void LostFocus() override {}
  void GotFocus() override {}

  ob::gui::ScreenSystem& Screens() { return dynamic_cast<ob::gui::ScreenSystem&>(*screens()); }
  Lark::WidgetManager& Widgets() { return *Screens().widget_manager(); }
  template <class T>
  std::shared_ptr<T> Top() {
    return std::dynamic_pointer_cast<T>(Screens().top());
  }
  template <class T>
  std::shared_ptr<T> StepUntilTop(const char* name) {
    for (int step = 0; step < max_steps && !mShutdown && !Top<T>(); ++step) UpdateApp();
    if (!Top<T>()) std::fprintf(stderr, "bench_game_frame: the %s did not come\n", name);
    return Top<T>();
  }
  void Key(int code) {
    Widgets().KeyDown(code);
    Widgets().KeyUp(code);
    UpdateApp();
  }
  void Click(const nurax::lark::Control& control) {
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    const int x = at.x + size.width / 2;
    const int y = at.y + size.height / 2;
    Widgets().MouseMove(x, y);
    Widgets().MouseDown(x, y, 1);
    Widgets().MouseUp(x, y, 1);
    UpdateApp();
  }
  Lark::D3DInterface& D3d() { return dynamic_cast<Lark::D3DInterface&>(*mD3DInterface); }
};

void SetAutoPlay(bool on) {
  nurax::lark::Config::application().set<bool>("debug/@auto_testing", on);
  static_cast<void>(nurax::lark::Config::application().load_values());
}

// The menus to the first game: the logo skipped, a new player "Eve", Play,
// the campaign's start, the help's OK.
bool PlayToFirstGame(BenchGameApp& app) {
  app.UpdateApp();
  app.Key(static_cast<int>(VK_ESCAPE));
  if (!app.StepUntilTop<ob::gui::NewPlayerScreen>("new player screen")) return false;
  for (const wchar_t c : std::wstring(L"Eve")) app.Widgets().KeyChar(c);
  app.UpdateApp();
  app.Key(static_cast<int>(VK_RETURN));
  const auto menu = app.StepUntilTop<ob::gui::MainMenuScreen>("main menu");
  if (!menu) return false;
  app.Click(menu->play_button());
  const auto campaign = app.StepUntilTop<ob::gui::CampaignScreen>("campaign map");
  if (!campaign) return false;
  app.Click(campaign->start_button());
  const auto help = app.StepUntilTop<ob::gui::HelpScreen>("help");
  if (!help) return false;
  app.Click(help->ok_button());
  return app.StepUntilTop<ob::gui::GameScreen>("game screen") != nullptr;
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

// Direct3D draws per frame of the game's last run in each mode, for the peer.
double game_d3d_draws[2] = {written_d3d_draws, written_d3d_draws};

void BM_GameFrames(benchmark::State& state) {
  if (!video_available()) {
    state.SkipWithError("needs a display");
    return;
  }
  if (!folders().ready()) {
    state.SkipWithError("needs the game's data beside the program (target game_data)");
    return;
  }
  const bool full_screen = state.range(0) != 0;
  for (auto _ : state) {
    folders().Forget();
    auto app = std::make_unique<BenchGameApp>();
    app->Init();
    // A new player starts in a window.
    if (full_screen && !app->mShutdown) app->SwitchScreenModeWindowed(false);
    if (app->mShutdown || !PlayToFirstGame(*app)) {
      state.SkipWithError("the game did not reach stage 1-1");
      break;
    }
    SetAutoPlay(true);
    app->SetClock(std::make_unique<SteppedClock>(Lark::AppClock().TimeGetTime()));
    const auto frame = [&app](std::uint64_t& d3dDraws) {
      const int before = app->mDrawCount;
      while (app->mDrawCount == before && !app->mShutdown) {
        app->UpdateApp();
        // A life lost asks for a key before play goes on.
        if (app->Top<ob::gui::LoseLifeScreen>()) app->Key(static_cast<int>(VK_RETURN));
      }
      d3dDraws += app->D3d().GetDevice()->counters().draw_calls;
    };
    std::uint64_t d3dDraws = 0;
    for (int n = 0; n < warm_up_frames; ++n) frame(d3dDraws);
    const GlRenderer& gl = app->D3d().GetDevice()->d3d_device()->renderer();
    const std::uint64_t glBefore = gl.counters().draws;
    d3dDraws = 0;
    const FrameMeter meter;
    for (int n = 0; n < measured_frames; ++n) frame(d3dDraws);
    meter.Report(state, measured_frames);
    const double draws = static_cast<double>(d3dDraws) / measured_frames;
    game_d3d_draws[full_screen ? 1 : 0] = draws;
    state.counters["d3d_draws/frame"] = draws;
    state.counters["gl_draws/frame"] = static_cast<double>(gl.counters().draws - glBefore) / measured_frames;
    SetAutoPlay(false);
    app.reset();
    ob::gui::release_logo_screen();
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

BENCHMARK(BM_GameFrames)
    ->ArgName("full_screen")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlSpriteFrames)
    ->ArgName("full_screen")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return nurax::bench::run_with_pair_ratios(argc, argv, {{"BM_GameFrames/", "BM_SdlSpriteFrames/"}});
}
