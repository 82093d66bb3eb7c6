#include "foundation/files/save_notice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

TEST(SaveNotice, RefusedFullAndOtherwiseFailedSavesAreToldApart) {
  struct Case {
    std::uint32_t code;
    SaveRefusal refusal;
  };
  const Case cases[] = {
      {EACCES, SaveRefusal::not_writable}, {EPERM, SaveRefusal::not_writable}, {EROFS, SaveRefusal::not_writable},
      {ENOSPC, SaveRefusal::disk_full},    {EDQUOT, SaveRefusal::disk_full},   {EFBIG, SaveRefusal::disk_full},
      {EIO, SaveRefusal::failed},          {ENOENT, SaveRefusal::failed},      {0, SaveRefusal::none},
  };
  for (const Case& c : cases) EXPECT_EQ(save_refusal(c.code), c.refusal) << c.code;
}

// The game's folders inside a fresh folder, and every box the notice shows.
class SaveNoticeTest : public ::testing::Test {
 protected:
  SaveNoticeTest() {
    std::filesystem::create_directories(game + "saves/autosave");
    std::filesystem::create_directories(machine + "saves");
    platform::set_message_box_handler([this](const platform::MessageBoxRequest& box) {
      boxes.push_back(box);
      box_threads.push_back(std::this_thread::get_id());
      return std::optional(platform::MessageBoxAnswer::ok);
    });
  }
  ~SaveNoticeTest() override { platform::set_message_box_handler({}); }

  test::TempDir dir;
  test::ScopedEnv data_home{"XDG_DATA_HOME", dir / "data"};
  test::ScopedEnv common{"NURAX_COMMON_DATA", dir / "common"};
  test::ScopedEnv config_home{"XDG_CONFIG_HOME", dir / "config"};
  const std::string game = dir / "data/Tavrisk/Ostrel/";
  const std::string machine = dir / "common/Tavrisk/Ostrel/";
  std::vector<platform::MessageBoxRequest> boxes;
  std::vector<std::thread::id> box_threads;
  SaveNotice notice;
};

TEST_F(SaveNoticeTest, OneBoxASessionNamesEveryFolderNotedByThen) {
  struct Case {
    std::uint32_t code;
    std::string path;
    bool told;
  };
  const Case cases[] = {
      {0, game + "profiles.dat", false},         // no failure
      {EACCES, dir / "elsewhere/x.dat", false},  // not one of the game's folders
      {EACCES, game + "saves/profiles.dat", true},
      {EACCES, game + "saves/stats.dat", true},        // the same folder, named once
      {EROFS, game + "saves/autosave/a_1.dat", true},  // another folder
      {ENOSPC, machine + "saves/results.bin", true},   // a full disk, told in words
  };
  for (const Case& c : cases) EXPECT_EQ(notice.note(c.path, c.code), c.told) << c.path;
  EXPECT_TRUE(boxes.empty()) << "a save shows no box itself";

  notice.show_pending();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Progress not saved");
  EXPECT_EQ(boxes[0].text, "Your progress cannot be saved: the folders '" + game + "saves/' and '" + game +
                               "saves/autosave/' may not be written to, and the disk that holds the folder '" +
                               machine +
                               "saves/' is full. Make them writable for your user and free some space on it to "
                               "keep your progress.");

  // Told once: later failures, of any kind and folder, show nothing.
  EXPECT_TRUE(notice.note(game + "config/x.xml", ENOSPC));
  notice.show_pending();
  EXPECT_EQ(boxes.size(), 1u);
}

// The box says what cannot be kept: the settings alone when only their
// folder refused, the progress too once a data folder refused anything,
// since progress is kept there.
TEST_F(SaveNoticeTest, TheBoxSaysWhatCannotBeKept) {
  const std::string settings = dir / "config/Tavrisk/Ostrel/";
  std::filesystem::create_directories(settings);
  struct Note {
    std::string path;
    std::uint32_t code;
    SavedData what;
  };
  const struct Case {
    const char* name;
    std::vector<Note> notes;
    std::string text;
  } cases[] = {
      {"the settings folder alone",
       {{settings + "registry.dat", EACCES, SavedData::settings}},
       "Your settings cannot be saved: the folder '" + settings +
           "' may not be written to. Make it writable for your user to keep your settings."},
      {"the data and settings folders",
       {{settings + "registry.dat", EACCES, SavedData::settings},
        {game + "Rokul_user.cfg.xml", EACCES, SavedData::settings}},
       "Your progress and settings cannot be saved: the folders '" + settings + "' and '" + game +
           "' may not be written to. Make them writable for your user to keep your progress and settings."},
      {"a full disk under the settings",
       {{settings + "registry.dat", ENOSPC, SavedData::settings}},
       "Your settings cannot be saved: the disk that holds the folder '" + settings +
           "' is full. Free some space on it to keep your settings."},
      {"a full disk under the progress, then the settings",
       {{game + "saves/profiles.dat", ENOSPC, SavedData::progress},
        {settings + "registry.dat", ENOSPC, SavedData::settings}},
       "Your progress and settings cannot be saved: the disk that holds the folders '" + game + "saves/' and '" +
           settings + "' is full. Free some space on it to keep your progress and settings."},
      {"the settings, then the progress in a folder named already",
       {{game + "Rokul_user.cfg.xml", EACCES, SavedData::settings}, {game + "ws.dat", EACCES, SavedData::progress}},
       "Your progress and settings cannot be saved: the folder '" + game +
           "' may not be written to. Make it writable for your user to keep your progress and settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveNotice fresh;
    for (const Note& n : c.notes) EXPECT_TRUE(fresh.note(n.path, n.code, n.what)) << n.path;
    boxes.clear();
    fresh.show_pending();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Progress not saved");
    EXPECT_EQ(boxes[0].text, c.text);
  }
}

TEST_F(SaveNoticeTest, NothingNotedShowsNothing) {
  notice.show_pending();
  EXPECT_FALSE(notice.note(game + "ws.dat", 0));
  notice.show_pending();
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SaveNoticeTest, AFullDiskAloneIsToldInWords) {
  EXPECT_TRUE(notice.note(game + "ws.dat", EDQUOT));
  notice.show_pending();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Your progress cannot be saved: the disk that holds the folder '" + game +
                               "' is full. Free some space on it to keep your progress.");
}

// A run ended from outside ends without waiting for anybody: what a box
// would say goes to standard error (and the log) instead, and no box
// follows.
TEST_F(SaveNoticeTest, APendingNoticeToldInWritingGoesToStandardErrorAndNoBoxFollows) {
  EXPECT_TRUE(notice.note(game + "ws.dat", EDQUOT));
  ::testing::internal::CaptureStderr();
  notice.show_pending(Telling::in_writing);
  // The log's own lines go to stderr as well where another test program of
  // this build holds the log file meanwhile: the notice's lines are judged.
  std::istringstream captured(::testing::internal::GetCapturedStderr());
  std::string written;
  for (std::string line; std::getline(captured, line);) {
    if (!line.starts_with("[")) written += line + "\n";
  }
  notice.show_pending();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(written, "Progress not saved: Your progress cannot be saved: the disk that holds the folder '" + game +
                         "' is full. Free some space on it to keep your progress.\n");
}

// The end of such a run is judged on every save of the session: one that
// failed during play (a player made) may never be written again. Where one
// failed, the whole text is given, whether its box was shown or not, and no
// box follows; where none did, nothing.
TEST_F(SaveNoticeTest, EveryFailedSaveOfTheSessionIsGivenWholeAtTheEnd) {
  EXPECT_EQ(notice.failed_in_session(), "") << "none failed";
  EXPECT_TRUE(notice.note(game + "saves/profiles.dat", EACCES));
  notice.show_pending();
  ASSERT_EQ(boxes.size(), 1u) << "the end asked of before kept no box from showing";
  EXPECT_EQ(notice.failed_in_session(), boxes[0].text) << "failed during play, told in its box";

  SaveNotice pending;
  EXPECT_TRUE(pending.note(game + "saves/profiles.dat", EACCES));
  EXPECT_TRUE(pending.note(machine + "saves/results.bin", ENOSPC));
  EXPECT_EQ(pending.failed_in_session(),
            "Your progress cannot be saved: the folder '" + game +
                "saves/' may not be written to, and the disk that holds the folder '" + machine +
                "saves/' is full. Make it writable for your user and free some space on it to keep your progress.");
  pending.show_pending();
  EXPECT_EQ(boxes.size(), 1u) << "a box after the text was given";
}

// A save that fails for any other cause (its folder exchanged back before
// the rename, say) is told too, naming the folder.
TEST_F(SaveNoticeTest, ASaveThatFailsForAnyOtherCauseIsToldNamingTheFolder) {
  EXPECT_TRUE(notice.note(game + "saves/profiles.dat", ENOENT));
  EXPECT_TRUE(notice.note(game + "saves/stats.dat", EIO));  // the same folder, named once
  notice.show_pending();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Your progress cannot be saved: saving in the folder '" + game +
                               "saves/' failed. Check what stands in it to keep your progress.");
}

TEST_F(SaveNoticeTest, AFailureOnAnotherThreadIsShownByTheThreadThatShowsPending) {
  std::thread worker([this] { EXPECT_TRUE(notice.note(game + "ws.dat", EACCES)); });
  worker.join();
  EXPECT_TRUE(boxes.empty());
  notice.show_pending();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(box_threads[0], std::this_thread::get_id());
  EXPECT_EQ(boxes[0].text, "Your progress cannot be saved: the folder '" + game +
                               "' may not be written to. Make it writable for your user to keep your progress.");
}

// A save that would have made its folder names the nearest folder that is
// there, which is the one that refused; the settings store's folder is one
// of the game's own.
TEST_F(SaveNoticeTest, AFolderNotMadeYetIsToldByTheNearestOneThatIsThere) {
  const std::string settings = dir / "config/Tavrisk/Ostrel/";
  std::filesystem::create_directories(settings);
  EXPECT_TRUE(notice.note(game + "tavrisk/saves/autosave/a_1.dat", EACCES));
  EXPECT_TRUE(notice.note(game + "tavrisk/saves/profiles.dat", EACCES));
  EXPECT_TRUE(notice.note(settings + "registry.dat", EACCES));
  EXPECT_FALSE(notice.note(dir / "config/other/registry.dat", EACCES));
  notice.show_pending();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Your progress cannot be saved: the folders '" + game + "' and '" + settings +
                               "' may not be written to. Make them writable for your user to keep your progress.");
}

// Runs `work` in a child process as a player to whom folders' modes apply
// (where this is the superuser, who passes them, another user to whom the
// folder is handed); its exit code, or -1.
int as_a_player(const std::filesystem::path& folder, const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0) {
      constexpr uid_t nobody = 65534;
      bool handed = ::lchown(folder.c_str(), nobody, nobody) == 0;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        handed = handed && ::lchown(entry.path().c_str(), nobody, nobody) == 0;
      }
      if (!handed || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(100);
    }
    ::_exit(work());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole data folder read-only, as a copy from another account leaves it:
// the settings there refuse first, as the game starts; the saves' folder
// would refuse only later, after the box. The box names both.
TEST_F(SaveNoticeTest, TheFirstDataFolderToRefuseBringsInTheOthersThePlayerMayNotWriteTo) {
  namespace fs = std::filesystem;
  for (const char* folder : {"tavrisk/config", "tavrisk/saves"}) {
    fs::create_directories(game + folder);
    fs::permissions(game + folder, fs::perms(0555));
  }
  const std::string expected = "Your progress and settings cannot be saved: the folders '" + game +
                               "tavrisk/config/' and '" + game +
                               "tavrisk/saves/' may not be written to. Make them writable for your user to keep your "
                               "progress and settings.";
  EXPECT_EQ(as_a_player(dir.path(),
                        [&] {
                          if (!notice.note(game + "tavrisk/config/user.xml", EACCES, SavedData::settings)) return 1;
                          notice.show_pending();
                          if (boxes.size() != 1) return 2;
                          if (boxes[0].text != expected) {
                            std::fprintf(stderr, "told: %s\n", boxes[0].text.c_str());
                            return 3;
                          }
                          // The saves' refusal later is no news: no second box.
                          if (!notice.note(game + "tavrisk/saves/profiles.dat", EACCES)) return 4;
                          notice.show_pending();
                          return boxes.size() == 1 ? 0 : 5;
                        }),
            0);
}

// A file not read whole of which no copy could be made is not replaced: its
// save failed, whatever error the copy left. Where its folder took the copy
// and its disk had room, the file stood in the way itself, and is named.
TEST_F(SaveNoticeTest, AFileNotReplacedIsToldByWhatStoodInTheWay) {
  const std::string players = game + "saves/profiles.dat";
  const std::string stats = machine + "saves/stats.dat";
  const std::string players_told =
      "Your progress cannot be saved: the file '" + players +
      "' could not be read whole and no copy of it could be made, so it is not replaced. Move it aside to keep your "
      "progress.";
  struct Note {
    std::string path;
    std::uint32_t code;
    bool not_replaced = true;  // else a save that failed
  };
  const struct Case {
    const char* name;
    std::vector<Note> notes;
    std::string text;
  } cases[] = {
      {"a file this user may not read", {{players, EACCES}}, players_told},
      {"a copy that left no error", {{players, 0}}, players_told},
      {"two files, one noted twice",
       {{players, EIO}, {stats, EIO}, {players, EACCES}},
       "Your progress cannot be saved: the files '" + players + "' and '" + stats +
           "' could not be read whole and no copy of them could be made, so they are not replaced. Move them aside "
           "to keep your progress."},
      {"a copy the disk had no room for",
       {{players, ENOSPC}},
       "Your progress cannot be saved: the disk that holds the folder '" + game +
           "saves/' is full. Free some space on it to keep your progress."},
      {"beside a save that failed in its folder",
       {{game + "saves/stats.dat", EIO, false}, {players, EIO}},
       "Your progress cannot be saved: saving in the folder '" + game + "saves/' failed, and the file '" + players +
           "' could not be read whole and no copy of it could be made, so it is not replaced. Check what stands in it "
           "and move it aside to keep your progress."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveNotice fresh;
    for (const Note& n : c.notes) {
      EXPECT_TRUE(n.not_replaced ? fresh.note_not_replaced(n.path, n.code) : fresh.note(n.path, n.code)) << n.path;
    }
    EXPECT_EQ(fresh.failed_in_session(), c.text);
  }
  EXPECT_FALSE(notice.note_not_replaced(dir / "elsewhere/profiles.dat", EACCES)) << "not one of the game's folders";

  // A file read in part in a folder the player may not write to: the folder
  // refused the copy.
  std::filesystem::permissions(game + "saves", std::filesystem::perms(0555));
  EXPECT_EQ(as_a_player(dir.path(),
                        [&] {
                          if (!notice.note_not_replaced(players, EACCES)) return 1;
                          const std::string told = notice.failed_in_session();
                          if (told == "Your progress cannot be saved: the folder '" + game +
                                          "saves/' may not be written to. Make it writable for your user to keep "
                                          "your progress.") {
                            return 0;
                          }
                          std::fprintf(stderr, "told: %s\n", told.c_str());
                          return 2;
                        }),
            0);
  std::filesystem::permissions(game + "saves", std::filesystem::perms(0755));
}

}  // namespace
}  // namespace nurax
