// The whole game through its application on the sample data built beside
// the program: start-up, a new player, the main menu, the campaign map, the
// help, a game left through the break menu, and its autosave continued; the
// first sub-level played automatically, and pictures of the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/session.h"
#include "framework/app/app_test_support.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget_manager.h"
#include "gui/game_app.h"
#include "gui/screen_system.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/continue_saved_game_screen.h"
#include "gui/screens/game_break_screen.h"
#include "gui/screens/game_pause_screen.h"
#include "gui/screens/game_screen.h"
#include "gui/screens/help_screen.h"
#include "gui/screens/logo_screen.h"
#include "gui/screens/lose_life_screen.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/mission_failed_screen.h"
#include "gui/screens/new_player_screen.h"
#include "gui/screens/stats_screen.h"
#include "gui/test_user_folders.h"
#include "gui/view/game_desktop.h"
#include "gui/view/movable_animation_spot.h"
#include "lark/gui/control.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/screen_capture.h"
#include "lark/path_manager.h"
#include "logic/ball/ball.h"
#include "logic/chain/sequence.h"
#include "logic/game/game.h"

namespace nurax::ob::gui {
namespace {

namespace fs = std::filesystem;

constexpr int key_enter = 13;
constexpr int key_escape = 27;
constexpr int key_space = 32;
// Fixed 10 ms updates: a bound of several game minutes.
constexpr int max_play_steps = 60000;
// Pixels from a ball's centre that still show the ball.
constexpr int ball_sample = 4;

// Switches automatic play on while it lives.
class AutoTesting {
 public:
  AutoTesting() { Set(true); }
  ~AutoTesting() { Set(false); }
  AutoTesting(const AutoTesting&) = delete;
  AutoTesting& operator=(const AutoTesting&) = delete;

 private:
  static void Set(bool on) {
    lark::Config::application().set<bool>("debug/@auto_testing", on);
    static_cast<void>(lark::Config::application().load_values());
  }
};

std::uint32_t pixel(Lark::MemoryImage& image, int x, int y) {
  return image.GetBits()[static_cast<std::size_t>(y * image.GetWidth() + x)];
}
int channel(std::uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFFu); }

// A picture that shows something: mostly opaque and not black, and of
// many colours.
void ExpectDrawn(Lark::MemoryImage& image, const char* what) {
  std::vector<std::uint32_t> colours;
  int lit = 0;
  for (int y = 0; y < image.GetHeight(); y += 4) {
    for (int x = 0; x < image.GetWidth(); x += 4) {
      const std::uint32_t p = pixel(image, x, y);
      if (channel(p, 24) == 0xFF && (p & 0xFFFFFFu) != 0) ++lit;
      colours.push_back(p);
    }
  }
  std::sort(colours.begin(), colours.end());
  const auto distinct = std::unique(colours.begin(), colours.end()) - colours.begin();
  EXPECT_GT(lit, static_cast<int>(colours.size()) / 2) << what;
  EXPECT_GT(distinct, 50) << what;
}

// The share of sampled pixels that differ between two pictures.
double Difference(Lark::MemoryImage& a, Lark::MemoryImage& b) {
  int differ = 0;
  int samples = 0;
  for (int y = 0; y < a.GetHeight(); y += 4) {
    for (int x = 0; x < a.GetWidth(); x += 4) {
      ++samples;
      if (pixel(a, x, y) != pixel(b, x, y)) ++differ;
    }
  }
  return static_cast<double>(differ) / samples;
}

// Whether the pixel has the hue of a ball of the colour; other colours
// are not judged, green among them as the grass under the paths is green.
std::optional<bool> ShowsBallColour(std::uint32_t p, std::int32_t colour) {
  const int r = channel(p, 16);
  const int g = channel(p, 8);
  const int b = channel(p, 0);
  switch (colour) {
    case logic::color_red:
      return r > g + 40 && r > b + 40;
    case logic::color_blue:
      return b > r + 40 && b > g + 40;
    case logic::color_yellow:
      return r > b + 60 && g > b + 60;
    default:
      return std::nullopt;
  }
}

class FlowGameApp : public GameApp {
 public:
  FlowGameApp() {
    set_config_name("GameFlowTest" + std::to_string(::getpid()));
    SetCommandLineArgs({"test_gui"});
  }
  // The test's folder stays the current one.
  bool ChangeDirHook(const std::string&) override { return true; }
  // Other test programs' windows on the shared display take the focus at
  // random: only the activation changes the test makes reach the game.
  void LostFocus() override {}
  void GotFocus() override {}
  void lose_focus() { GameApp::LostFocus(); }
  void regain_focus() { GameApp::GotFocus(); }
};

// The program's data and configuration seen from a folder of the test's
// own; the per-user files go to the test's folders.
class GameFlowTest : public Lark::test::AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    if (IsSkipped()) return;
    const fs::path built = fs::path(lark::PathManager::process_path());
    if (!fs::exists(built / "data/resources.xml")) GTEST_SKIP() << "build the target game_data first";
    user_folders_.emplace(mTemp.path().string());
    fs::create_directories(mTemp / "work");
    fs::create_directory_symlink(built / "data", mTemp / "work/data");
    if (fs::exists(built / "config")) fs::create_directory_symlink(built / "config", mTemp / "work/config");
  }
  void TearDown() override {
    app.reset();
    release_logo_screen();
    fs::current_path(original_folder_);
    user_folders_.reset();
    AppWindowTest::TearDown();
  }

  void Start() {
    app = std::make_unique<FlowGameApp>();
    fs::current_path(mTemp / "work");
    app->Init();
  }
  ScreenSystem& Screens() { return dynamic_cast<ScreenSystem&>(*app->screens()); }
  Lark::WidgetManager& Widgets() { return *Screens().widget_manager(); }
  template <class T>
  std::shared_ptr<T> Top() {
    return std::dynamic_pointer_cast<T>(Screens().top());
  }
  // Steps until the screen of the type is on top; null after many steps.
  template <class T>
  std::shared_ptr<T> StepUntilTop() {
    for (int step = 0; step < 3000 && !Top<T>(); ++step) app->UpdateApp();
    return Top<T>();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) app->UpdateApp();
  }
  void Key(int code) {
    Widgets().KeyDown(code);
    Widgets().KeyUp(code);
    app->UpdateApp();
  }
  void Click(const lark::Control& control) {
    const math::Point2<int> at = control.absolute_position();
    const math::Dimensions2<int> size = control.dimensions();
    const int x = at.x + size.width / 2;
    const int y = at.y + size.height / 2;
    Widgets().MouseMove(x, y);
    Widgets().MouseDown(x, y, 1);
    Widgets().MouseUp(x, y, 1);
    app->UpdateApp();
  }

  // A first start: the logo skipped, the loading, a new player "Eve".
  std::shared_ptr<MainMenuScreen> ReachMainMenu() {
    Start();
    EXPECT_FALSE(app->mShutdown);
    app->UpdateApp();
    // The logo goes on a key; the loading ends in the main menu, which asks
    // for the first player's name.
    Key(key_escape);
    const auto name_screen = StepUntilTop<NewPlayerScreen>();
    EXPECT_TRUE(name_screen);
    if (!name_screen) return nullptr;
    for (const wchar_t c : std::wstring(L"Eve")) Widgets().KeyChar(c);
    app->UpdateApp();
    Key(key_enter);
    return StepUntilTop<MainMenuScreen>();
  }
  // The campaign's start; the help comes before the first game.
  std::shared_ptr<GameScreen> StartFirstGame(CampaignScreen& campaign) {
    Click(campaign.start_button());
    const auto help = StepUntilTop<HelpScreen>();
    EXPECT_TRUE(help);
    if (!help) return nullptr;
    Click(help->ok_button());
    return StepUntilTop<GameScreen>();
  }
  // From here on the application's time moves only by its own steps.
  Lark::test::TestClock& UseSteppedClock() {
    auto clock = std::make_unique<Lark::test::TestClock>();
    Lark::test::TestClock& held = *clock;
    app->SetClock(std::move(clock));
    return held;
  }
  // One update of several run to a picture: the clock jumps ahead of them,
  // as after a long stall, and drawing costs the most.
  void FastStep(Lark::test::TestClock& clock) {
    clock.mNow += 100;
    app->UpdateApp();
  }

  // The window's current picture.
  // Of the balls whose centres lie in the picture, how many show their
  // colour beside the centre (lines along the paths may cross the centre).
  struct BallsShown {
    int judged = 0;
    int matching = 0;
    bool most() const { return judged > 0 && matching > judged / 2; }
  };
  BallsShown BallsIn(Lark::MemoryImage& picture, GameScreen& game) {
    const math::Point2<int> origin = game.desktop().absolute_position();
    BallsShown shown;
    for (const auto& chain : game.desktop().game().chains()) {
      for (const auto& piece : chain->pieces()) {
        const int x = origin.x + static_cast<int>(piece->position().x);
        const int y = origin.y + static_cast<int>(piece->position().y);
        if (x < ball_sample || y < ball_sample || x + ball_sample >= picture.GetWidth() ||
            y + ball_sample >= picture.GetHeight()) {
          continue;
        }
        if (!ShowsBallColour(0, piece->colour())) continue;
        ++shown.judged;
        bool shows = false;
        for (const int dx : {-ball_sample, ball_sample}) {
          for (const int dy : {-ball_sample, ball_sample}) {
            shows = shows || *ShowsBallColour(pixel(picture, x + dx, y + dy), piece->colour());
          }
        }
        if (shows) ++shown.matching;
      }
    }
    return shown;
  }

  std::unique_ptr<Lark::MemoryImage> Picture() {
    auto image = std::make_unique<Lark::MemoryImage>();
    image->Create(app->mWidth, app->mHeight);
    image->Clear();
    lark::capture_screen(*image);
    return image;
  }

  std::unique_ptr<FlowGameApp> app;

 private:
  const fs::path original_folder_ = fs::current_path();
  // The per-user folders lie in the test's folder until the test ends.
  std::optional<nurax::test::TestUserFolders> user_folders_;
};

TEST_F(GameFlowTest, FromTheLogoToAGameLeftAndContinued) {
  const auto menu = ReachMainMenu();
  ASSERT_TRUE(menu);
  core::Session& session = *Screens().session();
  ASSERT_TRUE(session.has_profile());
  core::CampaignPlayer& player = *session.current_profile()->property<core::CampaignPlayer>();

  // Play: the campaign map; its start shows the help before the first game.
  Click(menu->play_button());
  const auto campaign = StepUntilTop<CampaignScreen>();
  ASSERT_TRUE(campaign);
  auto game = StartFirstGame(*campaign);
  ASSERT_TRUE(game);
  Steps(3);
  EXPECT_TRUE(game->desktop().started());
  EXPECT_EQ(game->desktop().stage(), core::Stage(1, 1));
  EXPECT_FALSE(game->desktop().is_paused());

  // The window losing activation pauses the game under one pause screen.
  app->lose_focus();
  ASSERT_TRUE(StepUntilTop<GamePauseScreen>());
  Steps(3);
  EXPECT_EQ(std::count_if(Screens().stack().begin(), Screens().stack().end(),
                          [](const auto& screen) { return dynamic_cast<GamePauseScreen*>(screen.get()) != nullptr; }),
            1);
  EXPECT_TRUE(game->desktop().is_paused());
  app->regain_focus();
  Key(key_space);
  ASSERT_TRUE(StepUntilTop<GameScreen>());
  Steps(2);
  EXPECT_FALSE(game->desktop().is_paused());

  // Escape, then exit: the autosave is written and the main menu is back.
  Key(key_escape);
  const auto pause_break = StepUntilTop<GameBreakScreen>();
  ASSERT_TRUE(pause_break);
  const std::int32_t score = game->desktop().game().score();
  Click(*pause_break->buttons().find("/exit"));
  ASSERT_TRUE(StepUntilTop<MainMenuScreen>());
  EXPECT_EQ(Screens().stack().size(), 1u);
  EXPECT_TRUE(session.has_saved_game());
  EXPECT_EQ(player.saved_stage(), core::Stage(1, 1));

  // Play again: the offer to continue names the stage and the score.
  Click(menu->play_button());
  const auto offer = StepUntilTop<ContinueSavedGameScreen>();
  ASSERT_TRUE(offer);
  EXPECT_NE(offer->stage().text().find(L"1-1"), std::wstring::npos);
  EXPECT_NE(offer->score().text().find(std::to_wstring(score)), std::wstring::npos);
  // Loading it opens the restored game at once, paused; space resumes it.
  Click(*offer->buttons().find("/load-saved-game"));
  const auto pause = StepUntilTop<GamePauseScreen>();
  ASSERT_TRUE(pause);
  game = std::dynamic_pointer_cast<GameScreen>(Screens().stack()[Screens().stack().size() - 2]);
  ASSERT_TRUE(game);
  EXPECT_TRUE(game->desktop().game().started());
  EXPECT_TRUE(game->desktop().is_paused());
  Key(key_space);
  ASSERT_TRUE(StepUntilTop<GameScreen>());
  Steps(2);
  EXPECT_FALSE(game->desktop().is_paused());
}

TEST_F(GameFlowTest, AutomaticPlayTakesTheFirstSubLevelToItsEnd) {
  const auto menu = ReachMainMenu();
  ASSERT_TRUE(menu);
  Click(menu->play_button());
  const auto campaign = StepUntilTop<CampaignScreen>();
  ASSERT_TRUE(campaign);
  const auto game = StartFirstGame(*campaign);
  ASSERT_TRUE(game);
  const AutoTesting auto_testing;
  Lark::test::TestClock& clock = UseSteppedClock();
  const logic::Game& play = game->desktop().game();
  bool ended = false;
  for (int step = 0; step < max_play_steps && !ended; ++step) {
    FastStep(clock);
    if (Top<LoseLifeScreen>()) Key(key_enter);
    ended = Top<StatsScreen>() || Top<MissionFailedScreen>();
  }
  ASSERT_TRUE(ended) << "game time " << play.time() << ", score " << play.score();
  EXPECT_TRUE(game->desktop().is_paused());
  if (Top<StatsScreen>()) {
    EXPECT_GT(play.score(), 0);
  }
}

TEST_F(GameFlowTest, TheWindowPicturesTheMenuTheMapAndThePlayfield) {
  const auto menu = ReachMainMenu();
  ASSERT_TRUE(menu);
  Steps(2);
  const auto menu_picture = Picture();
  ExpectDrawn(*menu_picture, "main menu");

  Click(menu->play_button());
  const auto campaign = StepUntilTop<CampaignScreen>();
  ASSERT_TRUE(campaign);
  Steps(2);
  const auto map_picture = Picture();
  ExpectDrawn(*map_picture, "campaign map");
  EXPECT_GT(Difference(*menu_picture, *map_picture), 0.3);

  // The help before the first game: its drifting sprites lie in the window
  // and move in its picture.
  Click(campaign->start_button());
  const auto help = StepUntilTop<HelpScreen>();
  ASSERT_TRUE(help);
  Lark::test::TestClock& clock = UseSteppedClock();
  FastStep(clock);
  // Held, so that a sprite made meanwhile cannot take a watched one's place
  // in memory and pass for it.
  std::map<std::shared_ptr<MovableAnimationSpot>, math::Point2<float>> drifting;
  for (const auto& [node, spots] : help->movable_effects()) {
    for (const auto& spot : spots) {
      drifting[spot] = spot->position_f();
      // The sprites are drawn in the window's coordinates.
      const int x = spot->rect().left;
      const int y = spot->rect().top;
      EXPECT_TRUE(x > -100 && x < app->mWidth + 100 && y > -100 && y < app->mHeight + 100)
          << node << " at " << x << "," << y;
    }
  }
  EXPECT_FALSE(drifting.empty());
  const auto help_picture = Picture();
  ExpectDrawn(*help_picture, "help");
  for (int i = 0; i < 5; ++i) FastStep(clock);
  const auto later_help_picture = Picture();
  EXPECT_GT(Difference(*help_picture, *later_help_picture), 0.0);
  int moved = 0;
  for (const auto& [node, spots] : help->movable_effects()) {
    for (const auto& spot : spots) {
      const auto before = drifting.find(spot);
      if (before == drifting.end() || before->second != spot->position_f()) ++moved;
    }
  }
  EXPECT_GT(moved, 0);
  Click(help->ok_button());
  const auto game = StepUntilTop<GameScreen>();
  ASSERT_TRUE(game);
  // Long enough for the chains to roll out onto the field.
  Steps(300);
  // The balls on the paths show their colours around their centres. Some
  // lie under tunnels or other pictures, and the frame a ball's animation
  // shows at a moment may shade it: a few pictures some steps apart, of
  // which one must show most balls in their colours.
  BallsShown shown;
  for (int picture = 0; picture < 3 && !shown.most(); ++picture) {
    if (picture > 0) Steps(50);
    const auto field_picture = Picture();
    ExpectDrawn(*field_picture, "playfield");
    shown = BallsIn(*field_picture, *game);
  }
  ASSERT_GT(shown.judged, 5);
  EXPECT_TRUE(shown.most()) << shown.matching << " of " << shown.judged << " balls in their colours";
}

}  // namespace
}  // namespace nurax::ob::gui
