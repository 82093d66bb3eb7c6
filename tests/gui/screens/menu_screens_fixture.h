// The game's screen system over a widget manager of the test's own, with a
// small skin of the options, statistics and best-results screens (and the
// dialogs they open), the session's files in the test's folder, and input
// sent through the widget manager as the window would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "config/config.h"
#include "core/profiles.h"
#include "framework/widget/widget_manager.h"
#include "gui/screen_system.h"
#include "gui/screens/logo_screen.h"
#include "gui/session_controller.h"
#include "lark/gui/control.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/skinned_fixture.h"
#include "testkit/scoped_env.h"

namespace nurax::ob::gui::test {

// Key hands both codes to the widget manager as they are. They are named apart from key_enter and
// key_escape of screens_fixture.h, which sits in the same namespace: equal names would clash in a
// test that includes both headers.
inline constexpr int menu_key_enter = 13;
inline constexpr int menu_key_escape = 27;

// Modal screens are 400 x 300, centred at (200, 150) on the 800 x 600
// screen. The sliders are 200 wide with a 10-pixel thumb.
inline const char* const menu_screens_skin =
    "<menu>"
    "<options dimensions='400,300'>"
    "<ok position='20,250' dimensions='60,30'/><cancel position='100,250' dimensions='60,30'/>"
    "<credits position='180,250' dimensions='60,30'/>"
    "<music position='20,20' dimensions='200,20'/><sound position='20,60' dimensions='200,20'/>"
    "<full-screen position='20,100' dimensions='20,20'/><acceleration position='20,130' dimensions='20,20'/>"
    "<custom-cursors position='20,160' dimensions='20,20'/>"
    "<measuring-sound path='sounds/measure.ogg'/></options>"
    "<credits dimensions='800,600'><ok position='370,550' dimensions='60,30'/></credits>"
    "<mission-complete dimensions='400,300'><ok position='170,260' dimensions='60,30'/>"
    "<game-stage position='5,10' color='1,2,3'><font id='menu/font'/></game-stage>"
    "<titles position='10,40' color='4,5,6'><font id='menu/font'/></titles>"
    "<table position='10,60' color='7,8,9' tooltip_width='80' string_height='15' column1='200' column2='300'>"
    "<font id='menu/font'/></table></mission-complete>"
    "<best-results dimensions='800,600'>"
    "<cancel position='100,550' dimensions='60,30'/><clear position='200,550' dimensions='60,30'/>"
    "<name position='100,100' offset='5,20' color='1,1,1'><font id='menu/font'/></name>"
    "<game-stage position='300,100' offset='0,20'/>"
    "<score position='500,100' offset='0,25' color='2,2,2'><font id='menu/font'/></score>"
    "<default><player1 score='500'/><player2 score='300'/></default></best-results>"
    "<confirm-remove-results type='yes-no'>"
    "<ok position='20,150' dimensions='60,30'/><cancel position='200,150' dimensions='60,30'/></confirm-remove-results>"
    "<dialogs><yes-no dimensions='300,200'><title position='0,10'><font id='menu/font'/></title>"
    "<text><font id='menu/font'/></text></yes-no></dialogs>"
    "</menu>";

// The default best results are split in two: the names Ann and Bob stand here, their scores 500
// and 300 in the skin, under the same player1 and player2 nodes. Change one side together with the
// other.
inline const char* const menu_screens_texts =
    "<menu>"
    "<mission-complete><game-stage>Stage %stage%</game-stage>"
    "<game-stage-complete>Stage %stage% complete</game-stage-complete></mission-complete>"
    "<stats-screen><statistics>Statistics</statistics><type>Type</type><your>You</your><best>Best</best>"
    "<score>Score</score><chains_number>Chains</chains_number><combos_number>Combos</combos_number>"
    "<indirect_number>Indirect</indirect_number><sniper_number>Sniper</sniper_number>"
    "<coins_number>Coins</coins_number><words_number>Words</words_number><chain_max>Chain max</chain_max>"
    "<combo_max>Combo max</combo_max><indirect_max>Indirect max</indirect_max>"
    "<lifes_expend>Lives</lifes_expend><time_expend>Time</time_expend></stats-screen>"
    "<best-results><default><player1>Ann</player1><player2>Bob</player2></default></best-results>"
    "<confirm-remove-results title='Clear' text='Clear the results?'/>"
    "</menu>";

// The sliders' images come from the two files the constructor writes. The thumb file is 10 pixels
// wide, so on a slider of 200 pixels the thumb has 190 pixels to travel; the drag test in
// options_screen_test.cpp counts on that number.
inline const char* const menu_screens_manifest =
    "<Resources id='Init'>"
    "<Font id='menu/font' path='!sys:Fake' size='10'/>"
    "<Font id='menu/mission-complete/tooltip/font' path='!sys:Fake' size='10'/>"
    "<Image id='menu/options/music/thumb' path='data/thumb.png'/>"
    "<Image id='menu/options/music/track' path='data/track.png'/>"
    "<Image id='menu/options/sound/thumb' path='data/thumb.png'/>"
    "<Image id='menu/options/sound/track' path='data/track.png'/>"
    "</Resources>\n";

// Base of the menu screens' tests. A derived fixture's constructor runs after this one, so by then
// the skin is loaded, the system is running and its stack is empty; that is the place to store
// config values a screen will read when it is made.
class MenuScreensTest : public lark::test::SkinnedTest {
 protected:
  // The order matters: screen size and image files first, then the skin that names them, then the
  // geometry, the profile store and last the system, whose first step already makes screens from
  // all of these.
  MenuScreensTest() {
    lark::set_screen_size(800, 600);
    WritePng("data/thumb.png", 10, 20, 0xFF00FF00);
    WritePng("data/track.png", 30, 20, 0xFF0000FF);
    MakeSkin(menu_screens_skin, menu_screens_texts, menu_screens_manifest);
    // Reading the geometry registers the properties the controls bind.
    for (const char* node :
         {"menu/options", "menu/options/ok", "menu/options/cancel", "menu/options/credits", "menu/options/full-screen",
          "menu/options/acceleration", "menu/options/custom-cursors", "menu/credits", "menu/credits/ok",
          "menu/mission-complete", "menu/mission-complete/ok", "menu/best-results", "menu/best-results/cancel",
          "menu/best-results/clear", "menu/dialogs/yes-no", "menu/confirm-remove-results/ok",
          "menu/confirm-remove-results/cancel"}) {
      // The results are dropped, as the calls are made for their side effect alone. When the skin
      // gets another control that binds its geometry, its node belongs in this list too.
      lark::skin()->position(node);
      lark::skin()->dimensions(node);
    }
    std::filesystem::create_directories(mDir / "saves");
    // The store lives under the test's folder, so one test's players do not reach the next. The
    // saves folder is made just before, to give the file a place.
    profiles.open(mDir / "saves/profiles.dat");
    system = std::make_unique<ScreenSystem>(&widgets, 0, profiles, nullptr);
    // The controller's start-up road runs on the first step; the tests
    // start from an empty stack after it.
    system->calculate();
    // Drops whatever screens the first step has put on the stack, so that a test's own screen is
    // the only one there.
    system->reset();
    release_logo_screen();
  }
  // The two calls differ by one sign: the first empties the stack of the living system, the second
  // destroys the system itself. Both happen while the widget manager and the profiles still exist.
  // The screen size is global and is put back to zero for the next test.
  ~MenuScreensTest() override {
    system->reset();
    system.reset();
    lark::set_screen_size(0, 0);
  }

  // Valid only while the system exists; the reference must not be kept past the fixture's
  // destructor.
  SessionControllerBase& controller() { return *system->session_controller(); }

  // One frame: the stack's step, then the widgets' update.
  void Step() {
    // The stack goes first, so a screen it opens or closes in this step is already in place when
    // the widgets update in the same frame.
    system->calculate();
    widgets.UpdateFrame();
  }
  // Press and release both arrive before the single step, so a test sees the effect of a whole
  // keystroke after one frame. No character is sent, so this does not type text.
  void Key(int code) {
    widgets.KeyDown(code);
    widgets.KeyUp(code);
    Step();
  }
  // Takes screen coordinates, not ones relative to a screen. The last argument of the button calls
  // is the click count, here a single click.
  void ClickAt(int x, int y) {
    widgets.MouseMove(x, y);
    widgets.MouseDown(x, y, 1);
    widgets.MouseUp(x, y, 1);
    Step();
  }
  // Aims at the control's middle. The options' OK button at (20, 250), 60 x 30, on a screen
  // centred at (200, 150) starts at (220, 400) and is clicked at (250, 415).
  void Click(const lark::Control& control) {
    const math::Point2<int> at = control.absolute_position();
    const math::Dimensions2<int> size = control.dimensions();
    ClickAt(at.x + size.width / 2, at.y + size.height / 2);
  }

  // The session's results and statistics stay in the test's folder.
  nurax::test::ScopedEnv common_data{"NURAX_COMMON_DATA", (mDir.path() / "common").string()};
  Lark::WidgetManager widgets{&mApp};
  core::Profiles profiles;
  std::unique_ptr<ScreenSystem> system;
};

}  // namespace nurax::ob::gui::test
