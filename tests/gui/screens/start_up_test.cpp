// The game from its first step to the first-run name screen: logo, loading
// of "Common", then a stand-in main menu that asks for the first player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/profile.h"
#include "framework/app/app_test_support.h"
#include "framework/widget/widget_manager.h"
#include "gui/game_app.h"
#include "gui/screen_system.h"
#include "gui/screens/loading_screen.h"
#include "gui/screens/logo_screen.h"
#include "gui/screens/new_player_screen.h"
#include "gui/screens/screens_fixture.h"
#include "gui/session_controller.h"
#include "gui/test_user_folders.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/resource/resource_manager.h"
#include "platform/file_system.h"
#include "testkit/temp_dir.h"

namespace nurax::ob::gui {
namespace {

namespace fs = std::filesystem;

// The main menu's first-run check as the menu will make it: on focus
// without a current player and with no player at all, the name screen that
// cannot be cancelled; its name becomes the current player.
class StandInMenu : public BasicScreen {
 public:
  explicit StandInMenu(ScreenSystem* system) : BasicScreen(system, "menu/main") {}
  void on_focus() override {
    BasicScreen::on_focus();
    ScreenSystem* system = screen_system();
    core::Session* session = system->session_controller()->session();
    if (session->has_profile() || !session->profiles().empty()) return;
    const std::shared_ptr<NewPlayerScreen> name_screen = system->session_controller()->new_player_screen(false);
    name_screen->set_callback([system, session](const std::string& name) {
      system->close_top();
      session->profiles().add(boost::make_shared<core::Profile>(name));
      session->set_profile(session->profiles().find(name));
    });
    system->show_modal(name_screen);
  }
};

class TestGameApp : public GameApp {
 public:
  TestGameApp() {
    set_config_name("StartUpTest" + std::to_string(::getpid()));
    SetCommandLineArgs({"test_gui"});
  }
  // The test's folder stays the current one.
  bool ChangeDirHook(const std::string&) override { return true; }
};

class StartUpTest : public Lark::test::AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    if (IsSkipped()) return;
    user_folders_.emplace(mTemp.path().string());
    WriteData();
  }
  void TearDown() override {
    app.reset();
    release_logo_screen();
    fs::current_path(original_folder_);
    user_folders_.reset();
    AppWindowTest::TearDown();
  }

  void WriteData() {
    const fs::path data = mTemp / "work/data";
    fs::create_directories(data);
    std::string skin = test::screens_skin;
    std::replace(skin.begin(), skin.end(), '\'', '"');
    mTemp.write("work/data/Skin.xml", skin);
    mTemp.write("work/data/en.xml", "<menu/>");
    mTemp.write("work/data/properties_en.xml", "<menu/>");
    std::string manifest =
        "<?xml version='1.0'?>\n<ResourceManifest>"
        "<Resources id='Init'><Font id='menu/new-player/edit/font' path='!sys:DejaVu Sans' size='10'/></Resources>"
        "<Resources id='Common'><Image id='c0' path='data/a.png'/><Image id='c1' path='data/a.png'/></Resources>"
        "</ResourceManifest>\n";
    std::replace(manifest.begin(), manifest.end(), '\'', '"');
    mTemp.write("work/data/resources.xml", manifest);
    const char* source = std::getenv("NURAX_SOURCE_DIR");
    const fs::path picture = fs::path(source != nullptr ? source : ".") / "tests/lark/app/skinned_menu/back.png";
    fs::copy_file(picture, data / "a.png");
    // One logo, so that the logo screen stays up until it is skipped.
    fs::create_directories(data / "logo");
    fs::copy_file(picture, data / "logo/a.png");
  }

  TestGameApp& Start() {
    app = std::make_unique<TestGameApp>();
    // After the constructor, which moved to the program's folder.
    fs::current_path(mTemp / "work");
    app->Init();
    return *app;
  }
  ScreenSystem& Screens() { return dynamic_cast<ScreenSystem&>(*app->screens()); }
  Lark::WidgetManager& Widgets() { return *Screens().widget_manager(); }
  // Steps until the condition holds; false after many steps without.
  bool StepUntil(const std::function<bool()>& condition) {
    for (int step = 0; step < 2000; ++step) {
      if (condition()) return true;
      app->UpdateApp();
    }
    return condition();
  }

  std::unique_ptr<TestGameApp> app;

 private:
  const fs::path original_folder_ = fs::current_path();
  // The per-user folders lie in the test's folder until the test ends.
  std::optional<nurax::test::TestUserFolders> user_folders_;
};

TEST_F(StartUpTest, LogoAndLoadingLeadToTheFirstRunNameScreen) {
  Start();
  ASSERT_FALSE(app->mShutdown);
  app->UpdateApp();
  ASSERT_TRUE(Screens().is_started());
  // The loading screen lies under the logo and waits for it.
  ASSERT_EQ(Screens().stack().size(), 2u);
  auto loading = std::dynamic_pointer_cast<LoadingScreen>(Screens().stack().front());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(Screens().top().get(), current_logo_screen());
  EXPECT_FALSE(loading->is_started());
  // The real main menu comes later: its first-run check stands in.
  loading->set_callback([this] {
    release_logo_screen();
    Screens().show(std::make_shared<StandInMenu>(&Screens()));
  });
  // A key skips the logo.
  Widgets().KeyDown(test::key_escape);
  Widgets().KeyUp(test::key_escape);

  ASSERT_TRUE(StepUntil([&] { return std::dynamic_pointer_cast<NewPlayerScreen>(Screens().top()) != nullptr; }));
  EXPECT_TRUE(loading->finished());
  EXPECT_EQ(app->resource_manager()->loaded_count(), 2);
  EXPECT_EQ(current_logo_screen(), nullptr);
  ASSERT_EQ(Screens().stack().size(), 2u);
  EXPECT_NE(std::dynamic_pointer_cast<StandInMenu>(Screens().stack().front()), nullptr);
  auto name_screen = std::dynamic_pointer_cast<NewPlayerScreen>(Screens().top());
  EXPECT_FALSE(name_screen->cancellable());

  // Escape cannot dismiss it; a name can.
  Widgets().KeyDown(test::key_escape);
  Widgets().KeyUp(test::key_escape);
  app->UpdateApp();
  EXPECT_EQ(Screens().top(), name_screen);
  for (const wchar_t c : std::wstring(L"Eve")) Widgets().KeyChar(c);
  app->UpdateApp();
  EXPECT_TRUE(name_screen->ok_button().enabled());
  Widgets().KeyDown(test::key_enter);
  Widgets().KeyUp(test::key_enter);
  ASSERT_TRUE(StepUntil([&] { return Screens().stack().size() == 1u; }));
  core::Session& session = *Screens().session();
  ASSERT_TRUE(session.has_profile());
  EXPECT_EQ(session.current_profile()->name(), "Eve");
  EXPECT_TRUE(fs::exists(platform::host_path(app->profiles().path()))) << app->profiles().path();
}

}  // namespace
}  // namespace nurax::ob::gui
