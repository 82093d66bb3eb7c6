#include "platform/save_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/account_fixture.h"
#include "platform/app_data_folders.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/foreign_entries.h"
#include "platform/save_set_testing.h"
#include "platform/secure_open.h"
#include "platform/whole_file.h"
#include "testkit/handed_folder.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

// In a death test's child: the data and configuration roots made the ones
// in `temp` ("data_home", "config_home"), with the game's folders in them;
// the game's data folder.
std::string GameFoldersIn(const fs::path& temp) {
  ::setenv("XDG_DATA_HOME", (temp / "data_home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (temp / "config_home").c_str(), 1);
  const std::string data = Lark::GetAppDataFolder();
  fs::create_directories(data);
  fs::create_directories(user_config_folder());
  return data;
}

// The start's judgement of the save set's folders in `temp`
// (GameFoldersIn), the home "temp/home", of a game that keeps its files in
// "saves" there.
SaveSetSurvey SurveyGameFoldersIn(const fs::path& temp) {
  return survey_save_set(game_save_set_folders(temp / "home", {Lark::GetAppDataFolder() + "saves"}),
                         fixture_accounts());
}

// Left alone for good: in a child process of its own, which ends with 0
// when every check held.
TEST(SaveSetDeathTest, LeftAloneItsFoldersAreNotWrittenWhileOthersAre) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string data = Lark::GetAppDataFolder();
  const std::string settings = user_config_folder();
  test::TempDir elsewhere;
  const auto child = [&] {
    // Kept from before: what the other copy wrote.
    fs::create_directories(data + "saves");
    std::string error;
    if (!replace_whole_file(data + "saves/profiles.dat", "theirs", error)) std::exit(2);
    leave_save_set_alone();
    const bool passed_over = replace_whole_file(data + "saves/profiles.dat", "mine", error) &&
                             replace_whole_file(settings + "/registry.dat", "mine", error) &&
                             replace_whole_file(data + "x/../saves/stats.dat", "mine", error) &&
                             make_directory(data + "saves/autosave") && remove_file(data + "saves/profiles.dat") &&
                             rename_path(data + "saves/profiles.dat", data + "saves/kept.dat");
    std::string bytes;
    const bool untouched = read_whole_file(data + "saves/profiles.dat", 100, bytes, error) == WholeFile::done &&
                           bytes == "theirs" && !fs::exists(settings + "/registry.dat") &&
                           !fs::exists(data + "saves/stats.dat") && !fs::exists(data + "saves/autosave") &&
                           !fs::exists(data + "saves/kept.dat");
    // Outside the save set's folders, and beside them under a longer name.
    const std::string beside = data.substr(0, data.size() - 1) + "-beside/file";
    fs::create_directories(fs::path(beside).parent_path());
    const bool others_written = replace_whole_file(elsewhere / "file", "mine", error) &&
                                replace_whole_file(beside, "mine", error) && fs::exists(elsewhere / "file") &&
                                fs::exists(beside);
    std::exit(save_set_left_alone() && passed_over && untouched && others_written ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(save_set_left_alone()) << "only the child leaves them alone";
}

// What another user who may write above a folder of the save set does to
// it during play, after the folders were judged.
struct Swap {
  const char* name;
  // The player's own link in place of the "saves" folder, to a folder of
  // theirs elsewhere.
  bool saves_linked;
  std::function<void(const fs::path& data_root, const fs::path& elsewhere)> change;
  // The folder told as moved, below the data root.
  const char* told;
  // Where the saves were told to be: the game's folder, or the one behind
  // the player's link ("elsewhere/mine").
  bool behind_the_link = false;
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.name; }

std::string told_folder;
std::string told_saves_were;
int told_count = 0;

void record_told(const std::string& folder, const std::string& saves_were) {
  told_folder = folder;
  told_saves_were = saves_were;
  ++told_count;
}

class SaveSetSwapDeathTest : public ::testing::TestWithParam<Swap> {};

TEST_P(SaveSetSwapDeathTest, AFolderSwappedDuringPlayIsNotWrittenThroughAndToldOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Swap& swap = GetParam();
  test::TempDir temp;
  const fs::path root = temp / "data_home";
  const fs::path elsewhere = temp / "elsewhere";
  const auto child = [&] {
    const std::string data = GameFoldersIn(temp.path());
    const std::string settings = user_config_folder();
    fs::create_directories(elsewhere / "Ostrel/saves");
    fs::create_directories(elsewhere / "mine");
    if (swap.saves_linked) {
      fs::create_directory_symlink(elsewhere / "mine", data + "saves");
    } else {
      fs::create_directory(data + "saves");
    }
    watch_save_set_folders(&record_told);
    std::string error;
    if (!replace_whole_file(data + "saves/profiles.dat", "before", error)) std::exit(2);
    swap.change(root, elsewhere);
    // Through the swapped folder nothing is written, though the writes
    // answer as done; the configuration is left alone too.
    int failed = 0;
    if (!replace_whole_file(data + "saves/profiles.dat", "after", error) ||
        !replace_whole_file(data + "saves/stats.dat", "after", error) ||
        !replace_whole_file(settings + "/registry.dat", "after", error) || !make_directory(data + "autosave")) {
      failed |= 4;
    }
    std::error_code ignored;
    for (const fs::path& folder : {root, elsewhere}) {
      for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        std::string bytes;
        if (entry.path().filename() == "stats.dat" || entry.path().filename() == "autosave") failed |= 8;
        if (read_whole_file(entry.path().string(), 100, bytes, error) == WholeFile::done && bytes == "after") {
          failed |= 8;
        }
      }
    }
    if (fs::exists(settings + "/registry.dat")) failed |= 8;
    if (!save_set_left_alone()) failed |= 16;
    if (told_count != 1 || told_folder != (root / swap.told).string()) failed |= 32;
    const fs::path were = swap.behind_the_link ? elsewhere / "mine" : root / "Tavrisk/Ostrel";
    if (told_saves_were != were.string()) failed |= 64;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "4: a write failed, 8: one was written through the "
                                                            "moved folder, 16: the save set is written still, 32: "
                                                            "not told once of the folder, 64: nor where the saves "
                                                            "were";
}

INSTANTIATE_TEST_SUITE_P(Swaps, SaveSetSwapDeathTest,
                         ::testing::Values(Swap{"TavriskSwappedForALink", false,
                                                [](const fs::path& root, const fs::path& elsewhere) {
                                                  fs::rename(root / "Tavrisk", root / "Tavrisk.hidden");
                                                  fs::create_directory_symlink(elsewhere, root / "Tavrisk");
                                                },
                                                "Tavrisk"},
                                           Swap{"OstrelMovedAndMadeAgain", false,
                                                [](const fs::path& root, const fs::path&) {
                                                  fs::rename(root / "Tavrisk/Ostrel", root / "Tavrisk/Ostrel.old");
                                                  fs::create_directories(root / "Tavrisk/Ostrel/saves");
                                                },
                                                "Tavrisk/Ostrel"},
                                           Swap{"ThePlayersOwnLinkLeadsElsewhere", true,
                                                [](const fs::path&, const fs::path& elsewhere) {
                                                  fs::rename(elsewhere / "mine", elsewhere / "mine.old");
                                                  fs::create_directory(elsewhere / "mine");
                                                },
                                                "Tavrisk/Ostrel/saves", true}),
                         [](const ::testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

// The player's own links that the start judged are watched from then on,
// not from the first write through them: a folder exchanged behind one in
// between is told, naming the folder the link led to.
TEST(SaveSetDeathTest, ThePlayersLinksJudgedAtStartAreWatchedFromTheStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir temp;
  const fs::path elsewhere = temp / "elsewhere";
  const auto child = [&] {
    const std::string data = GameFoldersIn(temp.path());
    fs::create_directories(elsewhere / "mine");
    fs::create_directory_symlink(elsewhere / "mine", data + "saves");
    watch_save_set_folders(&record_told, {data + "saves"});
    fs::rename(elsewhere / "mine", elsewhere / "mine.old");
    fs::create_directory(elsewhere / "mine");
    std::string error;
    int failed = 0;
    if (!replace_whole_file(data + "saves/profiles.dat", "after", error)) failed |= 4;
    if (!fs::is_empty(elsewhere / "mine") || !fs::is_empty(elsewhere / "mine.old")) failed |= 8;
    if (told_count != 1 || told_folder != data + "saves") failed |= 16;
    if (told_saves_were != (elsewhere / "mine").string()) failed |= 32;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: the write failed, 8: written through the link, 16: not told once of it, 32: nor where the saves were";
}

// Exchanges a folder for a link the moment a save makes its temporary file:
// after the gate's answer, as another user who may change the folder above
// it does in one renameat2(RENAME_EXCHANGE).
class SwapAtTheTemporaryFile : public FileSteps {
 public:
  SwapAtTheTemporaryFile(fs::path folder, fs::path link) : folder_(std::move(folder)), link_(std::move(link)) {}

  FileHandle create_new(const std::string& path, unsigned mode) override {
    if (!swapped) swapped = ::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE) == 0;
    return FileSteps::create_new(path, mode);
  }

  bool swapped = false;

 private:
  fs::path folder_;
  fs::path link_;
};

// The player keeps the saves behind a link of theirs, to a folder of theirs
// in a folder that a member of their group owns and the group may change.
// The start tells that folder, and no save reaches the member's folder,
// however the folder is exchanged after the gate's answer.
TEST(SaveSetSwapAtTheWriteDeathTest, AFolderAboveWhereThePlayersLinkLeadsIsToldAtStartAndGetsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to another user";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr uid_t bob = 1001;  // of the account fixture, as the group "users"
  constexpr gid_t users = 100;
  test::TempDir temp;
  const fs::path shared = temp / "x";
  const fs::path theirs = temp / "theirs";
  const auto child = [&] {
    const std::string data = GameFoldersIn(temp.path());
    fs::create_directories(shared / "a_saves");
    fs::create_directories(theirs);
    fs::permissions(shared / "a_saves", fs::perms::owner_all);
    fs::create_directory_symlink(shared / "a_saves", data + "saves");
    fs::create_directory_symlink(theirs, shared / "swap");
    if (::chown(shared.c_str(), bob, users) != 0 || ::chmod(shared.c_str(), 0770) != 0 ||
        ::chown(theirs.c_str(), bob, bob) != 0 || ::lchown((shared / "swap").c_str(), bob, bob) != 0) {
      std::exit(2);
    }
    // The start, as the application makes it.
    const SaveSetSurvey survey = SurveyGameFoldersIn(temp.path());
    if (survey.foreign.empty()) {
      watch_save_set_folders(&record_told, survey.own_links);
    } else {
      leave_save_set_alone();
    }
    int failed = 0;
    if (survey.foreign.size() != 1 || survey.foreign.front().path != shared.string() ||
        survey.foreign.front().through != data + "saves") {
      failed |= 4;
    }
    SwapAtTheTemporaryFile steps(shared / "a_saves", shared / "swap");
    std::string error;
    if (!replace_whole_file(data + "saves/profiles.dat", "mine", error, steps)) failed |= 8;
    if (!fs::is_empty(theirs)) failed |= 16;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: not told at start, 8: the save failed, 16: written into the other user's folder";
}

// The start judged the folder above where the player's link leads as
// theirs alone; during play its owner makes it another member's and the
// group's, who exchanges the player's folder in it before a save: the save
// lands in the folder judged at start all the same.
TEST(SaveSetSwapAtTheWriteDeathTest, AFolderAboveWhereThePlayersLinkLeadsChangedDuringPlayGetsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to another user";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir temp;
  const fs::path shared = temp / "x";
  const fs::path theirs = temp / "theirs";
  const auto child = [&] {
    const std::string data = GameFoldersIn(temp.path());
    fs::create_directories(shared / "a_saves");
    fs::create_directories(theirs);
    fs::permissions(shared, fs::perms::owner_all);
    fs::create_directory_symlink(shared / "a_saves", data + "saves");
    const SaveSetSurvey survey = SurveyGameFoldersIn(temp.path());
    if (!survey.foreign.empty()) std::exit(2);
    watch_save_set_folders(&record_told, survey.own_links, survey.judged);
    if (!test::hand_over_the_folder_above(shared, "a_saves", theirs, false)) std::exit(2);
    SwapAtTheTemporaryFile steps(shared / "a_saves", shared / "swap");
    std::string error;
    int failed = 0;
    if (!replace_whole_file(data + "saves/profiles.dat", "mine", error, steps) || !steps.swapped) failed |= 4;
    if (!fs::is_empty(theirs)) failed |= 8;
    // The player's folder, now under the other name.
    if (!fs::exists(shared / "swap/profiles.dat")) failed |= 16;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: the save failed or nothing was exchanged, 8: written into the other user's folder, 16: not in the "
         "player's";
}

// Another user's link put at the missing folder above a data root outside
// the home, after the start judged the sticky folder that holds it:
// nothing of the game's is made through it.
TEST(SaveSetSwapAtTheWriteDeathTest, ALinkPutAtAMissingFolderAboveARootAfterTheStartGetsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr uid_t bob = 1001;
  test::TempDir temp;
  const fs::path sticky = temp / "sticky";
  const fs::path theirs = temp / "theirs";
  const auto child = [&] {
    fs::create_directories(sticky);
    fs::create_directories(theirs);
    if (::chmod(sticky.c_str(), 01777) != 0 || ::chown(theirs.c_str(), bob, bob) != 0) std::exit(2);
    ::setenv("XDG_DATA_HOME", (sticky / "t9p/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (temp / "config_home").c_str(), 1);
    const SaveSetSurvey survey =
        survey_save_set({temp / "home", {{user_data_root(), "XDG_DATA_HOME"}}, product_sub_folder}, fixture_accounts());
    if (!survey.foreign.empty()) std::exit(2);
    watch_save_set_folders(&record_told, survey.own_links, survey.judged);
    fs::create_directory_symlink(theirs, sticky / "t9p");
    if (::lchown((sticky / "t9p").c_str(), bob, bob) != 0) std::exit(2);
    const std::string data = Lark::GetAppDataFolder();
    int failed = 0;
    if (make_private_folders(data)) failed |= 4;
    std::string error;
    static_cast<void>(replace_whole_file(data + "profiles.dat", "mine", error));
    if (!fs::is_empty(theirs)) failed |= 8;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: the game's folders were made, 8: something was made in the other user's folder";
}

// A folder the game makes during play, below the folders judged at start,
// is made inside the judged folder's handle and reached without following
// a link; what has become of it before a save is judged as at start: one
// others may change, another user's, or a link in its place, gets nothing,
// and the save set is left alone from then on.
TEST(SaveSetSwapAtTheWriteDeathTest, AFolderMadeDuringPlayIsJudgedBeforeEachWriteIntoIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& elsewhere)> change;
    bool written;
  };
  const bool root = ::geteuid() == 0;
  const std::vector<Case> cases = {
      {"left as made", [](const fs::path&, const fs::path&) {}, true},
      {"every user may change it",
       [](const fs::path& folder, const fs::path&) { fs::permissions(folder, fs::perms::all); }, false},
      {"another user's",
       [](const fs::path& folder, const fs::path&) { static_cast<void>(::chown(folder.c_str(), 1001, 1001)); }, !root},
      {"a link in its place",
       [](const fs::path& folder, const fs::path& elsewhere) {
         fs::remove_all(folder);
         fs::create_directory_symlink(elsewhere, folder);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir temp;
    const fs::path elsewhere = temp / "elsewhere";
    const auto child = [&] {
      const std::string data = GameFoldersIn(temp.path());
      fs::create_directories(elsewhere);
      const SaveSetSurvey survey = SurveyGameFoldersIn(temp.path());
      if (!survey.foreign.empty()) std::exit(2);
      watch_save_set_folders(&record_told, survey.own_links, survey.judged);
      if (!make_private_folders(data + "later")) std::exit(4);
      c.change(data + "later", elsewhere);
      std::string error;
      const bool saved =
          replace_whole_file(data + "later/profiles.dat", "mine", error) && fs::exists(data + "later/profiles.dat");
      std::exit((saved == c.written ? 0 : 8) | (fs::is_empty(elsewhere) ? 0 : 16) |
                (save_set_left_alone() == c.written ? 32 : 0));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
        << "4: the folder was not made, 8: the save was " << (c.written ? "not " : "") << "made, 16: written "
        << "elsewhere, 32: the save set was " << (c.written ? "" : "not ") << "left alone";
  }
}

// The bytes of a file of the save set as the game reads it: through its
// players' files' reader, its open for reading and what it tells of the
// file's size; "absent", "failed" or a size that differs between them as
// such.
std::string AsTheGameReads(const std::string& path) {
  std::string bytes;
  std::string error;
  switch (read_whole_file(path, 100, bytes, error)) {
    case WholeFile::absent:
      return "absent";
    case WholeFile::failed:
      return "failed";
    case WholeFile::done:
      break;
  }
  const FileHandle file = open_file(path, {});
  if (file == invalid_file_handle) return "not opened";
  std::string opened(100, '\0');
  const std::int64_t n = read_file(file, opened.data(), opened.size());
  static_cast<void>(close_file(file));
  opened.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (opened != bytes) return "opened: " + opened;
  const PathStatus status = path_status(path);
  if (!status.regular || status.size != bytes.size()) return "another size: " + bytes;
  return bytes;
}

// The start judged the folder above where the player's link leads as
// theirs alone; during play its owner makes it another member's and the
// group's, who exchanges the player's folder in it for one of theirs
// before the game reads the autosave: the game reads the player's files,
// and a file only the other user's folder holds is not there for it.
TEST(SaveSetSwapAtTheReadDeathTest, AFolderAboveWhereThePlayersLinkLeadsChangedDuringPlayHandsNoFileOfTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to another user";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir temp;
  const fs::path shared = temp / "x";
  const fs::path theirs = temp / "theirs";
  const auto child = [&] {
    const std::string data = GameFoldersIn(temp.path());
    fs::create_directories(shared / "a_saves/autosave");
    fs::create_directories(theirs / "autosave");
    fs::permissions(shared, fs::perms::owner_all);
    fs::create_directory_symlink(shared / "a_saves", data + "saves");
    std::string error;
    for (const auto& [folder, bytes] : {std::pair(shared / "a_saves", "mine"), std::pair(theirs, "theirs")}) {
      if (!replace_whole_file(folder / "autosave/game.sav", bytes, error) ||
          !replace_whole_file(folder / "profiles.dat", bytes, error)) {
        std::exit(2);
      }
    }
    if (!replace_whole_file(theirs / "autosave/planted.sav", "theirs", error)) std::exit(2);
    const SaveSetSurvey survey = SurveyGameFoldersIn(temp.path());
    if (!survey.foreign.empty()) std::exit(2);
    watch_save_set_folders(&record_told, survey.own_links, survey.judged);
    if (!test::hand_over_the_folder_above(shared, "a_saves", theirs, true)) std::exit(2);
    int failed = 0;
    if (AsTheGameReads(data + "saves/autosave/game.sav") != "mine") failed |= 4;
    if (AsTheGameReads(data + "saves/profiles.dat") != "mine") failed |= 8;
    if (AsTheGameReads(data + "saves/autosave/planted.sav") != "absent" ||
        path_status(data + "saves/autosave/planted.sav").exists) {
      failed |= 16;
    }
    // Nor listed, nor found by a name in other case.
    const std::vector<DirectoryEntry> listed = list_directory(data + "saves/autosave/*.*");
    if (std::any_of(listed.begin(), listed.end(),
                    [](const DirectoryEntry& entry) { return entry.name == "planted.sav"; }) ||
        host_path(data + "saves/autosave/PLANTED.SAV") != data + "saves/autosave/PLANTED.SAV") {
      failed |= 64;
    }
    // Reading changed nothing and told nothing: the next write tells.
    if (told_count != 0 || save_set_left_alone()) failed |= 32;
    std::exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
      << "4: the autosave read was not the player's, 8: nor the players' file, 16: a file of the other user's "
         "was there for the game, 32: the reads told or left the save set, 64: it was listed or found by its name";
}

// A file's bytes as they lie on disk; empty when it cannot be read.
std::string BytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game's reads of a file that is not the player's: each that read it,
// after a blank; empty when none did. read_whole_file must fail (not take
// the file for one not there), and open_file must not open it.
std::string ReadsOfAFileNotThePlayers(const std::string& path) {
  std::string read;
  std::string bytes;
  std::string error;
  if (read_whole_file(path, 100, bytes, error) != WholeFile::failed) read += " read_whole_file";
  const FileHandle file = open_file(path, {});
  if (file != invalid_file_handle) {
    static_cast<void>(close_file(file));
    read += " open_file";
  }
  return read;
}

// The start as the application makes it: the save set judged, then left
// alone where anything was told, else watched through the judged folders.
// Whether anything was told.
bool StartAsTheGameDoes(const fs::path& temp) {
  const SaveSetSurvey survey = SurveyGameFoldersIn(temp);
  if (!survey.foreign.empty()) {
    leave_save_set_alone();
    return true;
  }
  watch_save_set_folders(&record_told, survey.own_links, survey.judged);
  return false;
}

// The player's link at a file's own name, to a file of theirs elsewhere,
// is read and saved through, the link kept, as a link of theirs to a
// folder is; a link there that is not the player's, or that leads to
// another user's file, is told at start and neither read through nor
// replaced. Outside the save set a link is read through as before.
TEST(SaveSetReadDeathTest, ALinkAtAFilesOwnNameIsReadAndSavedThroughOnlyWhereItIsThePlayersToTheirFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    uid_t link_owner;
    uid_t target_owner;
    bool told;
    // Where the link leads lies on another file system (/dev/shm), where
    // a temporary file beside the link could not be renamed over it.
    bool other_file_system;
  };
  const uid_t player = ::geteuid();
  const std::vector<Case> cases = {
      {"the player's link to their file", player, player, false, false},
      {"the player's link to their file on another file system", player, player, false, true},
      {"another user's link", test::other_member, test::other_member, true, false},
      {"the player's link to another user's file", player, test::other_member, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.told && player != 0) continue;  // another user's entries need the superuser
    test::TempDir temp;
    fs::path elsewhere = temp / "elsewhere";
    if (c.other_file_system) {
      struct stat shm;
      struct stat tmp;
      std::string made = "/dev/shm/nurax-test-XXXXXX";
      if (::stat("/dev/shm", &shm) != 0 || ::stat(temp.path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
          ::mkdtemp(made.data()) == nullptr) {
        continue;  // no other file system at hand
      }
      elsewhere = made;
    }
    const auto child = [&] {
      // A death test's child runs the test anew: what it made on the other
      // file system is its own to remove.
      const auto end = [&](int code) {
        if (c.other_file_system) fs::remove_all(elsewhere);
        std::exit(code);
      };
      const std::string data = GameFoldersIn(temp.path());
      fs::create_directories(data + "saves");
      fs::create_directories(elsewhere);
      fs::permissions(elsewhere, fs::perms::owner_all);
      std::string error;
      const std::vector<std::pair<fs::path, std::string>> links = {
          {data + "saves/profiles.dat", "players.dat"}, {user_config_folder() + "/registry.dat", "settings.dat"}};
      for (const auto& [link, target] : links) {
        if (!replace_whole_file(elsewhere / target, "elsewhere", error) ||
            ::chown((elsewhere / target).c_str(), c.target_owner, c.target_owner) != 0) {
          end(2);
        }
        fs::create_symlink(elsewhere / target, link);
        if (::lchown(link.c_str(), c.link_owner, c.link_owner) != 0) end(2);
      }
      if (StartAsTheGameDoes(temp.path()) != c.told) end(3);
      int failed = 0;
      for (const auto& [link, target] : links) {
        if (c.told) {
          // Not read, and not replaced by a save.
          if (!ReadsOfAFileNotThePlayers(link).empty()) failed |= 4;
          if (!replace_whole_file(link, "saved", error) || !fs::is_symlink(link) ||
              BytesOf(elsewhere / target) != "elsewhere") {
            failed |= 8;
          }
          continue;
        }
        if (AsTheGameReads(link) != "elsewhere") failed |= 4;
        if (!replace_whole_file(link, "saved", error)) failed |= 8;
        if (!fs::is_symlink(link) || fs::read_symlink(link) != elsewhere / target ||
            BytesOf(elsewhere / target) != "saved" || AsTheGameReads(link) != "saved") {
          failed |= 16;
        }
      }
      // Nothing left beside the links or where they lead: the temporary
      // files were made beside the targets and renamed over them.
      const auto entries = [](const fs::path& folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
      };
      if (entries(elsewhere) != 2 || entries(data + "saves") != 1) failed |= 32;
      fs::create_symlink(elsewhere / "players.dat", elsewhere / "beside.dat");
      if (!c.told && AsTheGameReads(elsewhere / "beside.dat") != "saved") failed |= 64;
      end(failed);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
        << "3: told at start or not as expected, 4: read (or not) through the link, 8: saved (or not) through it, "
           "16: the link was not kept or the save not read back, 32: files left beside, 64: a file outside the "
           "save set was not read through its link";
    if (c.other_file_system) fs::remove_all(elsewhere);
  }
}

// Another user's file in the player's saves folder, whatever its name's
// case or its count of links, is told at start and never read as the
// player's: neither in a copy that saves (through the judged folders,
// whatever the start told) nor in the copy that leaves the save set alone.
TEST(SaveSetReadDeathTest, AnotherUsersFileInTheSavesFolderIsToldAndNeverReadAsThePlayers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    const char* file;  // in "saves"
    bool hard_link;    // of the other user's file outside the save set
    bool linked;       // "saves" the player's link to a folder of theirs
  };
  const std::vector<Case> cases = {
      {"its own file", "profiles.dat", false, false},
      {"a hard link of its file", "profiles.dat", true, false},
      {"a name in other case", "PROFILES.DAT", false, false},
      {"behind the player's link", "profiles.dat", false, true},
  };
  for (const Case& c : cases) {
    for (const bool left_alone : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (left_alone ? ", left alone" : ", watched"));
      test::TempDir temp;
      const auto child = [&] {
        const std::string data = GameFoldersIn(temp.path());
        if (c.linked) {
          fs::create_directories(temp.path() / "mine");
          fs::create_directory_symlink(temp.path() / "mine", data + "saves");
        } else {
          fs::create_directories(data + "saves");
        }
        const fs::path file = data + "saves/" + c.file;
        const fs::path made = c.hard_link ? temp.path() / "theirs.dat" : file;
        std::string error;
        if (!replace_whole_file(made, "theirs", error) ||
            ::chown(made.c_str(), test::other_member, test::other_member) != 0) {
          std::exit(2);
        }
        if (c.hard_link) fs::create_hard_link(made, file);
        const SaveSetSurvey survey = SurveyGameFoldersIn(temp.path());
        int failed = 0;
        if (survey.foreign.size() != 1 || survey.foreign.front().kind != ForeignEntry::Kind::others_file ||
            survey.foreign.front().owner_name != "bob" || survey.foreign.front().path != file.string()) {
          failed |= 4;
        }
        if (left_alone) {
          leave_save_set_alone();
        } else {
          watch_save_set_folders(&record_told, survey.own_links, survey.judged);
        }
        // Asked for by the name the game gives it: not read, nor there for
        // the game (so that no saved game of it is offered).
        if (!ReadsOfAFileNotThePlayers(data + "saves/profiles.dat").empty() ||
            path_status(data + "saves/profiles.dat").exists) {
          failed |= 8;
        }
        // Nor opened to be written as the player's.
        FileOpenOptions written;
        written.access = FileAccess::write;
        written.creation = FileCreation::create_always;
        const FileHandle opened = open_file(data + "saves/profiles.dat", written);
        if (opened != invalid_file_handle) {
          static_cast<void>(close_file(opened));
          failed |= 16;
        }
        if (temp.read(fs::relative(file, temp.path())) != "theirs") failed |= 16;
        std::exit(failed);
      };
      EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
          << "4: not told at start as bob's file, 8: read as the player's, 16: opened to be written or cut";
    }
  }
}

// What another user does between the gate's answer and the write it let
// pass (set_after_gate_for_test): exchanges the game's folder with their
// link to a folder of theirs, once, at the first write below `below`.
struct AtTheGate {
  std::string below;
  fs::path game;
  fs::path link;
  bool exchanged = false;
};
AtTheGate* at_the_gate = nullptr;

void ExchangeAtTheGate(const std::string& path) {
  AtTheGate& at = *at_the_gate;
  if (at.exchanged || path.compare(0, at.below.size(), at.below) != 0) return;
  at.exchanged = ::renameat2(AT_FDCWD, at.game.c_str(), AT_FDCWD, at.link.c_str(), RENAME_EXCHANGE) == 0;
}

// The game's folder exchanged for another user's link after the gate let a
// write pass: what the write makes or removes is in the player's folder the
// start judged (now under another name), nothing in the other user's.
TEST(SaveSetSwapAtTheGateDeathTest, AFolderExchangedAfterTheGateGetsNothingMadeOrRemovedThroughIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    // The write, given the game's folder; the entry in the player's folder
    // that it leaves made ("later") or removed ("dump").
    std::function<bool(const std::string& data)> write;
    const char* made;
    const char* removed;
    bool made_file = false;
  };
  const std::vector<Case> cases = {
      {"a missing folder made", [](const std::string& data) { return make_directory(data + "later"); }, "later",
       nullptr},
      {"missing folders made private",
       [](const std::string& data) { return make_private_folders(data + "later/deeper"); }, "later/deeper", nullptr},
      {"a tree removed with a link in it", [](const std::string& data) { return remove_tree(data + "dump"); }, nullptr,
       "dump"},
      {"a file written as a stream",
       [](const std::string& data) {
         std::FILE* stream = open_file_stream(data + "later", "wb");
         return stream != nullptr && std::fclose(stream) == 0;
       },
       "later", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir temp;
    const fs::path theirs = temp / "theirs";
    const fs::path kept = temp / "kept";
    const auto child = [&] {
      const std::string data = GameFoldersIn(temp.path());
      const fs::path game = fs::path(data).parent_path();
      const fs::path moved = game.parent_path() / "swap";
      // A tree of the player's and one of the same names in the other
      // user's folder; in the player's a link to a folder of theirs that
      // stays.
      for (const fs::path& folder : {game, theirs}) fs::create_directories(folder / "dump/a/b");
      fs::create_directories(kept / "inside");
      fs::create_directory_symlink(kept, game / "dump/a/link");
      const SaveSetSurvey survey = SurveyGameFoldersIn(temp.path());
      if (!survey.foreign.empty()) std::exit(2);
      watch_save_set_folders(&record_told, survey.own_links, survey.judged);
      fs::create_directory_symlink(theirs, moved);
      AtTheGate at{data, game, moved};
      at_the_gate = &at;
      set_after_gate_for_test(&ExchangeAtTheGate);
      const bool written = c.write(data);
      set_after_gate_for_test(nullptr);
      int failed = 0;
      if (!written || !at.exchanged) failed |= 4;
      // The player's folder, now under the other name, got the write.
      if (c.made != nullptr &&
          !(c.made_file ? fs::is_regular_file(moved / c.made) : fs::is_directory(moved / c.made))) {
        failed |= 8;
      }
      if (c.removed != nullptr && fs::exists(moved / c.removed)) failed |= 8;
      // Nothing made or removed in the other user's folder, nor where the
      // player's link inside the tree leads.
      if (!fs::is_directory(theirs / "dump/a/b") || fs::exists(theirs / "later")) failed |= 16;
      if (!fs::is_directory(kept / "inside")) failed |= 32;
      std::exit(failed);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
        << "4: the write failed or nothing was exchanged, 8: the player's folder did not get it, 16: made or "
           "removed in the other user's folder, 32: removed where the link inside the tree leads";
  }
}

}  // namespace
}  // namespace nurax::platform
