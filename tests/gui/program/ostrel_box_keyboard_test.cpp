// The built program's boxes take the keyboard as they show, on a display
// with or without a window manager. Without one nothing hands the keyboard
// to zenity's window, another program's: a Return meant for a second copy's
// box confirmed the running copy's name dialog. There the game's own box
// shows, which takes the keyboard itself; zenity only where a window
// manager runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "gui/program/program_window_test.h"
#include "testkit/fake_window_manager.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

class OstrelBoxKeyboardTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A zenity first in PATH that notes its arguments, one a line, and ends
    // as a box closed without a button does.
    const fs::path bin = temp.path() / "bin";
    ASSERT_TRUE(fs::create_directories(bin));
    ASSERT_TRUE(write_file(bin / "zenity", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                               zenity_arguments().string() + "'\nexit 1\n"));
    ASSERT_EQ(::chmod((bin / "zenity").c_str(), 0755), 0);
    setup.environment.emplace_back("PATH", bin.string() + ":/usr/bin:/bin");
  }

  fs::path zenity_arguments() const { return temp.path() / "zenity_arguments"; }
};

TEST_F(OstrelBoxKeyboardTest, TheBoxTakesTheKeysWithoutAWindowManagerAndZenityShowsItWithOne) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(wait_for(name_dialog, "new-player dialog"));
  // A Return that reached the game would confirm the name.
  driver->type("Ann");

  for (const char* key : {"Return", "Escape"}) {
    SCOPED_TRACE(key);
    ProgramRun other(temp.path() / ("second_" + std::string(key)), FromAnotherSession());
    ASSERT_EQ(other.failure(), "");
    ASSERT_NO_FATAL_FAILURE(AnswerTheRefusedCopy(other, key, std::string("box_") + key));
  }
  EXPECT_FALSE(fs::exists(zenity_arguments())) << "zenity was started without a window manager:\n"
                                               << read_file(zenity_arguments());

  // The running copy still asks for the name the keys did not reach, and
  // goes on once it is confirmed.
  ASSERT_TRUE(run->running());
  EXPECT_TRUE(name_dialog(driver->picture())) << keep(driver->picture(), "name_dialog");
  driver->key("Return");
  EXPECT_TRUE(wait_for(main_menu, "main menu of the running copy"));

  // With a window manager the box is zenity's, answered there.
  const FakeWindowManager manager(setup.display);
  ASSERT_TRUE(manager.running());
  ProgramRun third(temp.path() / "third", FromAnotherSession());
  ASSERT_EQ(third.failure(), "");
  // No box of the game's own stands in the way: only bounds a hang.
  ASSERT_NO_FATAL_FAILURE(ExpectEndedAsRefused(third, screen_limit));
  const std::string arguments = read_file(zenity_arguments());
  EXPECT_NE(arguments.find("\n--title\n" + std::string(already_running_title) + "\n"), std::string::npos) << arguments;
  EXPECT_TRUE(run->running());
  EndBySignal();
}

}  // namespace
}  // namespace nurax::test
