// What a copy tells when play does not reach the saves: a folder of the save
// set moved during play, or play in a screen saver beside the playing copy.
// The save set's gate is left alone for good: each case runs in a child
// process of its own, whose boxes show on its stderr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/files/set_aside_notice.h"
#include "framework/app/app_test_support.h"
#include "framework/app/play_not_kept.h"
#include "framework/app/save_set_watch.h"
#include "platform/app_data_folders.h"
#include "platform/save_set.h"
#include "platform/whole_file.h"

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
