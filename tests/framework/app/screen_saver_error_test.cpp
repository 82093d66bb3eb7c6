// A screen saver shows no boxes: what a box would say goes to "ScrError.txt"
// in the per-user state folder, made there as the logs are, and nowhere
// where another user could change the state folder's way. Each case runs in
// a child process, as the state folder is judged once a process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/app/app_test_support.h"
#include "testkit/handed_folder.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

using ScreenSaverErrorDeathTest = AppTest;

TEST_F(ScreenSaverErrorDeathTest, GoesToTheStateFolderOnlyWhereItsWayIsTheUsersAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path t = fs::canonical(mTemp.path());
  struct Case {
    const char* name;
    fs::path state;
    bool written;
  };
  fs::create_directories(t / "theirs");
  ASSERT_EQ(::chown((t / "theirs").c_str(), nurax::test::other_member, nurax::test::other_member), 0);
  for (const Case& c : {Case{"the user's own", t / "mine/state", true},
                        Case{"below another user's folder", t / "theirs/state", false}}) {
    SCOPED_TRACE(c.name);
    const fs::path file = c.state / "Tavrisk/Ostrel/ScrError.txt";
    const auto child = [&] {
      ::setenv("XDG_STATE_HOME", c.state.c_str(), 1);
      TestApp app;
      app.mScreenSaverMode = true;
      static_cast<void>(app.MsgBox("first", "Error", 0));
      static_cast<void>(app.MsgBox("second", "Error", 0));
      std::ifstream in(file);
      std::stringstream text;
      text << in.rdbuf();
      struct stat st {};
      const bool written = ::stat(file.c_str(), &st) == 0 && (st.st_mode & 07777) == 0600 &&
                           text.str().starts_with("first ") && text.str().find("\nsecond ") != std::string::npos;
      std::exit(written == c.written && (c.written || fs::is_empty(t / "theirs")) ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
        << "ScrError.txt " << (c.written ? "not " : "") << "written as the user's";
  }
}

}  // namespace
}  // namespace Lark::test
