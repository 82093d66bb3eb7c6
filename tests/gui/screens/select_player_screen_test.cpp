/*
 * Checks how a player is picked, added and removed in the list screen. The screen comes from the
 * session controller and works on the fixture's profile store; its choices end in the session's
 * current profile, while the dialogs for a new name and for a removal open on top of it. The tests
 * therefore look at the top of the stack, the list's lines and the current player. Profiles must
 * be added before Open for the list to show them from the start.
 */
#include "gui/screens/select_player_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/profile.h"
#include "gui/screens/confirm_remove_player_screen.h"
#include "gui/screens/new_player_screen.h"
#include "gui/screens/screens_fixture.h"
#include "lark/gui/image_text_push_button.h"
#include "lark/gui/list_box.h"

namespace nurax::ob::gui {
namespace {

class SelectPlayerScreenTest : public test::ScreensTest {
 protected:
  SelectPlayerScreen& Open() {
    screen = controller().select_player_screen();
    system->show_modal(screen);
    Step();
    return *screen;
  }
  std::vector<std::wstring> Lines() {
    std::vector<std::wstring> lines;
    for (int i = 0; i < screen->list_box().line_count(); ++i) lines.push_back(screen->list_box().item_text(i));
    return lines;
  }
  // The line's middle in screen coordinates (10-pixel lines).
  void ClickLine(int line, int count = 1) {
    const math::Point2<int> list = screen->control().absolute_position() + math::Point2<int>{10, 10};
    ClickAt(list.x + 20, list.y + line * 10 + 5, count);
  }
  std::string Current() {
    return session().has_profile() ? session().current_profile()->name() : std::string("(none)");
  }

  std::shared_ptr<SelectPlayerScreen> screen;
};

TEST_F(SelectPlayerScreenTest, TheLastLoggedPlayerIsPreselectedByItsExactLine) {
  struct Case {
    const char* last;
    int selected;
  };
  // "Bob" and "bob" are two players; a name cut to fit the list is not
  // found; an unknown name selects the first line.
  const Case cases[] = {{"bob", 2}, {"Bob", 0}, {"Maximilianus Longus", -1}, {"Nobody", 0}};
  // The list keeps the order of adding, hence index 0 for "Bob" and 2 for "bob". The long name has
  // 19 characters where 14 fit, so its line no longer equals the stored name.
  AddProfiles({"Bob", "Maximilianus Longus", "bob"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    // Written before Open, which makes the selection; changing it later would not move it.
    lark::Config::user().set<std::string>("profiles/@last_logged", c.last);
    SelectPlayerScreen& shown = Open();
    EXPECT_EQ(shown.list_box().selected_index(), c.selected);
    EXPECT_EQ(shown.ok_button().enabled(), c.selected != -1);
    EXPECT_EQ(shown.remove_player_button().enabled(), c.selected != -1);
    system->close_top();
    Step();
  }
}

TEST_F(SelectPlayerScreenTest, WithoutPlayersNothingCanBeChosen) {
  SelectPlayerScreen& shown = Open();
  Step();
  EXPECT_EQ(shown.list_box().line_count(), 0);
  EXPECT_FALSE(shown.ok_button().enabled());
  EXPECT_FALSE(shown.remove_player_button().enabled());
  Key(test::key_enter);
  // Called directly, because the disabled button would not pass a click on. With nothing selected
  // it must open no dialog.
  shown.on_remove_player();
  Step();
  EXPECT_EQ(system->top(), screen);
  Key(test::key_escape);
  EXPECT_TRUE(system->empty());
}

TEST_F(SelectPlayerScreenTest, RemovingTheSecondOfThreeMovesTheThirdUp) {
  AddProfiles({"Ann", "Bob", "Cid"});
  lark::Config::user().set<std::string>("profiles/@last_logged", "Ann");
  // The session's player is Bob while the list preselects Ann, so the removal hits the current
  // player but not the preselected one.
  session().set_profile(profiles.find("Bob"));
  SelectPlayerScreen& shown = Open();
  ClickLine(1);
  ASSERT_EQ(shown.list_box().selected_index(), 1);
  Click(shown.remove_player_button());
  ASSERT_NE(std::dynamic_pointer_cast<ConfirmRemovePlayerScreen>(system->top()), nullptr);
  // Enter answers yes to the question. The step after it lets the dialog go and the list come
  // back.
  Key(test::key_enter);
  Step();
  EXPECT_EQ(system->top(), screen);
  EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Ann", L"Cid"}));
  // The removed player stays current until another is chosen.
  EXPECT_EQ(Current(), "Bob");
}

TEST_F(SelectPlayerScreenTest, ADoubleClickChoosesThePlayerAndCloses) {
  AddProfiles({"Ann", "Bob"});
  Open();
  ClickLine(1, 1);
  // A double click arrives as a plain click followed by a press with the count 2; the second one
  // chooses the player.
  ClickLine(1, 2);
  EXPECT_EQ(Current(), "Bob");
  EXPECT_TRUE(system->empty());
  EXPECT_EQ(session().last_profile_name(), "Bob");
}

TEST_F(SelectPlayerScreenTest, ANewPlayerIsAddedChosenAndSaved) {
  AddProfiles({"Ann"});
  SelectPlayerScreen& shown = Open();
  Click(shown.new_player_button());
  auto name_screen = std::dynamic_pointer_cast<NewPlayerScreen>(system->top());
  ASSERT_NE(name_screen, nullptr);
  EXPECT_TRUE(name_screen->cancellable());
  // Cancelled: only the name screen goes, and the list is there again.
  Key(test::key_escape);
  Step();
  EXPECT_EQ(system->top(), screen);
  EXPECT_EQ(Lines(), std::vector<std::wstring>{L"Ann"});

  Click(shown.new_player_button());
  // The letters reach the name screen without a click on its edit box first.
  Type(L"Dan");
  Key(test::key_enter);
  Step();
  EXPECT_TRUE(system->empty());
  EXPECT_EQ(Current(), "Dan");
  // The store is on the disk with the new player.
  core::Profiles saved;
  // A second store reads the same file, so the check sees what was saved and not what the
  // fixture's own store holds in memory. Ann was added in memory only, so finding her shows that
  // the whole store was written.
  saved.open(profiles_path());
  EXPECT_TRUE(saved.contains("Dan"));
  EXPECT_TRUE(saved.contains("Ann"));
}

}  // namespace
}  // namespace nurax::ob::gui
