// The game screen on the game's screen stack, driven by injected keys,
// clicks and activation changes: which dialog each report opens, how many,
// what closes afterwards, and when the desktop is paused.
#include "gui/screens/game_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/campaign_player.h"
#include "core/profile.h"
#include "core/profiles.h"
#include "core/records.h"
#include "core/session.h"
#include "framework/widget/widget_manager.h"
#include "gui/data_folder.h"
#include "gui/screen_system.h"
#include "gui/screens/best_results_screen.h"
#include "gui/screens/game_break_screen.h"
#include "gui/screens/game_pause_screen.h"
#include "gui/screens/logo_screen.h"
#include "gui/screens/lose_life_screen.h"
#include "gui/screens/menu_screens_fixture.h"
#include "gui/screens/mission_failed_screen.h"
#include "gui/screens/options_screen.h"
#include "gui/screens/screens_fixture.h"
#include "gui/screens/stats_screen.h"
#include "gui/session_controller.h"
#include "gui/view/game_desktop.h"
#include "gui/view/hud.h"
#include "gui/view/medal_skin.h"
#include "gui/view/way_file_bytes.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/skinned_fixture.h"
#include "logic/bonus/bonus_manager.h"
#include "logic/game/game.h"
#include "logic/game/mission.h"

namespace nurax::ob::gui {
namespace {

// Returns the text up to the last occurrence of end, dropping that tag and whatever follows it.
// For example "<menu><a/></menu>\n" with "</menu>" gives "<menu><a/>", ready for more children. If
// end is not found, rfind returns npos and substr hands back the whole text unchanged.
std::string without_end(const char* xml, const std::string& end) {
  std::string text = xml;
  return text.substr(0, text.rfind(end));
}

// The statistics, options and best-results screens of the menu fixture, the
// in-game dialogs (300 x 200, centred at 250, 200) and the game screen with
// what its desktop and heads-up display read.
std::string game_skin() {
  // The menu fixture's skin is reopened and closed again at the end, so both sets of nodes share
  // one root. The dialogs' button positions are relative to the dialog: clicks go through
  // absolute_position() and so follow a dialog that is centred.
  return without_end(test::menu_screens_skin, "</menu>") +
         "<game-break type='yes-no'><continue position='10,150' dimensions='60,30'/>"
         "<options position='100,150' dimensions='60,30'/><exit position='200,150' dimensions='60,30'/></game-break>"
         "<game-pause type='yes-no'/>"
         "<mission-failed type='yes-no'><restart position='20,150' dimensions='60,30'/>"
         "<quit position='200,150' dimensions='60,30'/></mission-failed>"
         "<lose-life type='yes-no'><continue position='120,150' dimensions='60,30'/></lose-life>"
         "<game dimensions='800,600'>"
         "<interface position='0,0' dimensions='800,60'>"
         "<stage position='400,10'><font id='menu/font'/></stage><life-image position='10,10'/>"
         "<lives position='40,10'><font id='menu/font'/></lives><score position='200,10'><font id='menu/font'/></score>"
         "<coin-image position='600,10'/><coins position='630,10'><font id='menu/font'/></coins>"
         "<level-progress position='300,40'/>"
         "<word position='100,50'><font id='menu/font'/><active-color color='255,255,0'/>"
         "<inactive-color color='90,90,90'/></word><menu/></interface>"
         "<sounds><sequence_roll path='sounds/roll.ogg'/></sounds>"
         "<ball_shadow offset='-12,-4'/><platform_shadow offset='-66,-16'/>"
         "<platform_lightnings num_lightnings='1' dtime_min='0.5' dtime_max='1.5'>"
         "<lightning0 time='0.4' offset='35,13'/></platform_lightnings>"
         "<text_colors><debug color='200,200,200'/></text_colors></game>"
         "</menu>";
}

std::string game_texts() {
  // The bonus word has five letters, B-O-N-U-S. The test of lit letters counts on this: it expects
  // five flags, with N as the third.
  return without_end(test::menu_screens_texts, "</menu>") +
         "<game><interface><stage>Stage %stage%</stage></interface></game><bonus_word>BONUS</bonus_word></menu>";
}

// Makes one Image tag per id, all with the same file and number of columns. The caller groups the
// ids by sheet, so a picture with a different cel count belongs in a different call.
std::string images(const std::vector<std::string>& ids, const std::string& file, int cols) {
  std::string out;
  for (const auto& id : ids) out += "<Image id='" + id + "' path='" + file + "' cols='" + std::to_string(cols) + "'/>";
  return out;
}

// The playfield's pictures: 16-cel balls, 8-cel animations, single frames.
std::string playfield_images() {
  // Three lists, one per sheet file, sorted by how many cels the picture needs. An id put in the
  // wrong list would still load but be cut into the wrong number of cels.
  std::vector<std::string> balls;
  std::vector<std::string> singles{"platform", "platform_shadow", "ball_shadow", "lift", "door"};
  std::vector<std::string> animations{"ball_glowing_active",
                                      "ball_glowing_passive",
                                      "ball-wild",
                                      "wild_ball_stars",
                                      "star_tail",
                                      "star_shining",
                                      "ostrel_head",
                                      "ostrel_tail",
                                      "platform_lightning0",
                                      "catch_bonus_star_small",
                                      "catch_bonus_star_big",
                                      "lightning_effect",
                                      "lightning_intensive_effect",
                                      "explosion_center_star",
                                      "explosion_star0",
                                      "explosion_star1",
                                      "intensify_effect",
                                      "roll_in_center_star",
                                      "roll_in_star0",
                                      "roll_in_star1",
                                      "effect_level_complete",
                                      "effect_medal"};
  // Each colour adds an entry to all three lists: "red" gives "ball-red" with 16 cels,
  // "platform_ball_red" as a single frame and "consuming_red" with 8. Note the hyphen in the first
  // and the underscores in the others.
  for (const char* colour : {"red", "green", "blue", "yellow", "black", "grey", "purple", "white"}) {
    balls.push_back(std::string("ball-") + colour);
    singles.push_back(std::string("platform_ball_") + colour);
    animations.push_back(std::string("consuming_") + colour);
  }
  // The column counts fit the files the fixture writes: sheet16.png is 64 pixels wide, so 16
  // columns are 4 pixels each, and sheet8.png is 32 wide, so 8 columns are 4 pixels each too.
  return images(balls, "data/sheet16.png", 16) + images(animations, "data/sheet8.png", 8) +
         images(singles, "data/single.png", 1) +
         "<Font id='Points' path='!sys:Fake' size='12'/><Font id='BonusName' path='!sys:Fake' size='12'/>"
         "<Font id='level_complete_effect_points' path='!sys:Fake' size='12'/>";
}

// Builds on the menu fixture's manifest in the same way as the skin: strip the closing tag, add
// the playfield and interface entries, close again. The thumb.png and track.png named here are
// written by the fixture's constructor.
std::string game_manifest() {
  return without_end(test::menu_screens_manifest, "</Resources>") + playfield_images() +
         "<Font id='DebugFont' path='!sys:Fake' size='12'/>"
         "<Image id='menu/game/interface/life-image' path='data/thumb.png'/>"
         "<Image id='menu/game/interface/coin-image' path='data/thumb.png'/>"
         "<Image id='menu/game/interface/level-progress' path='data/track.png'/>"
         "</Resources>\n";
}

// The session the game plays in; a base of the fixture so that it outlives
// the screen system.
struct GameSession {
  // Declared before the session, which is constructed from it, so it is also destroyed after the
  // session.
  core::Profiles game_profiles;
  // Empty until the fixture's constructor has written the level files and can name their folders.
  std::unique_ptr<core::SingleSession> session;
  // The same Profile object is added to game_profiles and set as the session's current one, so
  // what the game records for the player can be read back through this pointer.
  boost::shared_ptr<core::Profile> ann;
};

// A campaign of one level with two sub-levels ("S0" and "S1") that share a
// background, a way and a contour. The stack starts as [menu, campaign].
class GameScreenTest : protected GameSession, public lark::test::SkinnedTest {
 protected:
  GameScreenTest() {
    lark::set_screen_size(800, 600);
    // The data path is global state, set here and again in the destructor so that a value from one
    // test does not reach the next.
    set_data_path("");
    WritePng("data/thumb.png", 10, 20, 0xFF00FF00);
    WritePng("data/track.png", 30, 20, 0xFF0000FF);
    WritePng("data/sheet16.png", 64, 4, 0xFF00FF00);
    WritePng("data/sheet8.png", 32, 4, 0xFF00FF00);
    WritePng("data/single.png", 8, 8, 0xFFFF0000);
    MakeSkin(game_skin(), game_texts(), game_manifest());
    // The returned values are dropped on purpose; the calls are made so that each node's position
    // and dimensions have been read before a screen is made. A screen added to these tests needs
    // its placed nodes in this list.
    for (const char* node : {"menu/options",
                             "menu/options/ok",
                             "menu/options/cancel",
                             "menu/options/credits",
                             "menu/options/full-screen",
                             "menu/options/acceleration",
                             "menu/options/custom-cursors",
                             "menu/mission-complete",
                             "menu/mission-complete/ok",
                             "menu/best-results",
                             "menu/best-results/cancel",
                             "menu/best-results/clear",
                             "menu/dialogs/yes-no",
                             "menu/game-break/continue",
                             "menu/game-break/options",
                             "menu/game-break/exit",
                             "menu/mission-failed/restart",
                             "menu/mission-failed/quit",
                             "menu/lose-life/continue",
                             "menu/game"}) {
      lark::skin()->position(node);
      lark::skin()->dimensions(node);
    }
    WriteLevels();
    // The game's profiles and the screen system's profiles below are two separate objects with two
    // separate files, so neither writes over the other.
    game_profiles.open(mDir / "user/saves/profiles.dat");
    ann = boost::make_shared<core::Profile>("ann");
    game_profiles.add(ann);
    session = std::make_unique<core::SingleSession>(
        game_profiles, core::SessionFolders{mDir / "levels", mDir / "graphics", mDir / "machine/", mDir / "user/"});
    session->set_profile(ann);

    // The folder is made first, so that it is there when the profiles file inside it is opened.
    std::filesystem::create_directories(mDir / "saves");
    profiles.open(mDir / "saves/profiles.dat");
    system = std::make_unique<ScreenSystem>(&widgets, 0, profiles, nullptr);
    // One pass lets the screen system do its start-up work; the reset then empties the stack and
    // the logo screen is released, so the tests begin with no start-up screens.
    system->calculate();
    system->reset();
    release_logo_screen();
    // Has to come before a test asks the controller for a game screen, since the game plays in
    // this session.
    controller().set_session(session.get());
    // The bottom of the stack first: menu, then campaign above it. The tests' expected stacks
    // begin with these two names in this order.
    system->show(menu);
    system->show(campaign);
  }
  ~GameScreenTest() override {
    // Two different resets: the first empties the screen stack, the second destroys the
    // ScreenSystem itself. Both run in the destructor's body, while the widget manager, the
    // profiles and the session base still exist, because a game screen going away may still
    // autosave into the session.
    system->reset();
    system.reset();
    set_data_path("");
    lark::set_screen_size(0, 0);
  }

  // Writes the smallest campaign the game can play: the level description names two sub-level
  // files, both of these name g.xml, and g.xml names the background, frame, way and contour.
  void WriteLevels() {
    WritePng("data/Gui/Backgrounds/bg.png", 200, 300, 0xFF336699u);
    Write("levels/a/level_description.xml",
          "<d><level id='L'><sub-levels sub-level0-file='s0.xml' sub-level1-file='s1.xml'/></level></d>");
    for (const char* id : {"S0", "S1"}) {
      // The file name takes the digit from the id: id[1] of "S0" is '0', giving s0.xml, which
      // matches sub-level0-file above. Ids of more than one digit would not work here.
      Write(std::string("levels/a/s") + id[1] + ".xml",
            std::string("<s><sub-level id='") + id +
                "' graphics_settings='g.xml'><settings storage='2' num_rokul_for_complete_level='50' num_ways='1'>"
                "<sequence colors='red;green;blue'/><way0_settings><speeds_sequences speed_roll_out='0;300;0'"
                " speed_roll_in='0;250;0'/></way0_settings></settings></sub-level></s>");
    }
    Write("graphics/f.xml", "<f/>");
    Write("graphics/g.xml",
          "<g><sub-level><settings background-image='bg.png' desktop_lx='800' desktop_ly='600'>"
          "<frame file='f.xml'/><way file='ways/w.way'/><contour file='ways/c.way'/>"
          "<platform position_y='500' limit_left='60' limit_right='740'/></settings></sub-level></g>");
    std::filesystem::create_directories(mDir / "ways");
    // A straight horizontal way, from (100, 200) to (300, 200), well inside the 800 x 600 desktop.
    test::write_file(mDir / "ways/w.way", [](io::OStream& out) {
      test::write_ways(out, {test::way_through({{100, 200}, {300, 200}})});
    });
    // The contour is a level line at y = 600, the lower edge of the desktop, across its full
    // width.
    test::write_file(mDir / "ways/c.way", [](io::OStream& out) {
      test::write_contour(out, test::way_through({{0, 600}, {800, 600}}));
    });
  }
  void Write(const std::string& name, std::string text) const {
    // Lets the XML literals in this file use single quotes with no escaping. The replacement is
    // blind, so an apostrophe meant as text would turn into a double quote as well.
    std::replace(text.begin(), text.end(), '\'', '"');
    mDir.write(name, text);
  }

  SessionControllerBase& controller() { return *system->session_controller(); }
  // Reaches the player through ann, not through the session, so it works whichever screen is up
  // and sees the same data as the game.
  core::CampaignPlayer& player() { return *ann->property<core::CampaignPlayer>(); }

  // Shows a new game screen over the campaign and plays its first frame
  // (the start) and one more.
  std::shared_ptr<GameScreen> Play() {
    // The caller gets a shared owner of the screen. A test that wants the screen destroyed must
    // therefore drop its own pointer too, besides emptying the stack and calling
    // release_game_screen().
    auto game = controller().game_screen();
    system->show(game);
    Step();
    Step();
    return game;
  }

  // One turn of the main loop: the screen system works first, then the widgets get their frame.
  // Requests to open or close a dialog may take more than one turn to show, which is why the tests
  // often take two or three.
  void Step() {
    system->calculate();
    widgets.UpdateFrame();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Sends the key down and up without a step in between or after. Two calls in a row thus fall
  // within the same step, which the double-press tests depend on.
  void Press(int code) {
    widgets.KeyDown(code);
    widgets.KeyUp(code);
  }
  void Click(const lark::Control& control) {
    // Aims 2 pixels inside the control's top left corner, in screen coordinates. The control must
    // be larger than that and not be covered by another one.
    const math::Point2<int> at = control.absolute_position() + math::Point2<int>(2, 2);
    // The pointer is moved first so that the press arrives over the control; the release at the
    // same point completes the click. Unlike Press, this takes a step of its own, so callers
    // usually need fewer steps afterwards.
    widgets.MouseMove(at.x, at.y);
    widgets.MouseDown(at.x, at.y, 1);
    widgets.MouseUp(at.x, at.y, 1);
    Step();
  }
  template <class T>
  T* Top() {
    // Gives null when the top screen is of another type, so tests check it with ASSERT_NE where a
    // missing dialog would otherwise crash them. It does not own the screen.
    return dynamic_cast<T*>(system->top().get());
  }
  template <class T>
  long Count() {
    // Looks through the whole stack, not just the top, so a second dialog hidden under another one
    // is counted as well.
    const auto& stack = system->stack();
    return std::count_if(stack.begin(), stack.end(),
                         [](const auto& screen) { return dynamic_cast<T*>(screen.get()) != nullptr; });
  }
  // The stack from the bottom, with the two stand-ins and the game screen
  // by name.
  std::vector<std::string> Stack() {
    std::vector<std::string> names;
    for (const auto& screen : system->stack()) {
      if (screen == menu)
        names.push_back("menu");
      else if (screen == campaign)
        names.push_back("campaign");
      else if (dynamic_cast<GameScreen*>(screen.get()))
        names.push_back("game");
      else if (dynamic_cast<GameBreakScreen*>(screen.get()))
        names.push_back("break");
      else if (dynamic_cast<GamePauseScreen*>(screen.get()))
        names.push_back("pause");
      else if (dynamic_cast<LoseLifeScreen*>(screen.get()))
        names.push_back("lost");
      else if (dynamic_cast<StatsScreen*>(screen.get()))
        names.push_back("stats");
      else if (dynamic_cast<MissionFailedScreen*>(screen.get()))
        names.push_back("failed");
      else if (dynamic_cast<OptionsScreen*>(screen.get()))
        names.push_back("options");
      else if (dynamic_cast<BestResultsScreen*>(screen.get()))
        names.push_back("best");
      else
        names.push_back("other");
    }
    return names;
  }
  static lark::ImageTextPushButton& Button(const GameBreakScreen& dialog, const std::string& path) {
    // The path starts with a slash, as in "/exit", and must name a button of the dialog, since the
    // result is dereferenced unchecked.
    return *dialog.buttons().find(path);
  }

  // An initializer here runs before the constructor's body, so the variable is set by the time the
  // session is made there. It can use mDir because that belongs to a base, already built.
  nurax::test::ScopedEnv common_data{"NURAX_COMMON_DATA", (mDir.path() / "common").string()};
  // Declared before system, which receives its address, so it is destroyed after it.
  Lark::WidgetManager widgets{&mApp};
  core::Profiles profiles;
  std::unique_ptr<ScreenSystem> system;
  // Plain empty screens in place of the real main menu and campaign screens; what matters is that
  // the test can recognize them on the stack and see whether they were closed.
  std::shared_ptr<lark::BasicScreen> menu = std::make_shared<lark::BasicScreen>();
  std::shared_ptr<lark::BasicScreen> campaign = std::make_shared<lark::BasicScreen>();
};

using Names = std::vector<std::string>;

// Switches automatic play on for one test.
class AutoTesting {
 public:
  AutoTesting() { Set(true); }
  ~AutoTesting() { Set(false); }

 private:
  // Writes the value and then calls load_values(), in the same order for on and off. The
  // configuration belongs to the whole application, so without the destructor's call the setting
  // would carry over into the tests run afterwards.
  static void Set(bool on) {
    lark::Config::application().set<bool>("debug/@auto_testing", on);
    static_cast<void>(lark::Config::application().load_values());
  }
};

TEST_F(GameScreenTest, TheFirstFrameStartsTheDesktopAndLaterFramesPlay) {
  auto game = controller().game_screen();
  system->show(game);
  // Takes exactly one step and so does not use Play(), which takes two: the start has to happen on
  // the very first frame.
  Step();
  EXPECT_TRUE(game->started());
  EXPECT_TRUE(game->desktop().started());
  // The desktop counts from 1 while the player counts from 0: the first sub-level is Stage(1, 1)
  // here and Stage(0, 0) for player().
  EXPECT_EQ(game->desktop().stage(), core::Stage(1, 1));
  EXPECT_EQ(game->desktop().dimensions(), (math::Dimensions2<int>{800, 600}));
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game"}));
  EXPECT_FALSE(game->desktop().is_paused());
}

TEST_F(GameScreenTest, LostActivationOpensExactlyOnePauseScreenAndSpaceResumes) {
  auto game = Play();
  system->set_inactive(true);
  // More steps than the dialog needs to open, while the application stays inactive, so a pause
  // screen opened again on each frame would show up in the stack.
  Steps(3);
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game", "pause"}));
  EXPECT_TRUE(game->desktop().is_paused());
  // Coming back and losing activation again under the dialog opens no second one.
  system->set_inactive(false);
  Step();
  system->set_inactive(true);
  Steps(2);
  EXPECT_EQ(Count<GamePauseScreen>(), 1);
  // Becoming active again does not resume the game by itself: the pause screen stays until Space
  // is pressed.
  system->set_inactive(false);
  Step();
  // Space on the game is ignored while paused; on the pause screen it ends the pause.
  Press(test::key_space);
  Steps(3);
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game"}));
  EXPECT_FALSE(game->desktop().is_paused());
  // The count must be back at zero, not just lowered: a pause taken twice for one dialog, or not
  // given back, would fail here.
  EXPECT_EQ(game->desktop().game().pause_count(), 0);
}

TEST_F(GameScreenTest, SpaceInGameOpensThePauseScreen) {
  auto game = Play();
  // The second press finds the desktop paused and the dialog not yet on top.
  Press(test::key_space);
  Press(test::key_space);
  Steps(3);
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game", "pause"}));
  EXPECT_TRUE(game->desktop().is_paused());
}

TEST_F(GameScreenTest, TwoEscapesWithinOneStepOpenOneBreakMenu) {
  auto game = Play();
  // Both presses reach the game before the menu is on the stack, so the second one must not ask
  // for another menu. The one sent further down, after the menu has opened, is taken by the menu
  // and closes it.
  Press(test::key_escape);
  Press(test::key_escape);
  Steps(3);
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game", "break"}));
  EXPECT_TRUE(game->desktop().is_paused());
  // Escape on the menu goes back to the game.
  Press(test::key_escape);
  Steps(3);
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game"}));
  EXPECT_FALSE(game->desktop().is_paused());
}

TEST_F(GameScreenTest, BreakExitStopsTheGameAndClosesTheBreakGameAndCampaignScreens) {
  auto game = Play();
  Press(test::key_escape);
  Steps(2);
  ASSERT_NE(Top<GameBreakScreen>(), nullptr);
  // A single click has to take three screens off the stack: the break menu, the game and the
  // campaign, leaving the main menu.
  Click(Button(*Top<GameBreakScreen>(), "/exit"));
  Step();
  EXPECT_EQ(Stack(), (Names{"menu"}));
  // The local pointer keeps the game screen alive after it has left the stack, so its state can
  // still be read.
  EXPECT_FALSE(game->desktop().started());
  EXPECT_FALSE(game->desktop().game().started());
  // The running sub-level was autosaved before the Game stopped.
  EXPECT_TRUE(session->has_saved_game());
  // The saved stage is counted from 1, like the desktop's, so this is the first sub-level.
  EXPECT_EQ(player().saved_stage(), core::Stage(1, 1));
}

TEST_F(GameScreenTest, AGameScreenDroppedWhileItsSubLevelRunsLeavesAnAutosave) {
  Play();
  // Shows that playing alone has not saved the game, so the save found at the end comes from
  // dropping the screen.
  ASSERT_FALSE(session->has_saved_game());
  // Play()'s result was not kept, so the stack and the controller are the remaining owners. Once
  // both have let go, the screen is gone and the autosave must be there.
  system->reset();
  controller().release_game_screen();
  EXPECT_TRUE(session->has_saved_game());
}

TEST_F(GameScreenTest, AContinuedGameShowsTheLettersItHadLit) {
  // The simulation takes its word from the skin through this window.
  const gui::test::ScopedSkinValues skin_values;
  auto game = Play();
  // N is the third letter of BONUS, so the flag at index 2 is the one expected to be lit.
  game->desktop().game().bonus_manager().activate_letter(L'N');
  // The display is checked after a frame, so that it has had the chance to pick up the letter from
  // the game.
  Step();
  EXPECT_EQ(game->desktop().hud().letters(), (std::vector<bool>{false, false, true, false, false}));
  // The screen has three owners here: the stack, the local pointer and the controller. All three
  // must let go, or the next Play() would not start from the saved game but find the old screen
  // still alive.
  system->reset();
  game.reset();
  controller().release_game_screen();
  ASSERT_TRUE(session->has_saved_game());

  // A new screen continues from the autosave. The letter is not lit again by the test, so the same
  // flags can come only from what was saved.
  game = Play();
  EXPECT_EQ(game->desktop().hud().letters(), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(GameScreenTest, BreakContinueAndOptionsResumeTheGame) {
  auto game = Play();
  Press(test::key_escape);
  Steps(2);
  Click(Button(*Top<GameBreakScreen>(), "/continue"));
  Step();
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game"}));
  EXPECT_EQ(game->desktop().game().pause_count(), 0);

  // The second half starts from a running game again, which also shows that the break menu can be
  // opened anew after it was closed by its button.
  Press(test::key_escape);
  Steps(2);
  Click(Button(*Top<GameBreakScreen>(), "/options"));
  Step();
  // The options take the break menu's place and do not lie on top of it, so closing them leads
  // straight back to the game. The game has to stay paused through the exchange.
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game", "options"}));
  EXPECT_TRUE(game->desktop().is_paused());
  Click(Top<OptionsScreen>()->cancel_button());
  Step();
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game"}));
  EXPECT_EQ(game->desktop().game().pause_count(), 0);
}

TEST_F(GameScreenTest, ACoveredGameIsPausedAndResumesOnTopAgain) {
  auto game = Play();
  auto cover = std::make_shared<lark::BasicScreen>();
  // The cover is no dialog of the game's own; the game has to notice by itself that it is no
  // longer the top screen.
  system->show_modal(cover);
  Steps(2);
  EXPECT_TRUE(game->desktop().is_paused());
  const float time = game->desktop().game_time();
  Steps(2);
  // Comparing the floats exactly is right here: a paused game must not advance its time at all, so
  // the value is unchanged and not merely close.
  EXPECT_EQ(game->desktop().game_time(), time);
  system->close_top();
  Steps(2);
  EXPECT_FALSE(game->desktop().is_paused());
}

TEST_F(GameScreenTest, AutoTestingKeepsPlayingOnLostActivationAndWhileCoveredButTheDialogsStillPause) {
  // Switched on before the game screen is made, and as the first local it is destroyed last, so
  // the setting holds for as long as the test uses the game.
  AutoTesting auto_testing;
  auto game = Play();
  system->set_inactive(true);
  Steps(3);
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game"}));
  EXPECT_FALSE(game->desktop().is_paused());

  // The same cover as in the test before, with the opposite result: automatic play goes on
  // underneath it.
  auto cover = std::make_shared<lark::BasicScreen>();
  system->show_modal(cover);
  Steps(2);
  EXPECT_FALSE(game->desktop().is_paused());
  system->close_top();
  Step();

  // Escape is a request by the player, not a side effect of losing the focus, and it still opens
  // the menu and pauses the game under automatic play.
  Press(test::key_escape);
  Steps(2);
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game", "break"}));
  EXPECT_TRUE(game->desktop().is_paused());
}

TEST_F(GameScreenTest, ACompletedSubLevelShowsItsStatisticsAndClosingThemReturnsToTheCampaign) {
  auto game = Play();
  // The score goes in while the sub-level runs, with a step before completion. All the records
  // checked below must come to this one number, 120.
  game->desktop().game().add_score(120);
  Step();
  game->desktop().game().mission()->complete();
  Steps(2);
  ASSERT_EQ(Stack(), (Names{"menu", "campaign", "game", "stats"}));
  EXPECT_TRUE(game->desktop().is_paused());
  // The player has already moved on to the second sub-level while the statistics of the first are
  // still showing, so the stage has advanced before the dialog is closed.
  EXPECT_EQ(player().stage(), core::Stage(0, 1));
  // The stage's records are named and merged everywhere.
  EXPECT_EQ(player().stage_records().score().value, 120u);
  EXPECT_EQ(session->sub_level_records("S0").score().value, 120u);
  EXPECT_EQ(player().sub_level_records("S0").score().value, 120u);
  EXPECT_EQ(session->records().score().value, 120u);
  EXPECT_EQ(player().best_records().score().value, 120u);
  // The line shows the sub-level just finished, counted from 1, and not the next one that the
  // player's stage already points to. The text is searched, so the words around "1-1" do not
  // matter.
  EXPECT_EQ(Top<StatsScreen>()->stage_line().text().find(L"1-1") != std::wstring::npos, true);

  // One click closes both the statistics and the game under them, which uncovers the campaign.
  Click(Top<StatsScreen>()->ok_button());
  Step();
  EXPECT_EQ(Stack(), (Names{"menu", "campaign"}));
  EXPECT_FALSE(game->desktop().started());
}

TEST_F(GameScreenTest, AfterTheCampaignsLastSubLevelTheBestResultsReplaceTheCampaign) {
  // Stage(0, 1) is the second of the two sub-levels and so the last of the campaign. It must be
  // set before Play(), which starts the sub-level the player stands at.
  player().set_stage(core::Stage(0, 1));
  auto game = Play();
  game->desktop().game().mission()->complete();
  Steps(2);
  ASSERT_NE(Top<StatsScreen>(), nullptr);
  Click(Top<StatsScreen>()->ok_button());
  Step();
  // Unlike after the first sub-level, the campaign screen is gone as well: the best results lie
  // directly on the main menu.
  EXPECT_EQ(Stack(), (Names{"menu", "best"}));
}

TEST_F(GameScreenTest, AFailedMissionRestartsTheStageOrQuits) {
  // Both ways out of the dialog are run through the same steps, each with the stack it should
  // leave behind. The names are button paths as the dialog's find() takes them.
  const struct {
    const char* button;
    Names after;
  } cases[] = {
      {"/restart", {"menu", "campaign", "game"}},
      {"/quit", {"menu"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    system->reset();
    // The game screen of the case before autosaves its running restart as it goes.
    controller().release_game_screen();
    // Comes after the release above, which may write a new autosave. If the saved game were left,
    // Play() would continue it and not start the stage afresh.
    session->delete_saved_game();
    system->show(menu);
    system->show(campaign);
    player().set_stage(core::Stage(0, 0));
    // Begins the run anew, since the restart case leaves without_continues() false and the quit
    // case expects it to be true.
    player().run().begin();
    auto game = Play();
    game->desktop().game().mission()->fail();
    Steps(2);
    ASSERT_NE(Top<MissionFailedScreen>(), nullptr);
    Click(*Top<MissionFailedScreen>()->buttons().find(c.button));
    Steps(2);
    EXPECT_EQ(Stack(), c.after);
    if (std::string(c.button) == "/restart") {
      // Restarting after a failure counts as a continue, so the run loses its mark; quitting
      // leaves the mark as it was.
      EXPECT_FALSE(player().run().without_continues());
      EXPECT_TRUE(game->desktop().started());
      // Checked ahead of the state because mission() may be empty, and the next line dereferences
      // it.
      EXPECT_TRUE(game->desktop().game().mission());
      EXPECT_EQ(game->desktop().game().mission()->state(), logic::Mission::Running);
      EXPECT_FALSE(game->desktop().is_paused());
    } else {
      EXPECT_TRUE(player().run().without_continues());
      EXPECT_FALSE(game->desktop().started());
    }
  }
}

// The program ended while the life-lost dialog was up; continued, the
// restored game shows its pause screen over the life-lost dialog made again,
// both centred in the same place, so one dialog shows at a time.
TEST_F(GameScreenTest, AGameSavedUnderTheLifeLostDialogComesBackWithOneCentredDialogAtATime) {
  auto game = Play();
  // A reference into the game screen's own desktop: it must not be used once the screen has been
  // dropped further down.
  logic::Game& lost = game->desktop().game();
  // The statistics are read, changed and written back whole, so that the other values stay as they
  // were. With three lives the loss of one leaves some, and the game can go on after the dialog.
  logic::GameStats stats = lost.game_stats();
  stats.lives = 3;
  lost.set_game_stats(stats);
  lost.lose_life();
  // Drives the simulation directly instead of waiting for frames. The loop ends as soon as the
  // loss is reported and gives up after 400 updates of 0.05, which is 20 seconds of game time, so
  // a loss that is never reported fails the check below and does not hang the test.
  for (int i = 0; i < 400 && !lost.life_reported(); ++i) lost.update(0.05f);
  ASSERT_TRUE(lost.life_reported());
  Steps(2);
  ASSERT_EQ(Stack(), (Names{"menu", "campaign", "game", "lost"}));
  // The program ends: the game screen goes with the dialog up.
  system->reset();
  game.reset();
  controller().release_game_screen();
  ASSERT_TRUE(session->has_saved_game());

  system->show(menu);
  system->show(campaign);
  game = Play();
  // The life-lost dialog has to be opened again from the restored game, and the pause screen goes
  // above it, so the player first ends the pause and then meets the dialog.
  ASSERT_EQ(Stack(), (Names{"menu", "campaign", "game", "lost", "pause"}));
  // The dialogs are 300 x 200 on the 800 x 600 screen.
  const math::Point2<int> centred{250, 200};
  // Takes an index counted from the bottom of the stack: 0 menu, 1 campaign, 2 game, 3 life-lost
  // dialog, 4 pause screen. A wrong index or a screen that is no BasicScreen throws and so fails
  // the test.
  const auto position = [&](std::size_t index) {
    return dynamic_cast<lark::BasicScreen&>(*system->stack().at(index)).control().position();
  };
  EXPECT_EQ(position(3), centred) << "the life-lost dialog under the pause screen";
  EXPECT_EQ(position(4), centred) << "the pause screen";

  // Space reaches the top screen and closes the pause alone. The life-lost dialog under it stays
  // where it was and keeps the game paused, as the checks below require.
  Press(test::key_space);
  Steps(2);
  ASSERT_EQ(Stack(), (Names{"menu", "campaign", "game", "lost"}));
  EXPECT_EQ(position(3), centred);
  EXPECT_TRUE(game->desktop().is_paused());
  Click(*Top<LoseLifeScreen>()->buttons().find("/continue"));
  Steps(2);
  EXPECT_EQ(Stack(), (Names{"menu", "campaign", "game"}));
  // Continuing must clear the report as well as close the dialog; the two steps after the click
  // would otherwise give it the chance to open again.
  EXPECT_FALSE(game->desktop().game().life_reported());
  EXPECT_FALSE(game->desktop().is_paused());
}

}  // namespace
}  // namespace nurax::ob::gui
