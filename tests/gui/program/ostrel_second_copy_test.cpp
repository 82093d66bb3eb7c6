// The built program started a second time for the same user and saves from
// another session, whose runtime folder differs (here: none at all): the
// first copy plays on, the second says in a box that the game runs and ends
// without touching the first one's saves. A screen saver started beside the
// playing copy goes on, and leaves that copy's saves alone too. A copy told
// at start that others may change its folders leaves the log and the calls
// forward to a copy that saves beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/program/program_window_test.h"
#include "testkit/private_x_server.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

// A group in no group file: nothing shows that it is anybody's own.
constexpr gid_t told_copy_group = 4243;

// Every file below the folder with its bytes, but for the logs, which grow
// while the game runs.
std::map<fs::path, std::string> files_below(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() != ".log") {
      files[fs::relative(entry.path(), folder)] = read_file(entry.path());
    }
  }
  return files;
}

// What the folders hold as the file system keeps it: each entry below the
// folder (the folder's own included) with its kind, inode, size and times.
// The logs, which the playing copy writes as it runs, are left out.
std::map<fs::path, std::string> entries_below(const fs::path& folder) {
  std::map<fs::path, std::string> entries;
  const auto add = [&](const fs::path& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return;
    entries[fs::relative(path, folder.parent_path())] =
        std::to_string(st.st_mode) + " inode " + std::to_string(st.st_ino) + " size " + std::to_string(st.st_size) +
        " modified " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " changed " +
        std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  };
  add(folder);
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.path().extension() != ".log") add(entry.path());
  }
  return entries;
}

// The processes the process started (of all its threads).
std::vector<pid_t> children_of(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::istringstream listed(read_file(task.path() / "children"));
    for (pid_t child = 0; listed >> child;) children.push_back(child);
  }
  return children;
}

class OstrelSecondCopyTest : public ProgramWindowTest {
 protected:
  // A screen saver started beside the playing copy, on an X server of its
  // own (the pointer moved for the playing copy would end it at once), once
  // it shows the players' list or the main menu of the last player.
  bool StartScreenSaver() {
    // An earlier one's window goes before its X server.
    saver_window.reset();
    screen_saver.reset();
    saver_display = std::make_unique<PrivateXServer>();
    if (saver_display->display_name().empty()) {
      ADD_FAILURE() << "no X server for the screen saver";
      return false;
    }
    saver = setup;
    saver.install = run->folder();
    saver.user_folders = run->folder() / "user";
    saver.display = saver_display->display_name();
    saver.arguments = {"-screensaver"};
    screen_saver = std::make_unique<ProgramRun>(temp.path() / ("saver" + std::to_string(++savers)), saver);
    if (!screen_saver->failure().empty()) {
      ADD_FAILURE() << screen_saver->failure();
      return false;
    }
    saver_window = std::make_unique<XWindowDriver>(saver.display);
    if (!saver_window->find_window("Ostrel", 800, 600, screen_limit)) {
      ADD_FAILURE() << "no screen saver window\n" << screen_saver->output();
      return false;
    }
    WindowPicture last;
    const Shows started = [](const WindowPicture& picture) { return player_list(picture) || main_menu(picture); };
    if (!PollPicture([&] { return saver_window->picture(); }, *screen_saver, started, screen_limit, last)) {
      ADD_FAILURE() << "the screen saver shows no menu: " << keep(last, "screen_saver") << "\n"
                    << screen_saver->output();
      return false;
    }
    return true;
  }

  // The per-user data and configuration folders as the file system keeps them.
  std::map<fs::path, std::string> SaveSetFolders() {
    std::map<fs::path, std::string> entries = entries_below(run->folder() / "user/data_home");
    entries.merge(entries_below(run->folder() / "user/config_home"));
    return entries;
  }

  std::unique_ptr<PrivateXServer> saver_display;
  ProgramSetup saver;
  std::unique_ptr<ProgramRun> screen_saver;
  std::unique_ptr<XWindowDriver> saver_window;
  int savers = 0;
};

TEST_F(OstrelSecondCopyTest, ACopyFromAnotherSessionSaysTheGameRunsAndLeavesTheSavesAlone) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  const fs::path data_home = run->folder() / "user/data_home";
  const std::map<fs::path, std::string> saves = files_below(data_home);
  ASSERT_TRUE(std::any_of(saves.begin(), saves.end(), [](const auto& file) {
    return file.first.filename() == "profiles.dat";
  })) << "the new player was not saved";

  ProgramRun other(temp.path() / "second", FromAnotherSession());
  ASSERT_EQ(other.failure(), "");
  // Nothing hands the keyboard around, as on a display without a window
  // manager: the box takes it by itself.
  ASSERT_NO_FATAL_FAILURE(AnswerTheRefusedCopy(other, "Return", "box"));
  // Said on stderr: the log file is the running copy's.
  EXPECT_NE(other.output().find("is already running for this user"), std::string::npos) << other.output();

  // The first copy's window is still there, in the menu, and its saves are
  // as it left them.
  EXPECT_TRUE(run->running());
  EXPECT_TRUE(wait_for(main_menu, "main menu of the first copy"));
  EXPECT_EQ(files_below(data_home), saves);

  // The box gave the keyboard back to the window that had it: Escape
  // leaves the trophy room.
  EXPECT_TRUE(driver->has_focus());
  click(trophy_room_button);
  ASSERT_TRUE(wait_for(trophy_room, "trophy room"));
  driver->key("Escape");
  EXPECT_TRUE(wait_for(main_menu, "main menu after Escape in the trophy room"));
}

// The screen saver reads the saves as they are before the player plays on;
// ended last, it used to write them back over the playing copy's progress.
TEST_F(OstrelSecondCopyTest, AScreenSaverBesideAPlayingCopyLeavesItsProgressAlone) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_TRUE(StartScreenSaver());

  ASSERT_TRUE(PlayAndLeaveALevel());
  EndBySignal();
  ASSERT_EQ(::kill(screen_saver->pid(), SIGTERM), 0);
  ExpectEndsWith(*screen_saver, 0, screen_limit);

  // The playing copy, ended cleanly, kept its player for the next start;
  // the player's progress is offered.
  ASSERT_TRUE(StartAgain());
  const Shows started = [](const WindowPicture& picture) { return player_list(picture) || main_menu(picture); };
  ASSERT_TRUE(wait_for(started, "players' list or main menu"));
  if (player_list(driver->picture())) {
    ADD_FAILURE() << "the players' list shows: the playing copy's last player was not kept";
    ASSERT_TRUE(ChooseTheFirstPlayer());
  }
  EXPECT_TRUE(OfferToContinue()) << "the level left in the playing copy is not offered";
}

// Not a name, a size or a time of the save set changes by a screen saver
// beside the playing copy, whether it ends as asked or crashes: its
// recording is not turned over there, and a crash's files and report go to
// its own state folder.
TEST_F(OstrelSecondCopyTest, AScreenSaverBesideAPlayingCopyChangesNothingInItsFoldersEndedOrCrashed) {
  setup.crash_reporter = true;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  // Played before: its recording is there, the one a screen saver's end
  // used to turn over.
  EndBySignal();
  ASSERT_TRUE(StartAgain());
  const Shows started = [](const WindowPicture& picture) { return player_list(picture) || main_menu(picture); };
  ASSERT_TRUE(wait_for(started, "players' list or main menu"));
  for (const bool crashed : {false, true}) {
    SCOPED_TRACE(crashed ? "crashed" : "ended");
    const std::map<fs::path, std::string> before = SaveSetFolders();
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [](const auto& entry) {
      return entry.first.filename() == "larkapp.dmo";
    })) << "the playing copy left no recording";
    ASSERT_TRUE(StartScreenSaver());
    if (crashed) {
      ASSERT_EQ(::kill(screen_saver->pid(), SIGSEGV), 0);
      // Its report shows, as a crash's does.
      XWindowDriver reporter(saver.display);
      ASSERT_TRUE(reporter.find_window("Fatal Error!", 0, 0, screen_limit)) << screen_saver->output();
      // Ended as at a logout, which the report answers as "Close Now".
      const std::vector<pid_t> reporters = children_of(screen_saver->pid());
      ASSERT_EQ(reporters.size(), 1u) << "the crashed screen saver waits on no reporter";
      ASSERT_EQ(::kill(reporters.front(), SIGTERM), 0);
    } else {
      ASSERT_EQ(::kill(screen_saver->pid(), SIGTERM), 0);
    }
    if (crashed) {
      const std::optional<int> status = screen_saver->wait_exit(screen_limit);
      ASSERT_TRUE(status.has_value()) << screen_saver->how_it_ended();
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << screen_saver->how_it_ended();
      const fs::path state = run->folder() / "user/state_home/Tavrisk/Ostrel";
      for (const char* file : {"crash_info.txt", "crash.txt"}) {
        EXPECT_TRUE(fs::exists(state / file)) << file << " is not in the state folder\n" << screen_saver->output();
      }
    } else {
      ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(*screen_saver, 0, screen_limit));
    }
    const std::map<fs::path, std::string> after = SaveSetFolders();
    for (const auto& [path, entry] : after) {
      const auto was = before.find(path);
      EXPECT_TRUE(was != before.end() && was->second == entry)
          << path << " is " << entry << ", was " << (was == before.end() ? "not there" : was->second);
    }
    for (const auto& [path, entry] : before) EXPECT_TRUE(after.count(path) != 0) << path << " is gone";
    EXPECT_TRUE(run->running());
  }
  EndBySignal();
}

// A copy told at start that others may change its game folder keeps
// nothing and holds no lock. A copy of the same installation on saves of its
// own, started beside it, is the one that saves: the log beside the program
// is that copy's (the told one's lines go to stderr), and a later start of it
// brings that copy forward, not the told one.
TEST_F(OstrelSecondCopyTest, ACopyToldAtStartLeavesTheLogAndTheCallsForwardToTheCopyThatSaves) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the game's folder a shared group";
  // On an X server of its own: the copy that saves is the only game on the test's.
  PrivateXServer told_display;
  ASSERT_FALSE(told_display.display_name().empty()) << "no X server for the told copy";
  ProgramSetup told = setup;
  told.display = told_display.display_name();
  const fs::path installed = temp.path() / "told";
  // As umask 002 leaves it where users share their primary group.
  const fs::path shared = installed / "user/data_home/Tavrisk/Ostrel";
  told.before_start = [&](const fs::path&) {
    fs::create_directories(shared);
    if (::chown(shared.c_str(), static_cast<uid_t>(-1), told_copy_group) != 0 || ::chmod(shared.c_str(), 0775) != 0) {
      ADD_FAILURE() << "cannot share the game's folder";
    }
  };
  ProgramRun told_copy(installed, told);
  ASSERT_EQ(told_copy.failure(), "");
  XWindowDriver told_window(told.display);
  ASSERT_TRUE(told_window.find_window("Ostrel", 800, 600, screen_limit)) << told_copy.output();
  XWindowDriver box(told.display);
  ASSERT_EQ(box_missing(box, told_copy, "Game not locked", "not_locked"), "");
  box.key("Return");

  // The same user in the same session, the same program folder, its data
  // folder the user's own.
  const fs::path own_data = installed / "user/own_data_home";
  fs::create_directories(own_data);
  setup.install = installed;
  setup.user_folders = installed / "user";
  setup.environment.emplace_back("XDG_DATA_HOME", own_data.string());
  ASSERT_TRUE(StartIn(temp.path() / "saving"));
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  EXPECT_TRUE(fs::exists(own_data / "Tavrisk/Ostrel/tavrisk/saves/profiles.dat")) << "the new player was not saved";

  const std::string log = read_file(installed / "ostrel.log");
  const std::string process_path = "[LarkWrapper.PathManager] Process path: ";
  EXPECT_NE(log.find(process_path), std::string::npos) << log;
  EXPECT_EQ(run->output().find(process_path), std::string::npos) << "the copy that saves logged to stderr:\n"
                                                                 << run->output();
  EXPECT_EQ(log.find("Game not locked"), std::string::npos) << "the told copy wrote into the log:\n" << log;
  EXPECT_NE(told_copy.output().find("told in the box \"Game not locked\""), std::string::npos) << told_copy.output();

  // Another start of the copy that saves, while the player is in another
  // program: it asks that copy forward and ends.
  driver->leave_focus();
  driver->take_focus_away();
  ASSERT_FALSE(driver->has_focus());
  ProgramRun third(temp.path() / "third", setup);
  ASSERT_EQ(third.failure(), "");
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(third, 0, screen_limit));
  // Only bounds a hang: the copy takes the call at its next frame.
  const auto deadline = std::chrono::steady_clock::now() + screen_limit;
  while (!driver->has_focus() && run->running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(poll_gap);
  }
  EXPECT_TRUE(driver->has_focus()) << "the copy that saves was not brought forward";
  EXPECT_TRUE(told_copy.running());
  EndBySignal();
}

}  // namespace
}  // namespace nurax::test
