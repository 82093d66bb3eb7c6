/*
 * Checks how the name screen turns typed text into a player's name and when it lets the name out.
 * The fixture opens the screen through the session controller and records what its callback
 * delivers; the tests then type, press keys and click, and compare the record. An empty string in
 * the record is a cancel, while no entry means the input was ignored.
 */
#include "gui/screens/new_player_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/screens/screens_fixture.h"
#include "lark/gui/edit_box.h"
#include "lark/gui/image_text_push_button.h"

namespace nurax::ob::gui {
namespace {

class NewPlayerScreenTest : public test::ScreensTest {
 protected:
  // A name screen on top of the stack whose answers are recorded.
  NewPlayerScreen& Open(bool cancellable) {
    screen = controller().new_player_screen(cancellable);
    // The record is not cleared here, so it runs on over several screens opened in one test.
    screen->set_callback([this](const std::string& name) { names.push_back(name); });
    system->show_modal(screen);
    Step();
    return *screen;
  }

  std::shared_ptr<NewPlayerScreen> screen;
  std::vector<std::string> names;
};

TEST_F(NewPlayerScreenTest, OkFollowsTheNameRuleAndEnterDeliversTheCleanedName) {
  AddProfiles({"Ann"});
  NewPlayerScreen& shown = Open(true);
  EXPECT_FALSE(shown.ok_button().enabled());
  struct Case {
    std::wstring text;
    bool allowed;
    std::string name;
  };
  const Case cases[] = {
      {L"Ann", false, "Ann"},
      {L"ann", true, "ann"},  // letter case counts
      {L"   ", false, ""},
      {L" Ann  ", false, "Ann"},            // trimmed before the rule
      {L"A\x01nn\x7f", false, "Ann"},       // control characters never reach a name
      {L"Zo\x9b\xeb", true, "Zo\xc3\xab"},  // narrow means UTF-8 here
  };
  // One screen serves all the cases, since Enter delivers the name but leaves the screen open. The
  // record is emptied before Enter, so a refused name must leave it empty and not merely
  // unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    shown.edit_box().set_text(c.text);
    Step();
    EXPECT_EQ(shown.ok_button().enabled(), c.allowed);
    EXPECT_EQ(shown.name(), c.name);
    names.clear();
    Key(test::key_enter);
    EXPECT_EQ(names, c.allowed ? std::vector<std::string>{c.name} : std::vector<std::string>{});
  }
  // The screen never closes itself.
  EXPECT_EQ(system->top(), screen);
}

TEST_F(NewPlayerScreenTest, TypedNamesKeepTwelveCharacters) {
  NewPlayerScreen& shown = Open(true);
  // Thirteen letters go in and the last, "m", is dropped; the name stays valid and is not refused
  // for its length.
  Type(L"Abcdefghijklm");
  EXPECT_EQ(shown.edit_box().text(), L"Abcdefghijkl");
  EXPECT_TRUE(shown.ok_button().enabled());
  Click(shown.ok_button());
  EXPECT_EQ(names, std::vector<std::string>{"Abcdefghijkl"});
}

TEST_F(NewPlayerScreenTest, OnlyACancellableScreenAnswersEscapeAndCancel) {
  NewPlayerScreen& first_run = Open(false);
  // Without Cancel, OK is 100 wide and moves to (400 - 100) / 2 = 150; with Cancel it keeps the
  // skin's 20.
  EXPECT_FALSE(first_run.cancel_button().visible());
  // Centred on the 400-pixel screen, on the skin's line.
  EXPECT_EQ(first_run.ok_button().position(), (math::Point2<int>{150, 200}));
  Key(test::key_escape);
  Key(test::key_enter);
  EXPECT_TRUE(names.empty());
  // The screen must be closed from outside. After the next Open the member points to another
  // screen, so first_run is not to be used any more.
  system->close_top();
  Step();

  NewPlayerScreen& cancellable = Open(true);
  EXPECT_TRUE(cancellable.cancel_button().visible());
  EXPECT_EQ(cancellable.ok_button().position(), (math::Point2<int>{20, 200}));
  Key(test::key_escape);
  // The click still works after Escape because cancelling only reports; hence two empty names.
  Click(cancellable.cancel_button());
  EXPECT_EQ(names, (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace nurax::ob::gui
