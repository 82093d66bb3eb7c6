// The game's screen system over a widget manager of the test's own, with a
// small skin of the player and loading screens, a profile store and the
// per-user folders in the test's folder, and input sent through the widget
// manager as the window would.
#pragma once

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "core/session.h"
#include "framework/widget/widget_manager.h"
#include "gui/screen_system.h"
#include "gui/screens/logo_screen.h"
#include "gui/session_controller.h"
#include "gui/test_user_folders.h"
#include "lark/gui/control.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/skinned_fixture.h"

namespace nurax::ob::gui::test {

inline constexpr int key_enter = 13;
inline constexpr int key_escape = 27;
inline constexpr int key_space = 32;

// Screens of 400 x 300 (modal ones are centred at 200, 150 on the 800 x 600
// screen); the list shows 10-pixel lines with room for 14 characters.
inline const char* const screens_skin =
    "<menu>"
    "<loading dimensions='800,600'>"
    "<progress position='100,500'/><progress-background position='100,500'/>"
    "<continue position='0,0' dimensions='20,20'/></loading>"
    "<new-player dimensions='400,300'>"
    "<edit position='20,20' dimensions='300,24'><text color='0,0,0'/></edit>"
    "<ok position='20,200' dimensions='100,30'/><cancel position='200,200' dimensions='100,30'/></new-player>"
    "<select-player dimensions='400,300'>"
    "<list-box position='10,10' dimensions='170,100'/>"
    "<ok position='10,250' dimensions='60,30'/><new-player position='100,250' dimensions='60,30'/>"
    "<remove-player position='200,250' dimensions='60,30'/></select-player>"
    "<confirm-remove-player type='yes-no' title='Remove' text='Remove %name%?'/>"
    "<dialogs><yes-no dimensions='300,200'><title position='0,10'><font id='dialog/font'/></title>"
    "<text><font id='dialog/font'/></text></yes-no></dialogs>"
    "</menu>";

inline const char* const screens_manifest =
    "<Resources id='Init'>"
    "<Font id='menu/new-player/edit/font' path='!sys:Fake' size='10'/>"
    "<Font id='menu/select-player/list-box/font' path='!sys:Fake' size='10'/>"
    "<Font id='dialog/font' path='!sys:Fake' size='10'/>"
    "<Image id='menu/loading/progress' path='data/bar.png'/>"
    "<Image id='menu/loading/progress-background' path='data/bar.png'/>"
    "</Resources>\n";

class ScreensTest : public lark::test::SkinnedTest {
 protected:
  ScreensTest() : ScreensTest(screens_skin, "<menu/>", screens_manifest) {}
  // A skin, texts and manifest that hold at least the ones above, and more
  // nodes to place before the start-up road makes any screen.
  ScreensTest(const std::string& skin, const std::string& texts, const std::string& manifest,
              const std::vector<std::string>& placed = {}) {
    lark::set_screen_size(800, 600);
    WritePng("data/bar.png", 200, 10, 0xFF00FF00);
    MakeSkin(skin, texts, manifest);
    // Reading the geometry registers the properties the controls bind.
    for (const char* node :
         {"menu/loading", "menu/new-player", "menu/select-player", "menu/new-player/ok", "menu/new-player/cancel",
          "menu/select-player/ok", "menu/select-player/new-player", "menu/select-player/remove-player"}) {
      lark::skin()->position(node);
      lark::skin()->dimensions(node);
    }
    for (const std::string& node : placed) {
      lark::skin()->position(node);
      lark::skin()->dimensions(node);
    }
    std::filesystem::create_directories(mDir / "saves");
    profiles.open(profiles_path());
    // Nobody logged in before.
    lark::Config::user().set<std::string>("profiles/@last_logged", "");
    system = std::make_unique<ScreenSystem>(&widgets, 0, profiles, nullptr);
    // The controller's start-up road runs on the first step; the tests
    // start from an empty stack after it.
    system->calculate();
    system->reset();
    release_logo_screen();
  }
  ~ScreensTest() override {
    system->reset();
    system.reset();
    lark::set_screen_size(0, 0);
  }

  std::string profiles_path() const { return mDir / "saves/profiles.dat"; }
  SessionControllerBase& controller() { return *system->session_controller(); }
  core::Session& session() { return *controller().session(); }
  void AddProfiles(std::initializer_list<const char*> names) {
    for (const char* name : names) profiles.add(boost::make_shared<core::Profile>(name));
  }

  // One frame: the stack's step, then the widgets' update.
  void Step() {
    system->calculate();
    widgets.UpdateFrame();
  }
  void Key(int code) {
    widgets.KeyDown(code);
    widgets.KeyUp(code);
    Step();
  }
  void Type(const std::wstring& text) {
    for (const wchar_t c : text) widgets.KeyChar(c);
    Step();
  }
  void ClickAt(int x, int y, int count = 1) {
    widgets.MouseMove(x, y);
    widgets.MouseDown(x, y, count);
    widgets.MouseUp(x, y, count);
    Step();
  }
  void Click(const lark::Control& control) {
    const math::Point2<int> at = control.absolute_position();
    const math::Dimensions2<int> size = control.dimensions();
    ClickAt(at.x + size.width / 2, at.y + size.height / 2);
  }

  // The session's saves (an autosave among them) in the test's folder.
  nurax::test::TestUserFolders user_folders{mDir / "home"};
  Lark::WidgetManager widgets{&mApp};
  core::Profiles profiles;
  std::unique_ptr<ScreenSystem> system;
};

}  // namespace nurax::ob::gui::test
