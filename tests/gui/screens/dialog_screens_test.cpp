// The game's small dialogs on the adapter's screen stack, driven by keys and
// clicks through the widget manager: who closes each, which result each
// button reports, the pause's any key and the extra lines of text.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/stage.h"
#include "foundation/text.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/memory_image.h"
#include "framework/widget/widget_manager.h"
#include "gui/screens/confirm_close_game_screen.h"
#include "gui/screens/confirm_remove_player_screen.h"
#include "gui/screens/confirm_remove_results_screen.h"
#include "gui/screens/continue_saved_game_screen.h"
#include "gui/screens/credits_screen.h"
#include "gui/screens/game_break_screen.h"
#include "gui/screens/game_pause_screen.h"
#include "gui/screens/lose_life_screen.h"
#include "gui/screens/mission_failed_screen.h"
#include "gui/screens/select_game_mode_screen.h"
#include "lark/app/screen_system.h"
#include "lark/gui/basic_screen.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/skin_settings.h"
#include "lark/gui/skinned_fixture.h"

namespace nurax::ob::gui {
namespace {

using Strings = std::vector<std::string>;

// Codes as the widget manager receives them. key_a stands for an ordinary key that the pause must
// ignore.
constexpr int key_enter = 13;
constexpr int key_escape = 27;
constexpr int key_space = 32;
constexpr int key_a = 65;

// Two dialog layouts: "yes-no" 300 x 200 (centred at 250, 200 on the 800 x
// 600 screen) and "choice" 400 x 300. Every button is 60 x 30.
const char* const dialogs_skin =
    "<menu>"
    "<dialogs>"
    "<yes-no dimensions='300,200'><title position='0,10'><font id='dialog/font'/></title>"
    "<text><font id='dialog/font'/></text></yes-no>"
    "<choice dimensions='400,300'><title position='0,20'><font id='dialog/font'/></title>"
    "<text><font id='dialog/font'/></text></choice>"
    "</dialogs>"
    "<confirm-close-game type='yes-no'>"
    "<ok position='20,150' dimensions='60,30'/><cancel position='200,150' dimensions='60,30'/></confirm-close-game>"
    "<confirm-remove-results type='yes-no'>"
    "<ok position='20,150' dimensions='60,30'/><cancel position='200,150' dimensions='60,30'/></confirm-remove-results>"
    "<confirm-remove-player type='yes-no'><name position='90,80' color='1,2,3'><font id='dialog/font'/></name>"
    "<ok position='20,150' dimensions='60,30'/><cancel position='200,150' dimensions='60,30'/></confirm-remove-player>"
    "<continue-saved-game type='choice'>"
    "<score position='5,100' color='4,5,6'><font id='dialog/font'/></score>"
    "<game-stage position='5,120' color='7,8,9'><font id='dialog/font'/></game-stage>"
    "<load-saved-game position='10,250' dimensions='60,30'/><start-new-game position='100,250' dimensions='60,30'/>"
    "<cancel position='200,250' dimensions='60,30'/></continue-saved-game>"
    "<game-break type='choice'><continue position='10,250' dimensions='60,30'/>"
    "<options position='100,250' dimensions='60,30'/><exit position='200,250' dimensions='60,30'/></game-break>"
    "<game-pause type='yes-no'/>"
    "<lose-life type='yes-no'><continue position='120,150' dimensions='60,30'/></lose-life>"
    "<mission-failed type='yes-no'><restart position='20,150' dimensions='60,30'/>"
    "<quit position='200,150' dimensions='60,30'/></mission-failed>"
    "<select-gamemode type='choice'><campaign position='10,250' dimensions='60,30'/>"
    "<single position='100,250' dimensions='60,30'/><back position='200,250' dimensions='60,30'/></select-gamemode>"
    "<credits dimensions='800,600'><ok position='370,550' dimensions='60,30'/></credits>"
    "<main><welcome><font id='dialog/font'/></welcome><publisher_text position='10,500' color='9,9,9'/></main>"
    "</menu>";

// The buttons, layouts and credits nodes whose geometry the fixture has to read before a dialog is
// made. A button added to the skin needs its path here as well, or it has no place or size to
// click on. Titles and texts are not listed.
const char* const placed_nodes[] = {
    "menu/dialogs/yes-no",
    "menu/dialogs/choice",
    "menu/confirm-close-game/ok",
    "menu/confirm-close-game/cancel",
    "menu/confirm-remove-results/ok",
    "menu/confirm-remove-results/cancel",
    "menu/confirm-remove-player/ok",
    "menu/confirm-remove-player/cancel",
    "menu/continue-saved-game/load-saved-game",
    "menu/continue-saved-game/start-new-game",
    "menu/continue-saved-game/cancel",
    "menu/game-break/continue",
    "menu/game-break/options",
    "menu/game-break/exit",
    "menu/lose-life/continue",
    "menu/mission-failed/restart",
    "menu/mission-failed/quit",
    "menu/select-gamemode/campaign",
    "menu/select-gamemode/single",
    "menu/select-gamemode/back",
    "menu/credits",
    "menu/credits/ok",
    "menu/main/publisher_text",
};

// Dialogs without an entry here are tested for their buttons and keys, not for their title or
// text. The publisher's line sits under the main menu's node, where the credits screen looks for
// it.
const char* const dialogs_texts =
    "<menu>"
    "<confirm-close-game title='Quit' text='Leave the game?'/>"
    "<confirm-remove-player title='Remove' text='Sure?'/>"
    "<continue-saved-game title='Welcome back' text='Go "
    "on?'><stage>Stage</stage><score>Score</score></continue-saved-game>"
    "<main publisher_text='Tavrisk'/>"
    "</menu>";

// One fake font serves all the lines, so the recorded draws keep the order in which a dialog wrote
// them.
const char* const dialogs_manifest =
    "<Resources id='Init'><Font id='dialog/font' path='!sys:Fake' size='10'/></Resources>\n";

// The screen under the dialogs, logging the hooks that reach it.
class LogScreen : public lark::BasicScreen {
 public:
  // Covers the whole 800 x 600 screen. The log is held by reference and has to outlive the screen.
  explicit LogScreen(Strings& log) : log_(log) { control().set_dimensions({800, 600}); }
  void on_cancel() override { log_.push_back("menu cancel"); }
  void on_accept() override { log_.push_back("menu accept"); }

 private:
  Strings& log_;
};

// Puts a menu at the bottom of a real screen stack and opens each dialog over it, so a test can
// tell a closed dialog from an open one by the top screen, and stray keys by the log.
class DialogScreensTest : public lark::test::SkinnedTest {
 protected:
  DialogScreensTest() {
    // The screen size comes before everything that is laid out, because the dialogs are centred on
    // it: 300 x 200 lands at (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200.
    lark::set_screen_size(800, 600);
    MakeSkin(dialogs_skin, dialogs_texts, dialogs_manifest);
    // Controls take their place and size from the properties, which reading
    // the skin's geometry registers.
    for (const char* node : placed_nodes) {
      lark::skin()->position(node);
      lark::skin()->dimensions(node);
    }
    // Showing is queued, and the step puts the menu in place before a test adds its dialog.
    system.show(menu);
    Step();
  }
  ~DialogScreensTest() override {
    // Screens leave the stack while the widget manager and the log still exist. The screen size is
    // global, so it is put back for the tests that follow.
    system.reset();
    lark::set_screen_size(0, 0);
  }

  // One frame: the stack's step, then the widgets' update.
  void Step() {
    system.calculate();
    widgets.UpdateFrame();
  }
  void Open(const std::shared_ptr<screens::Screen>& dialog) {
    // The dialog is not on the stack until the step has applied the command.
    system.show_modal(dialog);
    Step();
  }
  void Key(int code) {
    widgets.KeyDown(code);
    widgets.KeyUp(code);
    Step();
  }
  // The sign of count picks the mouse button: 1 is a left click and -1 a right one.
  void ClickAt(int x, int y, int count = 1) {
    widgets.MouseMove(x, y);
    widgets.MouseDown(x, y, count);
    widgets.MouseUp(x, y, count);
    Step();
  }
  void Click(const lark::Control* button) {
    // A fatal assertion leaves this helper, not the calling test, so after a missing button the
    // test goes on with the failure recorded.
    ASSERT_NE(button, nullptr);
    const math::Point2<int> at = button->absolute_position();
    const math::Dimensions2<int> size = button->dimensions();
    // Aims at the centre of the button in screen coordinates, since position() alone is relative
    // to the dialog.
    ClickAt(at.x + size.width / 2, at.y + size.height / 2);
  }
  // Whatever is on top, the game's screen system is not needed to make one.
  template <class Dialog>
  std::shared_ptr<Dialog> Make() {
    return Dialog::create(nullptr);
  }

  // Members are destroyed in reverse order, so the menu and the stack go before the widget manager
  // and the log they refer to.
  Strings log;
  Lark::WidgetManager widgets{&mApp};
  lark::ScreenSystem system{&widgets};
  std::shared_ptr<LogScreen> menu = std::make_shared<LogScreen>(log);
};

TEST_F(DialogScreensTest, ADialogTakesItsTitleAndTextFromItsNodeAndItsLayoutFromItsType) {
  const auto dialog = Make<ConfirmCloseGameScreen>();
  EXPECT_EQ(dialog->skin_path(), "menu/dialogs/yes-no");
  EXPECT_EQ(dialog->title().text(), L"Quit");
  EXPECT_EQ(dialog->text().text(), L"Leave the game?");
  // Built on the layout's root, at the dialog's own places.
  EXPECT_EQ(dialog->buttons().find("/cancel")->position(), (math::Point2<int>{200, 150}));
}

// Accepting closes the dialog first and then calls back, once; cancelling
// only closes. The menu below hears nothing of the keys.
TEST_F(DialogScreensTest, ConfirmationsCloseThemselvesAndCallBackOnlyOnAccept) {
  struct Maker {
    const char* name;
    std::function<std::shared_ptr<ConfirmDialogScreen>()> make;
  };
  // The removal dialog takes the player's name, so it cannot go through Make. Makers rather than
  // finished dialogs are listed, because each combination closes the one it uses.
  const Maker makers[] = {
      {"close game", [this] { return Make<ConfirmCloseGameScreen>(); }},
      {"remove results", [this] { return Make<ConfirmRemoveResultsScreen>(); }},
      {"remove player", [] { return ConfirmRemovePlayerScreen::create(nullptr, "Ann"); }},
  };
  struct Case {
    const char* name;
    bool accepts;
    // The dialog is passed in, as it does not exist yet when the cases are written down.
    std::function<void(ConfirmDialogScreen&)> act;
  };
  const Case cases[] = {
      {"Enter", true, [this](ConfirmDialogScreen&) { Key(key_enter); }},
      {"ok", true, [this](ConfirmDialogScreen& d) { Click(d.buttons().find("/ok")); }},
      {"Escape", false, [this](ConfirmDialogScreen&) { Key(key_escape); }},
      {"cancel", false, [this](ConfirmDialogScreen& d) { Click(d.buttons().find("/cancel")); }},
  };
  for (const Maker& maker : makers) {
    SCOPED_TRACE(maker.name);
    for (const Case& c : cases) {
      // Accepting without a callback must still close the dialog, and must not try to call an
      // empty function.
      for (const bool with_callback : {true, false}) {
        const std::shared_ptr<ConfirmDialogScreen> dialog = maker.make();
        int calls = 0;
        if (with_callback) {
          // Captures by reference, so the dialog does not hold a shared pointer to itself and is
          // freed at the end of the pass.
          dialog->set_callback([&] {
            ++calls;
            // Queued, not yet applied.
            EXPECT_EQ(system.top(), dialog);
            // The close command is already waiting when the callback runs, so a screen the
            // receiver shows from here is queued after it.
            EXPECT_FALSE(system.idle());
          });
        }
        Open(dialog);
        ASSERT_EQ(system.top(), dialog);
        c.act(*dialog);
        EXPECT_EQ(system.top(), menu) << c.name;
        // Reads as (with_callback && c.accepts) ? 1 : 0, so a cancelled dialog expects no call
        // even with a callback set.
        EXPECT_EQ(calls, with_callback && c.accepts ? 1 : 0) << c.name;
        EXPECT_EQ(log, Strings{}) << c.name;
      }
    }
  }
}

// The receiver closes these dialogs: every button reports its id and the
// dialog stays on top; one without a callback ignores its buttons.
TEST_F(DialogScreensTest, ResultButtonsReportTheirIdsAndLeaveTheDialogOpen) {
  struct Case {
    const char* button;
    int id;
  };
  // Generic, because each dialog has its own class and its own type of id; the cast to int lets
  // one vector hold them all.
  const auto check = [this](const auto& dialog, std::initializer_list<Case> cases) {
    std::vector<int> results;
    Open(dialog);
    // The first round runs before a callback is set. The buttons must do nothing then, and the
    // dialog must still accept clicks in the second round.
    for (const Case& c : cases) Click(dialog->buttons().find(c.button));
    EXPECT_EQ(results, std::vector<int>{});
    EXPECT_EQ(system.top(), dialog);
    dialog->set_callback([&](auto id) { results.push_back(static_cast<int>(id)); });
    std::vector<int> expected;
    for (const Case& c : cases) {
      Click(dialog->buttons().find(c.button));
      expected.push_back(c.id);
    }
    EXPECT_EQ(results, expected);
    EXPECT_EQ(system.top(), dialog);
    // Closing is the receiver's part, which the test plays here so that the next dialog opens over
    // the menu alone.
    system.close_top();
    Step();
  };
  // The ids belong to each dialog and do not carry over: 0 is cancel in the first one but restart
  // in the third.
  check(Make<ContinueSavedGameScreen>(), {{"/load-saved-game", 1}, {"/start-new-game", 2}, {"/cancel", 0}});
  check(Make<GameBreakScreen>(), {{"/continue", 1}, {"/options", 2}, {"/exit", 0}});
  check(Make<MissionFailedScreen>(), {{"/restart", 0}, {"/quit", 1}});
  check(Make<SelectGameModeScreen>(), {{"/campaign", 0}, {"/single", 1}, {"/back", 2}});
}

TEST_F(DialogScreensTest, EscapeAndEnterOnTheResultDialogs) {
  struct Case {
    const char* name;
    std::shared_ptr<screens::Screen> dialog;
    std::vector<int> after_escape;
  };
  std::vector<int> results;
  // Generic for the same reason as above, so one recorder fits the four callback types.
  const auto record = [&](auto id) { results.push_back(static_cast<int>(id)); };
  const auto continue_dialog = Make<ContinueSavedGameScreen>();
  const auto break_dialog = Make<GameBreakScreen>();
  const auto failed_dialog = Make<MissionFailedScreen>();
  const auto mode_dialog = Make<SelectGameModeScreen>();
  // Callbacks are set while the concrete types are still known; the cases keep just the base
  // screen.
  continue_dialog->set_callback(record);
  break_dialog->set_callback(record);
  failed_dialog->set_callback(record);
  mode_dialog->set_callback(record);
  const Case cases[] = {
      {"continue saved game", continue_dialog, {0}},  // cancel
      {"game break", break_dialog, {1}},              // back to the game, not out of it
      {"mission failed", failed_dialog, {}},
      {"game mode", mode_dialog, {}},
  };
  for (const Case& c : cases) {
    results.clear();
    Open(c.dialog);
    // Enter comes first and must leave the results empty, so whatever is found after Escape came
    // from Escape.
    Key(key_enter);
    EXPECT_EQ(results, std::vector<int>{}) << c.name;
    Key(key_escape);
    EXPECT_EQ(results, c.after_escape) << c.name;
    EXPECT_EQ(system.top(), c.dialog) << c.name;
    system.close_top();
    Step();
  }
  // Checked once at the end, as the log is not cleared between the dialogs: a key that reached the
  // menu in any of the cases would still show.
  EXPECT_EQ(log, Strings{});
}

TEST_F(DialogScreensTest, TheLifeLostDialogContinuesOnItsButtonEscapeAndEnter) {
  const auto dialog = Make<LoseLifeScreen>();
  Open(dialog);
  Click(dialog->buttons().find("/continue"));  // nothing to call yet
  int calls = 0;
  dialog->set_callback([&] { ++calls; });
  Click(dialog->buttons().find("/continue"));
  Key(key_escape);
  Key(key_enter);
  // One call each for the button, Escape and Enter. The click made before the callback was set is
  // not made up for later.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(system.top(), dialog);
}

TEST_F(DialogScreensTest, ThePauseEndsOnlyOnSpaceOrAClick) {
  struct Case {
    const char* name;
    std::function<void()> dismiss;
  };
  const Case cases[] = {
      {"space", [this] { Key(key_space); }},
      {"click", [this] { ClickAt(260, 210); }},
  };
  for (const Case& c : cases) {
    // A new pause for each case, since the previous one has ended and left the stack.
    const auto pause = Make<GamePauseScreen>();
    int calls = 0;
    pause->set_callback([&] {
      ++calls;
      // The pause is still on the stack when it calls back; it has left by the end of the same
      // frame.
      EXPECT_EQ(system.top(), pause);
    });
    Open(pause);
    Key(key_escape);
    Key(key_enter);
    // Three keys and a right click are tried on one pause before the real dismissal, so the single
    // call counted below cannot come from them.
    Key(key_a);
    ClickAt(260, 210, -1);  // right button
    EXPECT_FALSE(pause->dismissed()) << c.name;
    EXPECT_EQ(system.top(), pause) << c.name;
    c.dismiss();
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(system.top(), menu) << c.name;
    // One more frame shows that a pause which has ended does not call back a second time.
    Step();
    EXPECT_EQ(calls, 1) << c.name;
  }
  EXPECT_EQ(log, Strings{});
}

// A key or click meant for a dialog over the pause leaves the pause alone.
TEST_F(DialogScreensTest, ThePauseIgnoresInputWhileAnotherDialogIsOverIt) {
  const auto pause = Make<GamePauseScreen>();
  int calls = 0;
  pause->set_callback([&] { ++calls; });
  Open(pause);
  const auto lost = Make<LoseLifeScreen>();
  // Both dialogs use the same layout and cover the same place, so the click below falls within the
  // pause's bounds too. It misses the upper dialog's button, which starts at (370, 350).
  Open(lost);
  Key(key_space);
  ClickAt(260, 210);
  EXPECT_FALSE(pause->dismissed());
  EXPECT_EQ(system.top(), lost);
  system.close_top();
  Step();
  EXPECT_EQ(system.top(), pause);
  // With the upper dialog gone the pause takes input again, so the ignored key was neither stored
  // nor did it disable the pause.
  Key(key_space);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(system.top(), menu);
}

TEST_F(DialogScreensTest, TheContinueDialogCentresTheStageAndTheScore) {
  const auto dialog = Make<ContinueSavedGameScreen>();
  // Both lines are blank until their setters are called.
  EXPECT_EQ(dialog->stage().text(), L"");
  EXPECT_EQ(dialog->score().text(), L"");
  struct Case {
    core::Stage stage;
    std::int32_t score;
    std::wstring stage_text;
    std::wstring score_text;
  };
  const Case cases[] = {
      {{1, 1}, 1200, L"Stage 1-1", L"Score 1200"},
      {{12, 10}, -5, L"Stage 12-10", L"Score -5"},
  };
  // The same dialog serves both cases, so the second one also shows that a changed text is centred
  // anew and does not keep its old place.
  for (const Case& c : cases) {
    dialog->set_stage(c.stage);
    dialog->set_score(c.score);
    EXPECT_EQ(dialog->stage().text(), c.stage_text);
    EXPECT_EQ(dialog->score().text(), c.score_text);
    // 10 pixels a character and 20 more, centred on the 400-pixel layout
    // whatever the skin's x; the y is the skin's.
    const int stage_width = 10 * static_cast<int>(c.stage_text.size()) + 20;
    const int score_width = 10 * static_cast<int>(c.score_text.size()) + 20;
    EXPECT_EQ(dialog->stage().rect().left, (400 - stage_width) / 2);
    EXPECT_EQ(dialog->stage().rect().top, 120);
    EXPECT_EQ(dialog->stage().dimensions().width, stage_width);
    EXPECT_EQ(dialog->score().rect().left, (400 - score_width) / 2);
    EXPECT_EQ(dialog->score().rect().top, 100);
  }
  // The colours differ between the two nodes, so mixed-up lines would be noticed.
  EXPECT_EQ(dialog->score().color(), Lark::Color(4, 5, 6));
  EXPECT_EQ(dialog->stage().color(), Lark::Color(7, 8, 9));
}

TEST_F(DialogScreensTest, TheRemovalConfirmationCentresThePlayersName) {
  // The last name is UTF-8 with a two-byte letter. "Maximilian" is 120 wide and starts at 90,
  // which is also the skin's x, so the shorter names are the ones that prove the centring.
  for (const char* name : {"Ann", "Maximilian", "Zo\xc3\xab"}) {
    const auto dialog = ConfirmRemovePlayerScreen::create(nullptr, name);
    const std::wstring wide = to_wide(name);
    EXPECT_EQ(dialog->name().text(), wide);
    // Counted on the wide text: the last name has four bytes but three characters, so it is 50
    // wide like "Ann" and starts at 125.
    const int width = 10 * static_cast<int>(wide.size()) + 20;
    EXPECT_EQ(dialog->name().rect().left, (300 - width) / 2) << name;
    EXPECT_EQ(dialog->name().rect().top, 80);
    EXPECT_EQ(dialog->name().color(), Lark::Color(1, 2, 3));
  }
}

// The extra lines come after the dialog's title and text.
TEST_F(DialogScreensTest, DialogsDrawTheirOwnLinesLast) {
  // The dialogs are drawn straight to an image without being put on the stack. What matters is the
  // fake font's list of draws, not the pixels.
  Lark::MemoryImage target;
  target.Create(400, 300);
  Lark::Graphics g(&target);
  const auto texts = [this] {
    std::vector<std::wstring> drawn;
    for (const lark::test::FakeFont::Draw& draw : Font("dialog/font").draws) drawn.push_back(draw.text);
    // The font keeps collecting, so the list is emptied after each reading and the second dialog
    // is compared on its own.
    Font("dialog/font").draws.clear();
    return drawn;
  };

  ConfirmRemovePlayerScreen::create(nullptr, "Ann")->draw(&g);
  EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Remove", L"Sure?", L"Ann"}));

  const auto dialog = Make<ContinueSavedGameScreen>();
  dialog->set_stage({2, 3});
  dialog->set_score(40);
  dialog->draw(&g);
  // The score is drawn before the stage, although the stage was set first: the order belongs to
  // the dialog, not to the setters.
  EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Welcome back", L"Go on?", L"Score 40", L"Stage 2-3"}));
}

TEST_F(DialogScreensTest, CreditsShowThePublisherAndCloseOnOkOrEscape) {
  auto credits = Make<CreditsScreen>();
  EXPECT_EQ(credits->publisher_text().text(), L"Tavrisk");
  EXPECT_EQ(credits->publisher_text().position(), (math::Point2<int>{10, 500}));
  // Seven characters at 10 pixels and 20 more give the width of 90; the skin names no size for
  // this line.
  EXPECT_EQ(credits->publisher_text().dimensions(), (math::Dimensions2<int>{90, 10}));
  // Opened with show() and not through Open(), which would make it modal.
  system.show(credits);
  Step();
  // Enter does not close the credits, unlike the confirmations, where it accepts.
  Key(key_enter);
  EXPECT_EQ(system.top(), credits);
  Key(key_escape);
  EXPECT_EQ(system.top(), menu);

  // Escape has closed the first screen, so the button is tried on a new one.
  credits = Make<CreditsScreen>();
  system.show(credits);
  Step();
  Click(credits->buttons().find("/ok"));
  EXPECT_EQ(system.top(), menu);
  EXPECT_EQ(log, Strings{});
}

}  // namespace
}  // namespace nurax::ob::gui
