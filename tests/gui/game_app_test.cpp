#include "gui/game_app.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <boost/make_shared.hpp>

#include "config/config.h"
#include "core/profile.h"
#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_test_support.h"
#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/png_writer.h"
#include "gui/data_folder.h"
#include "gui/recording_launcher.h"
#include "gui/screen_system.h"
#include "gui/screens/confirm_close_game_screen.h"
#include "gui/screens/loading_screen.h"
#include "gui/screens/logo_screen.h"
#include "gui/session_controller.h"
#include "gui/win_main.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/path_manager.h"
#include "lark/path_manager_testing.h"
#include "lark/services/web_statistics.h"
#include "platform/save_set.h"
#include "testkit/failing_file_steps.h"
#include "testkit/scoped_env.h"

namespace nurax::ob {
namespace {

namespace fs = std::filesystem;

// The configuration files of this process only: a file the build puts
// beside the programs under the game's own name is not read.
class TestGameApp : public GameApp {
 public:
  explicit TestGameApp(gui::AppScreensFactory factory = {}) : GameApp(std::move(factory)) {
    set_config_name("GameAppTest" + std::to_string(::getpid()));
    SetCommandLineArgs({"test_gui"});
  }
  // The test's folder stays the current one.
  bool ChangeDirHook(const std::string&) override { return true; }
  // What another user does right after the start check, around the read
  // of the players (given).
  void on_save_set_judged() override {
    const auto read = [this] { GameApp::on_save_set_judged(); };
    around_players_read ? around_players_read(read) : read();
  }
  std::function<void(const std::function<void()>& read)> around_players_read;
};

class GameAppTest : public Lark::test::AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    if (IsSkipped()) return;
    for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "user"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                       std::pair{"XDG_STATE_HOME", "state"}}) {
      homes_.push_back(std::make_unique<nurax::test::ScopedEnv>(name, mTemp / folder));
    }
    lark::testing::reset_path_manager(mTemp / "user");
    lark::set_localization("");
    std::filesystem::create_directories(mTemp / "work");
  }
  void TearDown() override {
    app.reset();
    std::filesystem::current_path(original_folder);
    lark::set_localization("");
    lark::testing::reset_path_manager();
    homes_.clear();
    AppWindowTest::TearDown();
  }

  TestGameApp& Start(gui::AppScreensFactory factory = {}) {
    WriteEmptyData();
    app = std::make_unique<TestGameApp>(std::move(factory));
    // After the constructor, which moved to the program's folder.
    std::filesystem::current_path(mTemp / "work");
    app->Init();
    return *app;
  }
  // The files the game does not start without, holding no values, where
  // the test has not written its own.
  void WriteEmptyData() {
    std::filesystem::create_directories(mTemp / "work/data");
    for (const auto& [name, root] : {std::pair{"Skin.xml", "menu"}, std::pair{"resources.xml", "ResourceManifest"},
                                     std::pair{"en.xml", "menu"}, std::pair{"properties_en.xml", "menu"}}) {
      const std::filesystem::path file = std::filesystem::path(mTemp / "work/data") / name;
      if (!std::filesystem::exists(file)) std::ofstream(file) << "<" << root << "/>";
    }
  }
  // A logo for the start-up logo screen to show: it then stays up for a while.
  void WriteLogo() {
    ImageLib::Image image;
    ASSERT_TRUE(image.Allocate(4, 4));
    for (std::size_t i = 0; i < image.PixelCount(); ++i) image.mBits[i] = 0xFF000000;
    std::filesystem::create_directories(mTemp / "work/data/logo");
    ASSERT_TRUE(ImageLib::WritePNGImage(mTemp / "work/data/logo/logo.png", image));
  }
  // The game's folder under a data folder: the publisher's folder follows
  // when the data beside the program names one.
  std::string GameFolder(const char* data) const {
    const std::string publisher = GameApp::publisher_folder();
    return mTemp / (std::string(data) + "/Tavrisk/Ostrel/" + (publisher.empty() ? "" : publisher + "/"));
  }
  gui::ScreenSystem& Screens() { return dynamic_cast<gui::ScreenSystem&>(*app->screens()); }

  const std::filesystem::path original_folder = std::filesystem::current_path();
  std::unique_ptr<TestGameApp> app;

 private:
  // The per-user folders lie in the test's folder until the test ends.
  std::vector<std::unique_ptr<nurax::test::ScopedEnv>> homes_;
};

TEST_F(GameAppTest, FilesAreNamedAfterTheGame) {
  GameApp game;
  EXPECT_EQ(game.mProductName, "Ostrel");
  EXPECT_EQ(game.mRegKey, "Tavrisk\\Ostrel");
  EXPECT_EQ(game.application_config_path(), lark::PathManager::process_path() + "config/Rokul.cfg.xml");
  EXPECT_EQ(game.user_config_path(), GameFolder("user") + "config/Rokul_user.cfg.xml");
  EXPECT_EQ(game.user_config_fallback_path(), lark::PathManager::process_path() + "config/Rokul_user.cfg.xml");
  // The players' file is named and read at start, after the check.
  EXPECT_TRUE(game.profiles().path().empty());
}

// The players' file is read only once the start check has judged the
// folders on the way, and through the folders it judged: what stood at
// their names before the check, or stands there after it, is not read.
// In a child process: the folder moved after the check leaves the save set
// alone for good.
using GameAppDeathTest = GameAppTest;

TEST_F(GameAppDeathTest, ThePlayersAreReadAfterTheStartCheckThroughTheFoldersItJudged) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto child = [&] {
    // The publisher's folder below the game's, named by the data beside
    // the program, is known once an application was made.
    std::make_unique<TestGameApp>().reset();
    const fs::path judged = mTemp / "user/Tavrisk/Ostrel";
    const fs::path another = mTemp / "another";
    const fs::path below = fs::path(GameFolder("user")).lexically_relative(judged);
    const auto write_players = [&below](const fs::path& folder, const char* name) {
      fs::create_directories(folder / below / "saves");
      core::Profiles players;
      players.open((folder / below / "saves\\profiles.dat").string());
      players.add(boost::make_shared<core::Profile>(name));
      players.save();
    };
    const auto exchange = [](const fs::path& one, const fs::path& other) {
      return ::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
    };
    write_players(judged, "Bob");
    write_players(mTemp / "player", "Ann");
    write_players(another, "Eve");
    WriteEmptyData();
    // Another user's saves stand at the saves' name while the game
    // starts, and are exchanged for the player's before the check.
    app = std::make_unique<TestGameApp>();
    std::filesystem::current_path(mTemp / "work");
    if (!exchange(judged / below / "saves", mTemp / "player" / below / "saves")) std::exit(2);
    // Between the check and the read the judged folder is exchanged for
    // another (the game tells it as moved at its first write).
    app->around_players_read = [&](const std::function<void()>& read) {
      if (!exchange(judged, another)) std::exit(2);
      read();
    };
    app->Init();
    int failed = 0;
    if (app->mShutdown) failed |= 4;
    if (app->profiles().path() != GameFolder("user") + "saves\\profiles.dat") failed |= 8;
    const core::Profiles& players = app->profiles();
    if (players.count() != 1 || players.at(0)->name() != "Ann") failed |= 16;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: the start failed, 8: the players' file is named otherwise, 16: the players read were not the "
         "player's alone";
}

TEST_F(GameAppTest, WithoutConfigurationEveryKeyHasItsDefault) {
  TestGameApp& started = Start();
  ASSERT_FALSE(started.mShutdown);
  const struct {
    const char* key;
    char type;  // b, i, u, f or s
    double number;
    const char* text;
  } application_keys[] = {
      {"debug/@open_all_levels", 'b', 0, nullptr},
      {"loading_screen/@close_auto", 'b', 1, nullptr},
      {"loading_screen/@loading_tick", 'u', 10, nullptr},
      {"debug/@usual_start", 'b', 1, nullptr},
      {"debug/@start_level", 'u', 0, nullptr},
      {"debug/@start_sublevel", 'u', 0, nullptr},
      {"debug/@open_single_mode", 'b', 0, nullptr},
      {"debug/@show_all_medals", 'b', 0, nullptr},
      {"debug/@auto_testing", 'b', 0, nullptr},
      {"sequence/@speed_for_sound_rolling", 'f', 100, nullptr},
      {"debug/@draw_stats", 'b', 1, nullptr},
      {"debug/@draw_ways", 'b', 1, nullptr},
      {"debug/@draw_medals_stats", 'b', 1, nullptr},
      {"bonus_name/@dtime", 'f', 2, nullptr},
      {"bonus_name/@dh", 'f', -10, nullptr},
      {"bonuses/@speed_rotation", 'f', 6.2831855, nullptr},
      {"bonuses/@high_speed_bonus_increment", 'u', 20, nullptr},
      {"render/@bonusfall_shadow_offset0_x", 'f', 1, nullptr},
      {"render/@bonusfall_shadow_offset0_y", 'f', 1, nullptr},
      {"render/@bonusfall_shadow_offset1_x", 'f', 10, nullptr},
      {"render/@bonusfall_shadow_offset1_y", 'f', 10, nullptr},
      {"render/@bonusfall_shadow_speed", 'f', 10, nullptr},
      {"data/@path", 's', 0, "Data/"},
      {"screen/@lx", 'i', 800, nullptr},
      {"screen/@ly", 'i', 600, nullptr},
      {"app/@lang", 's', 0, "en"},
      {"data/@music_playlist", 's', 0, "Data/Music/playlist.txt"},
      {"level_complete_effect/@num_stars0", 'i', 20, nullptr},
      {"level_complete_effect/@time_star0", 'f', 0.7, nullptr},
      {"level_complete_effect/@speed_star0", 'f', 100, nullptr},
      {"level_complete_effect/@num_stars1", 'i', 30, nullptr},
      {"level_complete_effect/@time_star1", 'f', 0.35, nullptr},
      {"level_complete_effect/@speed_star1", 'f', 120, nullptr},
      {"level_complete_effect/@speed_dispersion", 'f', 0.4, nullptr},
      {"level_complete_effect/@time_usual_star", 'f', 0.5, nullptr},
      {"effect_head_and_tail_destroing/@num_stars0", 'i', 5, nullptr},
      {"effect_head_and_tail_destroing/@time_star0", 'f', 0.46666667, nullptr},
      {"effect_head_and_tail_destroing/@speed_star0", 'f', 25, nullptr},
      {"effect_head_and_tail_destroing/@num_stars1", 'i', 8, nullptr},
      {"effect_head_and_tail_destroing/@time_star1", 'f', 0.23333333, nullptr},
      {"effect_head_and_tail_destroing/@speed_star1", 'f', 30, nullptr},
      {"effect_head_and_tail_destroing/@speed_dispersion", 'f', 0.4, nullptr},
      {"effect_medal/@num_stars", 'i', 10, nullptr},
      {"effect_medal/@time_star", 'f', 1, nullptr},
      {"effect_medal/@speed_star", 'f', 50, nullptr},
      {"effect_medal/@speed_dispersion", 'f', 0.4, nullptr},
      {"debug/@draw_medal_name", 'b', 1, nullptr},
      {"debug/@draw_bonus_name", 'b', 1, nullptr},
      {"render/@platform_ball0_x", 'f', 35, nullptr},
      {"render/@platform_ball0_y", 'f', 13, nullptr},
      {"render/@platform_ball1_x", 'f', 100, nullptr},
      {"render/@platform_ball1_y", 'f', 13, nullptr},
      {"render/@ostrel_head_offset", 'f', 1, nullptr},
      {"render/@ostrel_tail_offset", 'f', -20, nullptr},
      {"render/@ostrel_head_time_animation", 'f', 1, nullptr},
      {"render/@ostrel_tail_time_animation", 'f', 1, nullptr},
      {"debug/@draw_control_rect", 'b', 0, nullptr},
      {"campaign_screen/@draw_level_dynamic_shine", 'b', 0, nullptr},
  };
  const lark::Config& application = lark::Config::application();
  for (const auto& k : application_keys) {
    SCOPED_TRACE(k.key);
    ASSERT_TRUE(application.has(k.key));
    switch (k.type) {
      case 'b':
        EXPECT_EQ(application.get<bool>(k.key, k.number == 0), k.number != 0);
        break;
      case 'i':
        EXPECT_EQ(application.get<int>(k.key, -1), static_cast<int>(k.number));
        break;
      case 'u':
        EXPECT_EQ(application.get<unsigned int>(k.key, 99999u), static_cast<unsigned int>(k.number));
        break;
      case 'f':
        EXPECT_FLOAT_EQ(application.get<float>(k.key, -1.0f), static_cast<float>(k.number));
        break;
      default:
        EXPECT_EQ(application.get_string(k.key), k.text);
    }
  }
  const lark::Config& user = lark::Config::user();
  EXPECT_TRUE(user.get<bool>("screen/@full_screen", false));
  EXPECT_TRUE(user.get<bool>("screen/@acceleration_3d", false));
  EXPECT_FALSE(user.get<bool>("screen/@custom_cursors", true));
  EXPECT_EQ(user.get<int>("sound/@volume", 0), 75);
  EXPECT_EQ(user.get<int>("music/@volume", 0), 50);
  for (const char* key :
       {"screen/@full_screen", "screen/@acceleration_3d", "screen/@custom_cursors", "sound/@volume", "music/@volume"}) {
    EXPECT_FALSE(application.has(key)) << key;
  }
  // The user's file is written at start with what the store holds.
  lark::Config saved;
  ASSERT_TRUE(saved.load(started.user_config_path()));
  EXPECT_EQ(saved.get<int>("music/@volume", 0), 50);

  // And the game starts as these defaults say.
  EXPECT_FALSE(started.mWindowed);
  EXPECT_FALSE(started.mCustomCursorsEnabled);
  EXPECT_DOUBLE_EQ(started.GetSfxVolume(), 0.75);
  EXPECT_DOUBLE_EQ(started.GetMusicVolume(), 0.5);
  EXPECT_EQ(lark::localization(), "en");
  EXPECT_EQ(data_path("en.xml"), "data/en.xml");
  EXPECT_EQ(lark::data_folder(), "Data/");
  // Usage statistics stay off unless the player turns them on.
  EXPECT_FALSE(lark::WebStatistics::instance().started());
}

TEST_F(GameAppTest, TheFirstStepPutsTheLogoOverTheLoadingScreen) {
  WriteLogo();
  TestGameApp& started = Start();
  EXPECT_FALSE(Screens().is_started());
  EXPECT_FALSE(started.need_exit());
  started.UpdateApp();
  ASSERT_TRUE(Screens().is_started());
  // The screens reach the controller through the running application.
  EXPECT_EQ(gui::session_controller(), Screens().session_controller());
  // Started once: a second start would have queued a second pair.
  const screens::ScreenSystem::Stack stack = Screens().stack();
  ASSERT_EQ(stack.size(), 2u);
  auto* loading = dynamic_cast<gui::LoadingScreen*>(stack[0].get());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(stack[1].get(), gui::current_logo_screen());
  EXPECT_FALSE(loading->is_started());
  EXPECT_FALSE(loading->is_shown());
  EXPECT_FALSE(started.need_exit());

  // A returning player: the main menu opens nothing over itself.
  started.profiles().add(boost::make_shared<core::Profile>("Ann"));
  lark::Config::user().set<std::string>("profiles/@last_logged", "Ann");
  stack[1]->close();
  started.UpdateApp();
  EXPECT_TRUE(loading->is_started());
  EXPECT_EQ(Screens().stack().size(), 1u);
}

TEST_F(GameAppTest, TheLastScreenClosingEndsTheRun) {
  WriteLogo();
  TestGameApp& started = Start();
  started.UpdateApp();
  ASSERT_EQ(Screens().stack().size(), 2u);
  Screens().close_top();
  Screens().close_top();
  started.UpdateApp();
  EXPECT_TRUE(Screens().empty());
  EXPECT_FALSE(started.quit());
  EXPECT_TRUE(started.mShutdown);
}

// The loading screen is on top only while it loads: the close request is
// made then, from its completion callback.
TEST_F(GameAppTest, OverTheLoadingScreenTheWindowClosesAtOnce) {
  WriteLogo();
  TestGameApp& started = Start();
  started.UpdateApp();
  std::optional<bool> answer;
  const std::shared_ptr<gui::LoadingScreen> loading = Screens().session_controller()->loading_screen("menu/loading", 1);
  loading->set_callback([&] {
    EXPECT_EQ(Screens().top(), loading);
    answer = started.can_close();
  });
  Screens().close_top();
  Screens().close_top();
  Screens().show(loading);
  started.UpdateApp();
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer);
  EXPECT_FALSE(started.quit());
}

TEST_F(GameAppTest, CloseRequestsOpenOneConfirmation) {
  WriteLogo();
  TestGameApp& started = Start();
  started.UpdateApp();
  ASSERT_EQ(Screens().stack().size(), 2u);
  EXPECT_FALSE(started.can_close());
  // Asked again before and after the confirmation is shown: no second one.
  EXPECT_FALSE(started.can_close());
  started.UpdateApp();
  EXPECT_FALSE(started.can_close());
  started.UpdateApp();
  ASSERT_EQ(Screens().stack().size(), 3u);
  auto* confirmation = dynamic_cast<gui::ConfirmCloseGameScreen*>(Screens().top().get());
  ASSERT_NE(confirmation, nullptr);
  EXPECT_TRUE(confirmation->is_modal());
  EXPECT_FALSE(started.need_exit());

  confirmation->on_accept();
  EXPECT_TRUE(started.quit());
  started.UpdateApp();
  EXPECT_TRUE(started.mShutdown);
}

// A damaged skin file would start a game without its layout values.
TEST_F(GameAppTest, ADamagedSkinFileEndsTheStartWithABoxNamingIt) {
  std::filesystem::create_directories(mTemp / "work/data");
  std::ofstream(mTemp / "work/data/Skin.xml") << "<menu><main play=\"1\"";
  TestGameApp& started = Start();
  EXPECT_TRUE(started.start_refused());
  EXPECT_TRUE(started.mShutdown);
  ASSERT_EQ(mBoxes.size(), 1u);
  EXPECT_EQ(mBoxes[0].title, "Ostrel cannot start");
  EXPECT_NE(mBoxes[0].text.find("'data/Skin.xml' is damaged"), std::string::npos) << mBoxes[0].text;
}

TEST_F(GameAppTest, FocusReachesTheScreens) {
  TestGameApp& started = Start();
  started.LostFocus();
  EXPECT_FALSE(Screens().is_active());
  started.GotFocus();
  EXPECT_TRUE(Screens().is_active());
}

TEST_F(GameAppTest, CursorsFollowThePlayersChoiceOnceLoaded) {
  TestGameApp& started = Start();
  EXPECT_FALSE(started.mCustomCursorsEnabled);
  lark::Config::user().set<bool>("screen/@custom_cursors", true);
  started.install_cursors();
  EXPECT_TRUE(started.mCustomCursorsEnabled);
}

TEST_F(GameAppTest, StatisticsWrittenAtExitAreReadAtTheNextStart) {
  Start();
  const std::string path = app->stats_path();
  EXPECT_EQ(path, GameFolder("common") + "saves\\stats.dat");
  Screens().session()->records().score().value = 4321;
  app.reset();
  EXPECT_TRUE(std::filesystem::exists(GameFolder("common") + "saves/stats.dat"));

  Start();
  EXPECT_EQ(Screens().session()->records().score().value, 4321u);
}

// The whole run in this process, with the game's own configuration name.
// One test: the shortcut lies beside the test program.
TEST_F(GameAppTest, TheShortcutOpensOnlyAfterANormalRunHasEnded) {
  const std::string shortcut = lark::PathManager::process_path() + "play.url";
  std::ofstream(shortcut) << "[InternetShortcut]\nURL=https://example.org\n";
  const struct Removed {
    ~Removed() { std::filesystem::remove(path); }
    std::string path;
  } removed{shortcut};
  bool screens_gone = false;
  struct Screens : gui::ScreenSystem {
    Screens(Lark::WidgetManager* widgets, core::Profiles& profiles, GameApp& app, bool& gone)
        : ScreenSystem(widgets, 0, profiles, &app), gone_(gone) {}
    ~Screens() override { gone_ = true; }
    bool& gone_;
  };
  // A screen step that fails: the game was running.
  struct FailingScreens : Screens {
    using Screens::Screens;
    void on_calculated() override { throw std::runtime_error("Cannot load image data/Gui/Backgrounds/x.jpg"); }
  };
  // A value the skin file lacks: the box names the file too.
  struct SkinLackingScreens : Screens {
    using Screens::Screens;
    void on_calculated() override { static_cast<void>(lark::skin()->int_value("menu/main-menu", "no_such_value")); }
  };
  // An error while starting, and one while running, end the run the same
  // way: a box under the game's name, no type name of an exception.
  enum class Failure { start, running, skin_value };
  const struct {
    Failure failure;
    const char* title;
    const char* text;
  } failures[] = {
      {Failure::start, "Ostrel cannot start", "The game cannot start: no screens"},
      {Failure::running, "Ostrel", "The game has to close: Cannot load image data/Gui/Backgrounds/x.jpg"},
      {Failure::skin_value, "Ostrel",
       "The game has to close: Attempt to read incorrect value of parameter 'no_such_value' on a path "
       "'menu/main-menu' in the skin file 'data/Skin.xml'\n"},
  };
  for (const auto& failure : failures) {
    mBoxes.clear();
    test::RecordingLauncher failed;
    const Failure kind = failure.failure;
    const int failed_code = win_main(
        {"test_gui"}, failed,
        [&](Lark::WidgetManager* widgets, core::Profiles& profiles, GameApp& game) -> std::unique_ptr<gui::AppScreens> {
          if (kind == Failure::start) throw std::runtime_error("no screens");
          if (kind == Failure::skin_value) {
            return std::make_unique<SkinLackingScreens>(widgets, profiles, game, screens_gone);
          }
          return std::make_unique<FailingScreens>(widgets, profiles, game, screens_gone);
        });
    std::filesystem::current_path(original_folder);
    EXPECT_EQ(failed_code, start_refused_status) << failure.title;
    EXPECT_TRUE(failed.opened.empty());
    ASSERT_EQ(mBoxes.size(), 1u) << failure.title;
    EXPECT_EQ(mBoxes[0].title, failure.title);
    EXPECT_EQ(mBoxes[0].text.find(failure.text), 0u) << mBoxes[0].text;
  }
  screens_gone = false;

  test::RecordingLauncher launcher;
  bool gone_at_open = false;
  launcher.on_open = [&] { gone_at_open = screens_gone; };
  const int code = win_main(
      {"test_gui", "-exit_after=0"}, launcher,
      [&](Lark::WidgetManager* widgets, core::Profiles& profiles, GameApp& game) -> std::unique_ptr<gui::AppScreens> {
        return std::make_unique<Screens>(widgets, profiles, game, screens_gone);
      });
  std::filesystem::current_path(original_folder);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(launcher.opened, std::vector<std::string>{"https://example.org"});
  EXPECT_TRUE(gone_at_open);
}

// A run that ends in play on a failure (a device lost that starts in
// neither mode again, an error of a screen step) ends with its box and a
// failure status; what the saves at exit could not keep is told after it,
// as at any other exit.
TEST_F(GameAppTest, ARunThatEndsOnAFailureInPlayTellsWhatItsExitCouldNotSave) {
  // The running device, which starts no more: its images stay its own.
  struct LostRenderer : Lark::AppRenderer {
    explicit LostRenderer(std::unique_ptr<Lark::AppRenderer> running) : running_(std::move(running)) {}
    bool Init(platform::HWND, bool) override { return false; }
    void Cleanup() override { running_->Cleanup(); }
    std::unique_ptr<Lark::AppRenderer> running_;
  };
  enum class Failure { device_lost, screen_step };
  struct FailingScreens : gui::ScreenSystem {
    FailingScreens(Lark::WidgetManager* widgets, core::Profiles& profiles, GameApp& app, test::FullDisk& disk,
                   Failure failure)
        : ScreenSystem(widgets, 0, profiles, &app), app_(app), disk_(disk), failure_(failure) {}
    void on_calculated() override {
      if (failed_) return;
      failed_ = true;
      // The disk fills up, then the run fails.
      lark::Config::user().set_file_steps(&disk_);
      if (failure_ == Failure::screen_step) throw std::runtime_error("Cannot load image data/Gui/Backgrounds/x.jpg");
      app_.mD3DInterface = std::make_unique<LostRenderer>(std::move(app_.mD3DInterface));
      app_.ReapplyScreenMode();
    }
    GameApp& app_;
    test::FullDisk& disk_;
    Failure failure_;
    bool failed_ = false;
  };
  const struct {
    Failure failure;
    const char* title;
  } failures[] = {{Failure::device_lost, "You need 3D Acceleration"}, {Failure::screen_step, "Ostrel"}};
  for (const auto& failure : failures) {
    mBoxes.clear();
    reset_notices_for_test();
    test::FullDisk disk;
    test::RecordingLauncher launcher;
    const int code = win_main(
        {"test_gui"}, launcher,
        [&](Lark::WidgetManager* widgets, core::Profiles& profiles, GameApp& game) -> std::unique_ptr<gui::AppScreens> {
          return std::make_unique<FailingScreens>(widgets, profiles, game, disk, failure.failure);
        });
    lark::Config::user().set_file_steps(nullptr);
    std::filesystem::current_path(original_folder);
    EXPECT_EQ(code, 1) << failure.title;
    ASSERT_EQ(mBoxes.size(), 2u) << failure.title;
    EXPECT_EQ(mBoxes[0].title, failure.title);
    EXPECT_EQ(mBoxes[1].title, "Progress not saved");
    EXPECT_NE(mBoxes[1].text.find("is full"), std::string::npos) << mBoxes[1].text;
  }
}

// The built program, beside its data, without configuration files.
TEST_F(GameAppTest, TheProgramStartsAndStopsCleanly) {
  const std::string program = lark::PathManager::process_path() + "ostrel";
  ASSERT_TRUE(std::filesystem::exists(program));
  const std::string command = "timeout 120 '" + program + "' -exit_after=500 >'" + (mTemp / "out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << std::ifstream(mTemp / "out.txt").rdbuf();
}

}  // namespace
}  // namespace nurax::ob
