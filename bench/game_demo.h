// The running game driven in the process as a player drives it: input is
// posted to the main window and reaches the game through the message loop,
// as the window system's would, so that a demo records it. A run with
// recording on goes through the menus to sample stage 1-1 (the logo skipped,
// a new player, Play, the campaign's start, the help's OK), then aims and
// shoots at the chain at fixed places and times for a fixed number of
// updates and writes the demo file, with a marker at the update the stage
// started and the stage's score after each update from there. A fresh run
// plays that file back to the stage.
//
// Time moves only as the loop sleeps, so each update is followed by its
// frame as fast as it is drawn. The bench's own folder holds the per-user
// homes, the registry and the machine-wide data; each run starts from none
// of them, as the recording did. Message boxes take their default answer
// and are printed.
#pragma once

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
#include <utility>
#include <vector>

#include "config/config.h"
#include "core/stage.h"
#include "framework/app/app_clock.h"
#include "framework/app/demo_recorder.h"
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
#include "gui/view/game_desktop.h"
#include "lark/gui/control.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/path_manager.h"
#include "lark/path_manager_testing.h"
#include "logic/game/game.h"
#include "platform/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

namespace nurax::bench {

namespace game_demo {

namespace fs = std::filesystem;

// Wall time allowed for reaching a screen (loading takes most of it).
constexpr double screen_deadline_seconds = 180;
// The marker the recording puts at the update stage 1-1 started.
constexpr const char* stage_marker = "stage 1-1";
// The data block of the stage's score after each update from the marker on
// (32 bits each, low byte first), which a replay must match.
constexpr const char* scores_block = "stage 1-1 scores";
// Where the pointer rests while aiming: only its x steers the launcher.
constexpr int aim_y = 520;
// Pixels the pointer moves an update on its way to the next place.
constexpr int aim_speed = 12;
// Updates between a shot and the next move.
constexpr int shot_pause = 18;
// Every so many shots the two balls of the launcher are swapped first.
constexpr int swap_every = 5;
// The places shot at, in order, again and again: across the field where the
// chain runs.
constexpr int aim_places[] = {400, 180, 620, 300, 520, 120, 700, 260, 460, 560, 220, 360};

inline double wall_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace game_demo

// The bench's own folder: the per-user homes, the registry, the machine-wide
// data and the recorded demo.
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
    platform::set_registry_file((root_ / "registry.dat").string());
    platform::set_message_box_handler(
        [](const platform::MessageBoxRequest& request) -> std::optional<platform::MessageBoxAnswer> {
          std::fprintf(stderr, "message box: %s | %s\n", request.title.c_str(), request.text.c_str());
          return platform::default_answer(request);
        });
    data_ = game_demo::fs::exists(game_demo::fs::path(lark::PathManager::process_path()) / "data/resources.xml");
  }
  ~BenchFolders() {
    platform::set_message_box_handler(nullptr);
    std::error_code ignored;
    if (!root_.empty()) game_demo::fs::remove_all(root_, ignored);
  }
  BenchFolders(const BenchFolders&) = delete;
  BenchFolders& operator=(const BenchFolders&) = delete;

  bool ready() const { return data_; }
  // Kept apart from what Forget removes.
  std::string demo_path() const { return (root_ / "stage_1_1.dmo").string(); }
  // A fresh start for the next run: no player, no settings.
  void Forget() const {
    std::error_code ignored;
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "common"}) {
      game_demo::fs::remove_all(root_ / name, ignored);
    }
    game_demo::fs::remove(root_ / "registry.dat", ignored);
    platform::set_registry_file((root_ / "registry.dat").string());
    lark::testing::reset_path_manager((root_ / "XDG_DATA_HOME").string());
  }

 private:
  game_demo::fs::path root_;
  bool data_ = false;
};

inline BenchFolders& folders() {
  static BenchFolders instance;
  return instance;
}

// Time that moves only as the loop sleeps.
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
  explicit BenchGameApp(std::vector<std::string> args) {
    SetCommandLineArgs(std::move(args));
    SetClock(std::make_unique<SteppedClock>(Lark::AppClock().TimeGetTime()));
  }
  // The start-up loading screen loads for a stretch of wall time each
  // update, so that how many updates it takes depends on the machine: with
  // no bound it loads in one, in the recording as in the replay.
  void LoadInOneUpdate() {
    lark::Config::application().set<unsigned>("loading_screen/@loading_tick", 1000000u);
    static_cast<void>(lark::Config::application().load_values());
  }
  // Switches to the whole screen, where the 800 x 600 picture is stretched;
  // false when the mode did not change. A played demo keeps the window it
  // was recorded in, but its input is in the picture's coordinates, so it
  // plays the same on the whole screen.
  bool ShowOnWholeScreen() {
    const bool playing = mPlaying;
    mPlaying = false;
    SwitchScreenModeWindowed(false);
    mPlaying = playing;
    return !mWindowIsWindowed;
  }
  // Other windows on the display taking the focus must not pause the game.
  void LostFocus() override {}
  void GotFocus() override {}

  ob::gui::ScreenSystem& Screens() { return dynamic_cast<ob::gui::ScreenSystem&>(*screens()); }
  Lark::WidgetManager& Widgets() { return *Screens().widget_manager(); }
  Lark::D3DInterface& D3d() { return dynamic_cast<Lark::D3DInterface&>(*mD3DInterface); }
  Lark::DemoRecorder& Recorder() { return dynamic_cast<Lark::DemoRecorder&>(*mDemo); }

  static bool IsStage11(const ob::gui::GameScreen& game) { return game.desktop().stage() == ob::core::Stage(1, 1); }
  template <class T>
  std::shared_ptr<T> Top() {
    return std::dynamic_pointer_cast<T>(Screens().top());
  }
  // The game screen once its sub-level has started.
  std::shared_ptr<ob::gui::GameScreen> StartedGame() {
    const auto game = Top<ob::gui::GameScreen>();
    return game && game->started() ? game : nullptr;
  }
  bool OnStage11() {
    const auto game = StartedGame();
    return game && IsStage11(*game);
  }
  // Stage 1-1's started game screen in the stack, on top or under a dialog.
  std::shared_ptr<ob::gui::GameScreen> Stage11Screen() {
    for (const auto& screen : Screens().stack()) {
      const auto game = std::dynamic_pointer_cast<ob::gui::GameScreen>(screen);
      if (game && game->started() && IsStage11(*game)) return game;
    }
    return nullptr;
  }
  bool Stage11Shown() { return Stage11Screen() != nullptr; }

  // From the update `from` on, the stage's score is kept after each update.
  void KeepScores(int from) { scores_from_ = from; }
  const std::vector<std::int32_t>& Scores() const { return scores_; }
  bool UpdateApp() override {
    const bool result = GameApp::UpdateApp();
    if (scores_from_ && mUpdateCount >= *scores_from_) {
      const std::int32_t last = scores_.empty() ? 0 : scores_.back();
      scores_.resize(static_cast<std::size_t>(mUpdateCount - *scores_from_ + 1), last);
      if (const auto game = Stage11Screen()) scores_.back() = game->desktop().game().score();
    }
    return result;
  }
  // Updates until the condition holds, the run ends or the wall-time bound
  // passes; false, with a line saying what did not come, unless it holds.
  template <class Condition>
  bool StepUntil(Condition condition, const char* what) {
    const double deadline = game_demo::wall_seconds() + game_demo::screen_deadline_seconds;
    while (!condition() && !mShutdown && game_demo::wall_seconds() < deadline) UpdateApp();
    if (condition()) return true;
    std::fprintf(stderr, "bench_game_frame: the %s did not come (update %d)\n", what, mUpdateCount);
    return false;
  }
  template <class T>
  std::shared_ptr<T> StepUntilTop(const char* name) {
    StepUntil([this] { return Top<T>() != nullptr; }, name);
    return Top<T>();
  }

  // Input as the window delivers it, taken at the next update.
  void Post(platform::UINT message, platform::WPARAM wparam, platform::LPARAM lparam) {
    platform::PostMessageW(mHWnd, message, wparam, lparam);
  }
  void PostMouse(platform::UINT message, int x, int y) { Post(message, 0, platform::MAKELPARAM(x, y)); }
  void Key(platform::UINT code) {
    Post(platform::WM_KEYDOWN, code, 0);
    UpdateApp();
    Post(platform::WM_KEYUP, code, 0);
    UpdateApp();
  }
  void Type(const std::wstring& text) {
    for (const wchar_t c : text) {
      Post(platform::WM_CHAR, static_cast<platform::WPARAM>(c), 0);
      UpdateApp();
    }
  }
  // The 800 x 600 picture fills the window: its points are the window's.
  bool MoveMouse(int x, int y) {
    PostMouse(platform::WM_MOUSEMOVE, x, y);
    UpdateApp();
    return Widgets().mLastMouseX == x && Widgets().mLastMouseY == y;
  }
  void Press(platform::UINT down, platform::UINT up) {
    const int x = Widgets().mLastMouseX;
    const int y = Widgets().mLastMouseY;
    PostMouse(down, x, y);
    UpdateApp();
    PostMouse(up, x, y);
    UpdateApp();
  }
  bool Click(const lark::Control& control) {
    const auto at = control.absolute_position();
    const auto size = control.dimensions();
    if (!MoveMouse(at.x + size.width / 2, at.y + size.height / 2)) {
      std::fprintf(stderr, "bench_game_frame: the window does not show the picture at its size\n");
      return false;
    }
    Press(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP);
    return true;
  }

 private:
  std::optional<int> scores_from_;
  std::vector<std::int32_t> scores_;
};

// The menus to stage 1-1, through the window: the logo skipped or shown to
// its end, a new player "Eve", Play, the campaign's start, the help's OK.
inline bool PlayToStage11(BenchGameApp& app, bool skip_logo) {
  app.UpdateApp();
  if (skip_logo) app.Key(platform::VK_ESCAPE);
  if (!app.StepUntilTop<ob::gui::NewPlayerScreen>("new player screen")) return false;
  app.Type(L"Eve");
  app.Key(platform::VK_RETURN);
  const auto menu = app.StepUntilTop<ob::gui::MainMenuScreen>("main menu");
  if (!menu || !app.Click(menu->play_button())) return false;
  const auto campaign = app.StepUntilTop<ob::gui::CampaignScreen>("campaign map");
  if (!campaign || !app.Click(campaign->start_button())) return false;
  const auto help = app.StepUntilTop<ob::gui::HelpScreen>("help");
  if (!help || !app.Click(help->ok_button())) return false;
  return app.StepUntil([&app] { return app.OnStage11(); }, "stage 1-1");
}

// A player's hand on stage 1-1: the pointer travels to the next of the
// fixed places, shoots (now and then swapping the balls first) and waits; a
// lost life is confirmed with Enter. One update a call.
class AimAndShoot {
 public:
  void Step(BenchGameApp& app) {
    if (app.Top<ob::gui::LoseLifeScreen>()) {
      app.Key(platform::VK_RETURN);
      return;
    }
    const int target = game_demo::aim_places[place_ % std::size(game_demo::aim_places)];
    if (x_ != target) {
      x_ += std::clamp(target - x_, -game_demo::aim_speed, game_demo::aim_speed);
      app.PostMouse(platform::WM_MOUSEMOVE, x_, game_demo::aim_y);
      app.UpdateApp();
      return;
    }
    if (pause_ > 0) {
      --pause_;
      app.UpdateApp();
      return;
    }
    if (++shots_ % game_demo::swap_every == 0) app.Press(platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP);
    app.Press(platform::WM_LBUTTONDOWN, platform::WM_LBUTTONUP);
    ++place_;
    pause_ = game_demo::shot_pause;
  }
  int shots() const { return shots_; }

 private:
  int x_ = 400;
  std::size_t place_ = 0;
  int pause_ = 0;
  int shots_ = 0;
};

// Records a demo of stage 1-1 played for `play_updates` updates into the
// bench's demo file; false, with the reason printed, when the stage was not
// reached or was left.
inline bool RecordStageDemo(int play_updates) {
  folders().Forget();
  auto app = std::make_unique<BenchGameApp>(
      std::vector<std::string>{"bench", "-record", "-demofile=" + folders().demo_path()});
  app->Init();
  app->LoadInOneUpdate();
  bool recorded = false;
  // The logo is left to end by itself, as in the replay, which feeds no input.
  if (!app->mShutdown && PlayToStage11(*app, false)) {
    const int start = app->mUpdateCount;
    Lark::DemoRecorder& recorder = app->Recorder();
    recorder.mMarkers.push_back({game_demo::stage_marker, static_cast<std::uint32_t>(start)});
    app->KeepScores(start);
    AimAndShoot hand;
    while (app->mUpdateCount < start + play_updates && !app->mShutdown) hand.Step(*app);
    std::vector<std::uint8_t>& scores = recorder.mDataBlocks[game_demo::scores_block];
    for (const std::int32_t score : app->Scores()) {
      for (int shift = 0; shift < 32; shift += 8) {
        scores.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(score) >> shift));
      }
    }
    app->mDemo->WriteDemoFile();
    recorded = app->Stage11Shown();
    std::fprintf(stderr, "bench_game_frame: recorded stage 1-1 from update %d to %d, %d shots, score %d%s\n", start,
                 app->mUpdateCount, hand.shots(), app->Scores().empty() ? 0 : app->Scores().back(),
                 recorded ? "" : ", but the play left the stage");
  }
  // Written above, with the play's last update as its end.
  app->mRecording = false;
  app.reset();
  ob::gui::release_logo_screen();
  return recorded;
}

// The update the demo's stage marker names; none without one.
inline std::optional<int> StageMarkerUpdate(const Lark::DemoRecorder& recorder) {
  for (const Lark::DemoMarker& marker : recorder.mMarkers) {
    if (marker.mName == game_demo::stage_marker) return static_cast<int>(marker.mUpdate);
  }
  return std::nullopt;
}

// The recorded score after the update; none beyond the recording.
inline std::optional<std::int32_t> RecordedScore(const Lark::DemoRecorder& recorder, int update) {
  const std::optional<int> start = StageMarkerUpdate(recorder);
  const auto block = recorder.mDataBlocks.find(game_demo::scores_block);
  if (!start || update < *start || block == recorder.mDataBlocks.end()) return std::nullopt;
  const auto at = static_cast<std::size_t>(update - *start) * 4;
  if (at + 4 > block->second.size()) return std::nullopt;
  std::uint32_t score = 0;
  for (int i = 3; i >= 0; --i) score = score << 8 | block->second[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(score);
}

// A fresh run playing the bench's demo file back until stage 1-1 has
// started; null, with the reason printed, when the replay did not reach it at
// the update the recording did.
inline std::unique_ptr<BenchGameApp> ReplayToStage11() {
  folders().Forget();
  auto app =
      std::make_unique<BenchGameApp>(std::vector<std::string>{"bench", "-play", "-demofile=" + folders().demo_path()});
  app->Init();
  app->LoadInOneUpdate();
  if (app->mShutdown || !app->mPlaying) {
    std::fprintf(stderr, "bench_game_frame: the demo file does not play\n");
    return nullptr;
  }
  if (!app->StepUntil([&app] { return app->OnStage11() || !app->mPlaying; }, "stage 1-1 in the replay") ||
      !app->mPlaying) {
    std::fprintf(stderr, "bench_game_frame: the demo ended at update %d without reaching stage 1-1\n",
                 app->mUpdateCount);
    return nullptr;
  }
  const std::optional<int> marked = StageMarkerUpdate(app->Recorder());
  if (marked != app->mUpdateCount) {
    std::fprintf(stderr, "bench_game_frame: the replay reached stage 1-1 at update %d, the recording at %d\n",
                 app->mUpdateCount, marked.value_or(-1));
    return nullptr;
  }
  return app;
}

}  // namespace nurax::bench
