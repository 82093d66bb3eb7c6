// The built program beside a "main.pak" that it and its folder let a group
// write to, as a build or an unpacked copy gets them under umask 002: read
// when the group is its owner's own, else refused with a box that names the
// file, the group and the permission.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/program/program_run.h"
#include "gui/program/program_window_test.h"
#include "gui/program/x_window_driver.h"
#include "platform/private_group.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

// Beside the program only while its folder is the user's alone: the log of
// a shared folder's run is in the per-user state folder.
std::string any_log(const fs::path& run_folder) {
  std::string text;
  for (const auto& entry : fs::recursive_directory_iterator(run_folder)) {
    if (entry.path().filename() == "ostrel.log") text += read_file(entry.path());
  }
  return text;
}

class OstrelPakOwnerTest : public ProgramWindowTest {
 protected:
  // The packed data, and the archive (and its folder, when asked) writable by the group.
  void MakeGroupWritable(gid_t group, bool folder_too) {
    setup.packed_data = true;
    setup.before_start = [group, folder_too](const fs::path& run) {
      std::vector<std::pair<fs::path, mode_t>> shared = {{run / "main.pak", 0664}};
      if (folder_too) shared.emplace_back(run, 0775);
      for (const auto& [path, mode] : shared) {
        if (::chown(path.c_str(), static_cast<uid_t>(-1), group) != 0 || ::chmod(path.c_str(), mode) != 0) {
          ADD_FAILURE() << "cannot share " << path;
        }
      }
    };
  }
};

TEST_F(OstrelPakOwnerTest, ReadsAnArchiveWritableByItsOwnersPrivateGroup) {
  if (!platform::is_private_group(::geteuid(), ::getegid())) {
    GTEST_SKIP() << "this user's group is not the user's alone on this machine";
  }
  MakeGroupWritable(::getegid(), true);
  ASSERT_TRUE(Start());
  EXPECT_FALSE(fs::exists(run->folder() / "data"));
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  EXPECT_EQ(any_log(run->folder()).find("'main.pak'"), std::string::npos);
}

TEST_F(OstrelPakOwnerTest, RefusesAnArchiveThatAGroupOfOthersMayChange) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the archive another group";
  // In no group file: nothing shows that it is anybody's own. The folder
  // stays the user's alone, so the log is written beside the program.
  MakeGroupWritable(4242, false);
  run = std::make_unique<ProgramRun>(temp.path() / "run", setup);
  ASSERT_EQ(run->failure(), "");
  const std::string text = "'main.pak' in " + fs::canonical(run->folder()).string() +
                           " can be changed by the members of group 4242 (mode 0664): the game does not read "
                           "'main.pak'.";
  // The refusal is told in a box titled with the game's name; without data
  // the program cannot go on and says so in a second box. Both are the
  // program's own windows on this display, which cannot show SDL's.
  XWindowDriver box(setup.display);
  ASSERT_TRUE(box.connected());
  WindowPicture last;
  ASSERT_TRUE(wait_for_box(box, *run, "Ostrel", screen_limit, last)) << keep(last, "no_refusal_box") << "\n"
                                                                     << what_stands(box, *run);
  keep(last, "refusal_box");
  box.key("Return");
  ASSERT_TRUE(wait_for_box(box, *run, "Ostrel cannot start", screen_limit, last)) << keep(last, "no_start_box") << "\n"
                                                                                  << what_stands(box, *run);
  box.key("Return");
  ASSERT_TRUE(run->wait_exit(screen_limit).has_value()) << run->how_it_ended();
  EXPECT_EQ(run->output().find("Ostrel\n" + text + "\n"), std::string::npos) << "told on stderr only";
  EXPECT_NE(any_log(run->folder()).find(text), std::string::npos) << any_log(run->folder());
}

}  // namespace
}  // namespace nurax::test
