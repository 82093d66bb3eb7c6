/*
 * Drives the game's screen system without an application, over a small skin written by the
 * fixture. Requests to show or close screens are followed by calculate(), after which the tests
 * read the stack, whose first entry is the lowest screen. The session controller makes the
 * start-up screens and the confirmation dialogs, so tests that need an empty stack run calculate()
 * once and then reset the system. The remaining tests cover the layout shared by dialogs of one
 * type and which screen gets the keys.
 */
#include "gui/screen_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "config/config.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "framework/widget/widget_manager.h"
#include "gui/screen_bases.h"
#include "gui/screens/confirm_close_game_screen.h"
#include "gui/screens/loading_screen.h"
#include "gui/screens/logo_screen.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/session_controller.h"
#include "lark/gui/events/input_events.h"
#include "lark/gui/skinned_fixture.h"
#include "testkit/scoped_env.h"

namespace nurax::ob::gui {
namespace {

using Strings = std::vector<std::string>;

// The game's screen system without an application, over a skin with one
// dialog layout shared by two dialogs.
class GameScreensTest : public lark::test::SkinnedTest {
 protected:
  // The dialogs differ on purpose: quit has a title position of its own, which the layout's must
  // override, wipe has none, and bare has no type at all.
  void SetUp() override {
    MakeSkin(
        "<menu><dialogs><yesno dimensions='400,300'><title position='77,40'><font id='Title'/></title>"
        "<text><font id='Body'/></text><ok><font id='Body'/></ok><cancel><font id='Body'/></cancel></yesno>"
        "</dialogs>"
        "<quit type='yesno'><title position='5,5'/><text position='20,90'/></quit>"
        "<wipe type='yesno'><text position='30,95'/></wipe>"
        "<confirm-close-game type='yesno'><text position='0,0'/></confirm-close-game>"
        "<bare/></menu>",
        "<menu><quit title='Quit?' text='Really quit?'/><wipe title='Wipe all' text='Sure?'/>"
        "<confirm-close-game title='Close?' text='Close the game?'/></menu>",
        "<Resources id='Init'><Font id='Title' path='!sys:Fake' size='20'/>"
        "<Font id='Body' path='!sys:Fake' size='12'/></Resources>\n");
    // The start-up logo stays up while it has a logo to show.
    WritePng("data/logo/logo.png", 4, 4, 0xFF000000);
  }
  // The system goes first, while the manager and profiles it was built with are still alive. The
  // logo screen is held outside the fixture and has to be released separately, or it would reach
  // the next test.
  void TearDown() override {
    system.reset();
    release_logo_screen();
  }

  // Declared first so that the variable is already set when the profiles and the system are built,
  // which points user data at the test's own folder.
  nurax::test::ScopedEnv data_home{"XDG_DATA_HOME", (mDir.path() / "user").string()};
  core::Profiles profiles;
  Lark::WidgetManager manager{&mApp};
  std::unique_ptr<ScreenSystem> system = std::make_unique<ScreenSystem>(&manager, 0, profiles, nullptr);
};

TEST_F(GameScreensTest, TheControllerStartsOnceAndPutsTheLogoOverTheLoadingScreen) {
  // A returning player: the main menu opens nothing over itself.
  profiles.add(boost::make_shared<core::Profile>("Ann"));
  // The name has to match the profile added above for the player to count as returning.
  lark::Config::user().set<std::string>("profiles/@last_logged", "Ann");
  EXPECT_FALSE(system->is_started());
  ASSERT_NE(system->session_controller(), nullptr);
  EXPECT_NE(system->session(), nullptr);
  system->calculate();
  EXPECT_TRUE(system->is_started());
  const screens::ScreenSystem::Stack stack = system->stack();
  ASSERT_EQ(stack.size(), 2u);
  auto* loading = dynamic_cast<LoadingScreen*>(stack[0].get());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(stack[1].get(), current_logo_screen());
  // The loading screen is on the stack but covered by the logo, so it must be neither started nor
  // shown yet.
  EXPECT_FALSE(loading->is_started());
  EXPECT_FALSE(loading->is_shown());

  // Uncovered, the loading screen starts; when it has finished the main
  // menu stands alone and the logo is let go.
  stack[1]->close();
  system->calculate();
  EXPECT_TRUE(loading->is_started());
  system->close_top();
  // The cast is to a reference, so a controller of another type throws and fails the test.
  dynamic_cast<SingleSessionController&>(*system->session_controller()).show_main_menu();
  system->calculate();
  ASSERT_EQ(system->stack().size(), 1u);
  EXPECT_NE(dynamic_cast<MainMenuScreen*>(system->top().get()), nullptr);
  EXPECT_EQ(current_logo_screen(), nullptr);
}

TEST_F(GameScreensTest, EachGetterCallMakesANewScreenAndKeepsOnlyTheLatest) {
  SessionControllerBase& controller = *system->session_controller();
  std::shared_ptr<ConfirmCloseGameScreen> first = controller.confirm_close_game_screen();
  std::shared_ptr<ConfirmCloseGameScreen> second = controller.confirm_close_game_screen();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  // Weak pointers let the test watch the screens without keeping them alive. Once the two shared
  // ones are dropped, only the controller's slot can hold a screen, and that is the second.
  const std::weak_ptr<ConfirmCloseGameScreen> first_kept = first;
  const std::weak_ptr<ConfirmCloseGameScreen> second_kept = second;
  first.reset();
  second.reset();
  EXPECT_TRUE(first_kept.expired());
  EXPECT_FALSE(second_kept.expired());
  // The stack holds a screen after its slot has let it go.
  system->show_modal(second_kept.lock());
  // This third call replaces the screen in the slot, so only the stack still keeps the second one
  // alive.
  controller.confirm_close_game_screen();
  EXPECT_FALSE(second_kept.expired());
}

TEST_F(GameScreensTest, TheWindowsActivityIsKept) {
  EXPECT_TRUE(system->is_active());
  system->set_inactive(true);
  EXPECT_FALSE(system->is_active());
  system->set_inactive(false);
  EXPECT_TRUE(system->is_active());
  EXPECT_EQ(system->frame_time(), 0);
}

TEST_F(GameScreensTest, DialogsShareTheLayoutOfTheirTypeAndCentreTheirTitle) {
  // Read once, the layout's size becomes the property the root binds.
  lark::skin()->dimensions("menu/dialogs/yesno");
  ModalScreenWithText quit(system.get(), "menu/quit");
  ModalScreenWithText wipe(system.get(), "menu/wipe");
  EXPECT_EQ(quit.skin_path(), "menu/dialogs/yesno");
  EXPECT_EQ(wipe.skin_path(), "menu/dialogs/yesno");
  EXPECT_EQ(quit.dimensions(), (math::Dimensions2<int>{400, 300}));
  EXPECT_EQ(quit.title().font(), wipe.title().font());
  EXPECT_EQ(quit.text().font(), wipe.text().font());

  EXPECT_EQ(quit.title().text(), L"Quit?");
  EXPECT_EQ(wipe.title().text(), L"Wipe all");
  EXPECT_EQ(quit.text().text(), L"Really quit?");
  // Centred on the dialog's width, whatever the
  // dialog's own title position; y from the layout.
  const int quit_width = quit.title().text_dimensions().width;
  // The width depends on the font, so the expected place is worked out from it. A title 100 wide
  // starts at (400 - 100) / 2 = 150 and ends at 250. With 101 the integer division gives 149, and
  // the right edge is still 250.
  const int wipe_width = wipe.title().text_dimensions().width;
  EXPECT_LT(quit_width, wipe_width);
  EXPECT_EQ(quit.title().rect(), (lark::SpotRect{(400 - quit_width) / 2, 40, (400 - quit_width) / 2 + quit_width, 60}));
  EXPECT_EQ(wipe.title().rect(), (lark::SpotRect{(400 - wipe_width) / 2, 40, (400 - wipe_width) / 2 + wipe_width, 60}));
  // The text lies where the dialog's own node puts it, over the screen's size.
  EXPECT_EQ(quit.text().rect(), (lark::SpotRect{20, 90, 20 + 400, 90 + 300}));
  EXPECT_EQ(wipe.text().rect(), (lark::SpotRect{30, 95, 30 + 400, 95 + 300}));

  // Without a type nothing is added after the layouts' folder, and the path ends in the slash.
  EXPECT_EQ(ModalScreenWithText(system.get(), "menu/bare").skin_path(), "menu/dialogs/");
}

// Stands under the dialog and logs both answers, so a key that got through to it would show in the
// log. It keeps a reference, so the log must outlive it.
class LoggingScreen : public BasicScreen {
 public:
  LoggingScreen(ScreenSystem* system, Strings& log) : BasicScreen(system, ""), log_(log) {}
  void on_cancel() override { log_.push_back("menu cancel"); }
  void on_accept() override { log_.push_back("menu accept"); }

 private:
  Strings& log_;
};

// Overrides cancel only. Accept stays with the base class, which is what the Enter key below
// tries.
class LoggingDialog : public ModalScreenWithText {
 public:
  LoggingDialog(ScreenSystem* system, Strings& log) : ModalScreenWithText(system, "menu/quit"), log_(log) {}
  void on_cancel() override { log_.push_back("dialog cancel"); }

 private:
  Strings& log_;
};

TEST_F(GameScreensTest, KeysReachOnlyTheModalDialogOnTop) {
  // The controller's start-up screens are not wanted here.
  system->calculate();
  system->reset();
  Strings log;
  auto dialog = std::make_shared<LoggingDialog>(system.get(), log);
  system->show(std::make_shared<LoggingScreen>(system.get(), log));
  system->show_modal(dialog);
  system->calculate();
  ASSERT_EQ(system->top(), dialog);
  EXPECT_EQ(dialog->screen_system(), system.get());

  // 27 is the key code of Escape. The single entry expected in the log shows both that the dialog
  // got it and that the screen beneath got neither key.
  system->dispatch_event(lark::KeyPressEvent(system->input(), 27, 0));
  // Enter on a screen without its own answer does nothing.
  system->dispatch_event(lark::KeyPressEvent(system->input(), 13, 0));
  EXPECT_EQ(log, Strings{"dialog cancel"});
}

TEST_F(GameScreensTest, TheCloseConfirmationClosesThenCallsItsCallback) {
  system->calculate();
  bool confirmed = false;
  bool closed_first = false;
  const std::shared_ptr<screens::Screen> confirmation = system->make_close_confirmation([&] {
    confirmed = true;
    // Read inside the callback, because the order is the point: the system must already have the
    // closing to deal with when the callback runs.
    closed_first = !system->idle();
  });
  EXPECT_TRUE(system->is_close_confirmation(*confirmation));
  EXPECT_FALSE(system->is_loading_screen(*confirmation));
  system->show_modal(confirmation);
  system->calculate();
  ASSERT_EQ(system->top(), confirmation);
  dynamic_cast<ConfirmCloseGameScreen&>(*confirmation).on_accept();
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(closed_first);
  system->calculate();
  // The confirmation leaves the stack only with this calculate(), not within on_accept.
  EXPECT_NE(system->top(), confirmation);
}

}  // namespace
}  // namespace nurax::ob::gui
