// The main menu on the game's screen system, driven by clicks and keys: the
// player it makes sure of on focus, its greeting, the road of "play", the
// quit confirmation and the publisher's link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/campaign_player.h"
#include "core/stage.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_functions.h"
#include "foundation/stream/stream.h"
#include "gui/recording_launcher.h"
#include "gui/screens/campaign_screen.h"
#include "gui/screens/confirm_close_game_screen.h"
#include "gui/screens/continue_saved_game_screen.h"
#include "gui/screens/game_menus_fixture.h"
#include "gui/screens/help_screen.h"
#include "gui/screens/main_menu_screen.h"
#include "gui/screens/new_player_screen.h"
#include "gui/screens/select_game_mode_screen.h"
#include "gui/screens/select_player_screen.h"
#include "gui/view/autosave.h"
#include "lark/gui/image_check_button.h"
#include "lark/gui/image_push_button.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/static_string.h"

namespace nurax::ob::gui {
namespace {

// Tests that walk through the menu's dialogs by clicking and typing, then check which screen is on
// top and what the session, player or menu holds. OpenMenu() shows the menu and steps once, so a
// test sees the state after the menu got its focus, possibly with a dialog already above it.
// Button() finds a control in the dialog on top, and the test passes it to Click(). State a test
// needs, such as the logged-in player, is mostly set before OpenMenu(), because the focus acts on
// it.
class MainMenuTest : public test::GameMenusTest {
 protected:
  // The menu shown and focused.
  MainMenuScreen& OpenMenu() {
    menu = controller().main_menu_screen();
    system->show(menu);
    Step();
    return *menu;
  }
  // The dialog's button of the skin path.
  template <class Dialog>
  const lark::Control& Button(const char* path) {
    // The dialog must already be on top and own a button of this path. The reference belongs to
    // the dialog, so it is used at once in a Click() and looked up anew for the next one.
    const auto* dialog = Top<Dialog>();
    EXPECT_NE(dialog, nullptr);
    const lark::Control* found = dialog->buttons().find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }

  // Kept here so that tests can compare the top screen with it and read the greeting while dialogs
  // come and go.
  std::shared_ptr<MainMenuScreen> menu;
};

// With no profiles at all the name dialog is mandatory: Escape leaves it open, and only a typed
// name followed by Enter leads back to the menu. That name becomes both a stored profile and the
// session's current one.
TEST_F(MainMenuTest, TheFirstStartAsksForANameAndGreetsThatPlayer) {
  OpenMenu();
  const auto* name_screen = Top<NewPlayerScreen>();
  ASSERT_NE(name_screen, nullptr);
  EXPECT_FALSE(name_screen->cancellable());
  Key(test::key_escape);
  ASSERT_NE(Top<NewPlayerScreen>(), nullptr);

  Type(L"Ann");
  Key(test::key_enter);
  Step();
  ASSERT_EQ(Top<MainMenuScreen>(), menu.get());
  ASSERT_TRUE(session().has_profile());
  EXPECT_EQ(session().current_profile()->name(), "Ann");
  EXPECT_TRUE(profiles.contains("Ann"));
  // 14 characters of 10 pixels, plus the string's margin of 20, centred.
  EXPECT_EQ(menu->welcome().text(), L"Hello, Ann!");
  // The left edge follows from the text's own width on an 800 pixel wide screen: a 200 pixel
  // greeting would start at 300.
  EXPECT_EQ(menu->welcome().rect().left, (800 - menu->welcome().dimensions().width) / 2);
  EXPECT_EQ(menu->welcome().rect().top, 114);
  EXPECT_EQ(menu->publisher_label().text(), L"Tavrisk");
}

TEST_F(MainMenuTest, FocusWithoutAPlayerTakesTheLastLoggedOneOrAsks) {
  struct Case {
    const char* last_logged;
    bool asks;
  };
  // The last logged name must match a profile exactly. "Bob" is logged in silently, while "bob"
  // differs in case and, like the empty name, leads to the player selection with nobody logged in.
  for (const Case c : {Case{"Bob", false}, Case{"bob", true}, Case{"", true}}) {
    SCOPED_TRACE(c.last_logged);
    // Each case starts without screens and without a current player, otherwise the player of the
    // case before would satisfy the menu. The profiles stay, so they are added in the first round
    // only.
    system->reset();
    session().clear_profile();
    if (profiles.empty()) AddProfiles({"Ann", "Bob"});
    lark::Config::user().set<std::string>("profiles/@last_logged", c.last_logged);
    OpenMenu();
    if (c.asks) {
      EXPECT_NE(Top<SelectPlayerScreen>(), nullptr);
      EXPECT_FALSE(session().has_profile());
    } else {
      EXPECT_EQ(Top<MainMenuScreen>(), menu.get());
      ASSERT_TRUE(session().has_profile());
      EXPECT_EQ(session().current_profile()->name(), "Bob");
      EXPECT_EQ(menu->welcome().text(), L"Hello, Bob!");
    }
  }
}

TEST_F(MainMenuTest, AFocusWithAPlayerOpensNothingAndGreetsTheCurrentOne) {
  LogIn("Ann");
  OpenMenu();
  EXPECT_EQ(Top<MainMenuScreen>(), menu.get());
  LogIn("Bob");
  // The greeting is refreshed on focus, so the player is changed behind the menu's back and a
  // dialog is opened and closed to make the focus return.
  Click(menu->logoff_button());
  ASSERT_NE(Top<SelectPlayerScreen>(), nullptr);
  system->close_top();
  Step();
  EXPECT_EQ(menu->welcome().text(), L"Hello, Bob!");
}

TEST_F(MainMenuTest, PlayOpensTheMapOrOffersToContinue) {
  core::CampaignPlayer& player = LogIn("Ann");
  OpenMenu();
  Click(menu->play_button());
  EXPECT_NE(Top<CampaignScreen>(), nullptr);
  // The map lies above the menu, which stays on the stack.
  EXPECT_EQ(system->stack().size(), 2u);

  system->reset();
  // Stages count from zero and are shown from one, so {2, 1} reads "Stage 3-2". Having got beyond
  // the first stage is enough for the offer, even without an autosave.
  player.set_stage({2, 1});
  logic::GameStats carried;
  carried.score = 1234;
  player.set_carry_stats(true);
  player.store_stats(carried);
  OpenMenu();
  Click(menu->play_button());
  const auto* offer = Top<ContinueSavedGameScreen>();
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->stage().text(), L"Stage 3-2");
  EXPECT_EQ(offer->score().text(), L"Score 1234");
  // Cancelling changes nothing, so the next click on play brings the same offer again.
  Click(Button<ContinueSavedGameScreen>("/cancel"));
  EXPECT_EQ(Top<MainMenuScreen>(), menu.get());

  Click(menu->play_button());
  Click(Button<ContinueSavedGameScreen>("/load-saved-game"));
  EXPECT_NE(Top<CampaignScreen>(), nullptr);
  // No autosave: the stage reached stays.
  EXPECT_EQ(player.stage(), core::Stage(2, 1));
}

TEST_F(MainMenuTest, AFinishedCampaignAsksForTheModeFirst) {
  core::CampaignPlayer& player = LogIn("Ann");
  // This flag puts the mode selection before everything else play does. The stage reached then
  // matters only on the campaign branch, which goes on to the offer.
  player.set_single_mode_open(true);
  player.set_stage({2, 1});
  OpenMenu();

  Click(menu->play_button());
  ASSERT_NE(Top<SelectGameModeScreen>(), nullptr);
  Click(Button<SelectGameModeScreen>("/back"));
  EXPECT_EQ(Top<MainMenuScreen>(), menu.get());
  EXPECT_EQ(player.mode(), core::campaign_mode);

  Click(menu->play_button());
  Click(Button<SelectGameModeScreen>("/campaign"));
  EXPECT_NE(Top<ContinueSavedGameScreen>(), nullptr);
  Key(test::key_escape);
  ASSERT_EQ(Top<MainMenuScreen>(), menu.get());

  // A single game without an autosave does not look at the stage.
  Click(menu->play_button());
  Click(Button<SelectGameModeScreen>("/single"));
  EXPECT_NE(Top<CampaignScreen>(), nullptr);
  EXPECT_EQ(player.mode(), core::single_mode);
}

// This version would read a newer version's autosave wrongly: it is neither
// offered nor touched.
TEST_F(MainMenuTest, AnAutosaveOfANewerVersionIsNotOffered) {
  LogIn("Ann");
  const std::string path = session().saved_game_path();
  std::string error;
  ASSERT_TRUE(save_stream_file(
      path,
      [](io::OStream& out) {
        // The version byte comes first in the file. The braces reject narrowing, so a version
        // whose successor no longer fits into a byte would not compile.
        io::write_byte(out, std::uint8_t{autosave_version + 1});
        core::write_stage(out, core::Stage());
      },
      error))
      << error;
  OpenMenu();
  Click(menu->play_button());
  EXPECT_EQ(Top<ContinueSavedGameScreen>(), nullptr);
  EXPECT_NE(Top<CampaignScreen>(), nullptr);
  EXPECT_TRUE(file_exists(path));
}

TEST_F(MainMenuTest, ExitEndsOnlyWhenConfirmed) {
  LogIn("Ann");
  OpenMenu();
  Click(menu->exit_button());
  ASSERT_NE(Top<ConfirmCloseGameScreen>(), nullptr);
  Click(Button<ConfirmCloseGameScreen>("/cancel"));
  EXPECT_EQ(Top<MainMenuScreen>(), menu.get());

  Click(menu->exit_button());
  Click(Button<ConfirmCloseGameScreen>("/ok"));
  // The screens are gone only after one more step following the confirmation.
  Step();
  EXPECT_TRUE(system->empty());
  EXPECT_TRUE(system->idle());
}

TEST_F(MainMenuTest, ThePublishersLinkOpensOnlyWebAddresses) {
  LogIn("Ann");
  OpenMenu();
  nurax::test::RecordingLauncher launcher;
  menu->set_url_launcher(&launcher);
  Click(menu->publisher_button());
  EXPECT_TRUE(launcher.opened.empty());

  mDir.write("website.url", "[InternetShortcut]\nURL=file:///etc/passwd\n");
  Click(menu->publisher_button());
  EXPECT_TRUE(launcher.opened.empty());

  // The line ends in CR LF here, and the expected address has no trailing CR. Comparing the whole
  // list also proves that the two earlier clicks added nothing.
  mDir.write("website.url", "[InternetShortcut]\r\nURL=https://example.com/games\r\n");
  Click(menu->publisher_button());
  EXPECT_EQ(launcher.opened, std::vector<std::string>{"https://example.com/games"});
}

TEST_F(MainMenuTest, HelpOkStoresTheBoxEscapeDoesNot) {
  core::CampaignPlayer& player = LogIn("Ann");
  player.set_show_help(true);
  OpenMenu();

  Click(menu->help_button());
  auto* help = Top<HelpScreen>();
  ASSERT_NE(help, nullptr);
  // The box is the inverse of the player's flag: show_help true means unticked.
  EXPECT_FALSE(help->show_again_box().checked());
  Click(help->show_again_box());
  EXPECT_TRUE(help->show_again_box().checked());
  Key(test::key_escape);
  EXPECT_EQ(Top<MainMenuScreen>(), menu.get());
  EXPECT_TRUE(player.show_help());

  Click(menu->help_button());
  help = Top<HelpScreen>();
  ASSERT_NE(help, nullptr);
  // A single click gives a ticked box only because reopening set it from the player again. Had the
  // tick dropped by Escape survived, this click would clear it and show_help would stay true.
  Click(help->show_again_box());
  Click(help->ok_button());
  EXPECT_EQ(Top<MainMenuScreen>(), menu.get());
  EXPECT_FALSE(player.show_help());

  // Unticked again, Enter asks for the help again.
  Click(menu->help_button());
  help = Top<HelpScreen>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->show_again_box().checked());
  Click(help->show_again_box());
  Key(test::key_enter);
  EXPECT_TRUE(player.show_help());
}

}  // namespace
}  // namespace nurax::ob::gui
