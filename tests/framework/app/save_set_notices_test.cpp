// What a copy tells when play does not reach the saves: a folder of the save
// set moved during play, or play in a screen saver beside the playing copy.
// The save set's gate is left alone for good: each case runs in a child
// process of its own, whose boxes show on its stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_test_support.h"
#include "framework/app/play_not_kept.h"
#include "framework/app/save_set_watch.h"
#include "platform/app_data_folders.h"
#include "platform/file_system.h"
#include "platform/save_set.h"
#include "platform/whole_file.h"
#include "testkit/handed_folder.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

using SaveSetNoticesDeathTest = AppTest;

TEST_F(SaveSetNoticesDeathTest, AFolderSwappedDuringPlayIsToldOnceNamingWhereTheSavesWere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string data = GetAppDataFolder();
  const fs::path root = fs::path(data).parent_path().parent_path().parent_path();
  const auto child = [&] {
    fs::create_directories(data + "saves");
    fs::create_directories(mTemp / "theirs/Ostrel/saves");
    WatchSaveSetFolders();
    fs::rename(root / "Tavrisk", root / "Tavrisk.hidden");
    fs::create_directory_symlink(mTemp / "theirs", root / "Tavrisk");
    std::string error;
    const bool passed = nurax::platform::replace_whole_file(data + "saves/profiles.dat", "x", error) &&
                        nurax::platform::replace_whole_file(data + "saves/stats.dat", "x", error);
    nurax::show_pending_notices();
    nurax::show_pending_notices();
    std::exit(passed && mBoxes.size() == 1 && fs::is_empty(mTemp / "theirs/Ostrel/saves") ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0),
              "message box: Progress not kept \\| Your progress is no longer saved: the folder '[^']*/Tavrisk' was "
              "moved or replaced while the game ran, and nothing is written through it. Your saves were in "
              "'[^']*/Tavrisk/Ostrel/'");
}

// Behind the player's own link the text names the folder the link led to,
// where the saves were, not the game's folder.
TEST_F(SaveSetNoticesDeathTest, AFolderBehindThePlayersLinkExchangedDuringPlayIsToldNamingWhereItLed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string data = GetAppDataFolder();
  const auto child = [&] {
    fs::create_directories(data);
    fs::create_directories(mTemp / "mine_elsewhere");
    fs::create_directory_symlink(mTemp / "mine_elsewhere", data + "saves");
    WatchSaveSetFolders({{data + "saves"}, {}});
    fs::rename(mTemp / "mine_elsewhere", mTemp / "mine_elsewhere.old");
    fs::create_directory(mTemp / "mine_elsewhere");
    std::string error;
    const bool passed = nurax::platform::replace_whole_file(data + "saves/profiles.dat", "x", error);
    nurax::show_pending_notices();
    std::exit(passed && mBoxes.size() == 1 && fs::is_empty(mTemp / "mine_elsewhere") ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0),
              "message box: Progress not kept \\| Your progress is no longer saved: the folder "
              "'[^']*/Tavrisk/Ostrel/saves' was moved or replaced while the game ran, and nothing is written "
              "through it. Your saves were in '[^']*/mine_elsewhere/'");
}

// What is done during play, after the start judged the folders, to the
// saves' folder in the game's folder (`game`), which the start did not
// hold open: a read there walks down to it from the game's folder.
struct RefusedAtARead {
  const char* name;
  // Gives folders to another user.
  bool needs_root;
  std::function<bool(const fs::path& game, const fs::path& theirs)> change;
  // What the box says of the saves' folder after its name.
  std::string told;
};

void PrintTo(const RefusedAtARead& c, std::ostream* out) { *out << c.name; }

// A user as the box names them: by their account's name, else the number.
std::string UserCalled(uid_t user) {
  const passwd* account = ::getpwuid(user);
  return account != nullptr ? std::string(account->pw_name) : std::to_string(user);
}

class SaveSetRefusedAtAReadDeathTest : public AppTest, public ::testing::WithParamInterface<RefusedAtARead> {};

// A read the way to the saves refuses during play reads nothing there and
// is told once, as a write through a moved folder is; the saves are left
// alone from then on.
TEST_P(SaveSetRefusedAtAReadDeathTest, IsToldOnceNamingTheFolderAndNothingIsReadOrWrittenThere) {
  const RefusedAtARead& c = GetParam();
  if (c.needs_root && ::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to another user";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path t = fs::canonical(mTemp.path());
  const auto child = [&] {
    ::setenv("HOME", (t / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (t / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (t / "config").c_str(), 1);
    const std::string data = GetAppDataFolder();
    std::string error;
    fs::create_directories(t / "home");
    fs::create_directories(data + "saves/autosave");
    fs::create_directories(t / "theirs/autosave");
    for (const auto& [folder, bytes] :
         {std::pair(fs::path(data + "saves"), "mine"), std::pair(t / "theirs", "theirs")}) {
      if (!nurax::platform::replace_whole_file(folder / "autosave/game.sav", bytes, error)) std::exit(2);
    }
    TestApp app;
    app.CheckSaveSetFolders();
    WatchSaveSetFolders(app.mJudgedSaveSet);
    nurax::show_pending_notices();
    if (!mBoxes.empty() || nurax::platform::save_set_left_alone()) std::exit(2);
    if (!c.change(fs::path(data).parent_path(), t / "theirs")) std::exit(2);
    int failed = 0;
    // The autosave, as the main menu looks for it and as it is read.
    std::string bytes;
    if (nurax::platform::path_status(data + "saves/autosave/game.sav").exists ||
        nurax::platform::read_whole_file(data + "saves/autosave/game.sav", 100, bytes, error) ==
            nurax::platform::WholeFile::done) {
      failed |= 4;
    }
    nurax::show_pending_notices();
    static_cast<void>(nurax::platform::read_whole_file(data + "saves/autosave/game.sav", 100, bytes, error));
    nurax::show_pending_notices();
    const std::string told = "Your progress is no longer saved: the folder '" + data + "saves' " + c.told +
                             ". Your saves were in '" + data + "'.";
    if (mBoxes.size() != 1 || mBoxes.front().title != "Progress not kept" || mBoxes.front().text.find(told) != 0) {
      failed |= 8;
    }
    // Left alone: a save there is passed over, and tells nothing more.
    if (!nurax::platform::save_set_left_alone() ||
        !nurax::platform::replace_whole_file(data + "saves/autosave/game.sav", "new", error)) {
      failed |= 16;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(t)) {
      if (entry.is_regular_file() && std::ifstream(entry.path()).get() == 'n') failed |= 16;
    }
    nurax::show_pending_notices();
    if (mBoxes.size() != 1) failed |= 32;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: a file of the saves' folder was there for the game, 8: not one box \"Progress not kept\" saying that "
         "the folder '.../saves' "
      << c.told << ", 16: the saves were written still, or written into the other user's folder, 32: told again";
}

bool Exchanged(const fs::path& one, const fs::path& other) {
  return ::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SaveSetRefusedAtAReadDeathTest,
    ::testing::Values(
        RefusedAtARead{"ExchangedForAnotherMembersFolder", true,
                       [](const fs::path& game, const fs::path& theirs) {
                         return nurax::test::hand_over_the_folder_above(game, "saves", theirs, false) &&
                                Exchanged(game / "saves", theirs);
                       },
                       "can be changed by user " + UserCalled(nurax::test::other_member) +
                           ", its owner, and nothing is read or written through it"},
        RefusedAtARead{"ExchangedForAnotherMembersLink", true,
                       [](const fs::path& game, const fs::path& theirs) {
                         return nurax::test::hand_over_the_folder_above(game, "saves", theirs, true);
                       },
                       "was moved or replaced while the game ran, and nothing is read or written through it"},
        RefusedAtARead{
            "MadeWritableByEveryone", false,
            [](const fs::path& game, const fs::path&) { return ::chmod((game / "saves").c_str(), 0777) == 0; },
            "can be changed by every user (mode 0777), and nothing is read or written through it"}),
    [](const ::testing::TestParamInfo<RefusedAtARead>& info) { return std::string(info.param.name); });

TEST_F(SaveSetNoticesDeathTest, PlayBesideTheCopyThatKeepsTheSavesIsToldOnceWhenItBegins) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto child = [&] {
    nurax::platform::leave_save_set_alone();
    NoteAnotherCopyKeepsTheSaves();
    nurax::show_pending_notices();
    const bool quietBefore = mBoxes.empty();
    TellWhenPlayIsNotKept();
    TellWhenPlayIsNotKept();
    nurax::show_pending_notices();
    TellWhenPlayIsNotKept();
    nurax::show_pending_notices();
    std::exit(quietBefore && mBoxes.size() == 1 ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0),
              "message box: Progress not kept \\| Nothing of this game is kept: another copy of the game is running");
}

// Left alone for another reason (folders others may change, told at the
// start): play begins without a second word.
TEST_F(SaveSetNoticesDeathTest, PlayInACopyLeftAloneForItsFoldersIsNotToldAgain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto child = [&] {
    nurax::platform::leave_save_set_alone();
    TellWhenPlayIsNotKept();
    nurax::show_pending_notices();
    std::exit(mBoxes.empty() ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Lark::test
