// The built program where the player's folder keeps nothing: a folder the
// player may not write to, and a disk that fills up while the game runs.
// The game says so in one box, on the test's X server, which lacks what
// SDL's own box needs (zenity, core fonts): the program's pixel box shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* notice_title = "Progress not saved";
// Another user's ids for a test run by the superuser, who passes every
// permission: those of "nobody" on Debian, or any unused pair elsewhere.
constexpr uid_t other_user = 65534;
constexpr gid_t other_group = 65534;
// The small disk is the data root: the user's alone, as the game requires
// (a tmpfs's root is otherwise 1777).
constexpr const char* small_disk_options = "size=64m,mode=0700";
// A group in no group file: nothing shows that it is anybody's own.
constexpr gid_t shared_group = 4242;
// A user in no user file.
constexpr uid_t unnamed_user = 4243;

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class OstrelSaveNoticeTest : public ProgramWindowTest {
 protected:
  fs::path data_home() const { return temp.path() / "run/user/data_home"; }
  fs::path game_folder() const { return data_home() / "Tavrisk/Ostrel/"; }

  // The box, found by its title on the program's display and shown as the
  // program's own pixel box; its picture is kept beside the test.
  std::optional<WindowPicture> FindTheNotice(XWindowDriver& box, const std::string& what) {
    WindowPicture picture;
    const bool shown = wait_for_box(box, *run, notice_title, screen_limit, picture);
    const std::string kept = keep(picture, what);
    if (!shown) {
      ADD_FAILURE() << "no box \"" << notice_title << "\" (" << what << "); the last picture is " << kept << "\n"
                    << what_stands(box, *run);
      return std::nullopt;
    }
    return picture;
  }

  // A player of their own, for whom folders' modes hold even where the
  // test runs as the superuser; false when that cannot be had.
  bool RunAsAnotherUser() {
    if (::geteuid() != 0) return true;
    if (::access("/usr/bin/setpriv", X_OK) != 0) return false;
    setup.run_as = std::pair(other_user, other_group);
    return true;
  }

  // The text the box told, as the log has it.
  std::string ToldText() {
    const std::string log = run->log();
    const std::string lead = "told in the box \"Progress not saved\": ";
    const std::size_t told = log.find(lead);
    if (told == std::string::npos) return {};
    return log.substr(told + lead.size(), log.find('\n', told) - told - lead.size());
  }

  // Starts the game and answers the "Game not locked" box it must show.
  void StartAndAnswerNotLocked() {
    ASSERT_TRUE(Start());
    XWindowDriver box(setup.display);
    ASSERT_EQ(box_missing(box, *run, "Game not locked", "not_locked"), "");
    box.key("Return");
  }

  // The keyboard is the game's again: a new player reaches the main menu
  // (the settings are written as the game starts, and again at its end),
  // then the game is ended as a session's end ends it.
  void PlayToTheMainMenuAndEnd() {
    ASSERT_TRUE(ReachMainMenuAsANewPlayer());
    ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
    ExpectACleanEnd();
  }

  // Played to the main menu, the saves made to fail (`refuse`), then the
  // game ended as a session's end ends it: it ends by itself with no box,
  // and says on stderr and in its log what it could not save.
  void EndBySignalWhereTheSavesFail(const std::function<void()>& refuse, const std::string& cause) {
    ASSERT_TRUE(ReachMainMenuAsANewPlayer());
    refuse();
    ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
    ExpectAnEndBySignalThatDidNotSave(cause);
    EXPECT_EQ(run->log().find("told in the box \"Progress not saved\""), std::string::npos) << run->log();
  }

  // The game, sent SIGTERM, ends by itself (the limit only bounds a box
  // that would wait), and its last line, in the log and on stderr, says
  // what it could not save.
  void ExpectAnEndBySignalThatDidNotSave(const std::string& cause) {
    ExpectACleanEnd();
    const std::string log = run->log();
    const std::string ended = "Ended on signal 15 (SIGTERM); not everything is saved: Your progress";
    const std::size_t at = log.rfind(ended);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find('\n', at), log.size() - 1) << log;
    const std::string last = log.substr(at, log.size() - 1 - at);
    EXPECT_NE(last.find(cause), std::string::npos) << last;
    EXPECT_NE(run->output().find("Ostrel: " + last + "\n"), std::string::npos) << run->output();
    EXPECT_EQ((log + run->output()).find("the game is saved"), std::string::npos);
  }

  // The per-user data and configuration folders the player may not write
  // to, as a player may find them after a copy from another account.
  void MakeUserFoldersReadOnly() {
    setup.before_start = [](const fs::path& folder) {
      fs::permissions(folder / "user/data_home", fs::perms(0555));
      fs::permissions(folder / "user/config_home", fs::perms(0555));
    };
  }

  void ExpectACleanEnd() {
    ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(*run, 0, screen_limit));
    // Every box was a window: none fell back to the text on stderr.
    EXPECT_EQ(count_of(run->output(), std::string(notice_title) + "\nYour progress"), 0) << run->output();
    EXPECT_EQ(count_of(run->output(), "Error\nProperties was not saved"), 0) << run->output();
  }
};

TEST_F(OstrelSaveNoticeTest, AFolderThePlayerMayNotWriteToIsToldInOneBox) {
  if (!RunAsAnotherUser()) GTEST_SKIP() << "run as root without setpriv: modes would not hold";
  MakeUserFoldersReadOnly();
  ASSERT_TRUE(Start());

  // The settings are the first write, as the game starts: the box comes
  // before the first screen, and the keyboard answers it.
  XWindowDriver box(setup.display);
  ASSERT_TRUE(FindTheNotice(box, "at_start"));
  box.key("Return");
  // Nor could the game's lock be made in the data folder: that is told
  // too, in a box of its own.
  EXPECT_EQ(box_missing(box, *run, "Game not locked", "not_locked", screen_limit), "");
  box.key("Return");
  // The keyboard is the game's again: the name typed is taken.
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());

  // The saves at exit (SIGTERM saves as a confirmed quit does) fail too,
  // and are not told again.
  ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
  ExpectACleanEnd();
  // The box named both folders that refused by then, as they are (the
  // game's own folders below them were never made): the settings folder,
  // and the data folder, which refused the user configuration and keeps
  // the progress too.
  EXPECT_EQ(ToldText(), "Your progress and settings cannot be saved: the folders '" +
                            (run->folder() / "user/config_home/").string() + "' and '" + data_home().string() +
                            "/' may not be written to. Make them writable for your user to keep your progress and "
                            "settings.");
}

// A saves folder the player may enter but not write to (a restore with
// wrong modes, a read-only mount) is told at start, before a save fails
// there, and so again at the next start after a session ended by a signal.
TEST_F(OstrelSaveNoticeTest, ASavesFolderThePlayerMayNotWriteToIsToldAtEveryStart) {
  if (!RunAsAnotherUser()) GTEST_SKIP() << "run as root without setpriv: modes would not hold";
  const fs::path saves = game_folder() / "tavrisk/saves";
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(saves / "autosave");
    fs::permissions(saves, fs::perms(0555));
  };
  for (const char* start : {"first_start", "next_start"}) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(start == std::string("first_start") ? Start() : StartAgain());
    XWindowDriver box(setup.display);
    ASSERT_TRUE(FindTheNotice(box, start));
    EXPECT_EQ(ToldText(), "Your progress cannot be saved: the folder '" + saves.string() +
                              "/' may not be written to. Make it writable for your user to keep your progress.");
    box.key("Return");
    ASSERT_TRUE(ReachMainMenuAsANewPlayer());
    ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
    ExpectAnEndBySignalThatDidNotSave("may not be written to");
  }
  // Given back, so that the test's folder can be removed by a user who is
  // not the superuser.
  fs::permissions(saves, fs::perms(0755));
}

// The player's own players' file that they may not read (mode 0000): the
// start says that nothing new will be kept; a player made then cannot be
// saved, which is told as it is made (not only logged), and an end by
// signal does not say the game is saved.
TEST_F(OstrelSaveNoticeTest, APlayerMadeWhereThePlayersFileCannotBeReplacedIsToldAsItIsMade) {
  if (!RunAsAnotherUser()) GTEST_SKIP() << "run as root without setpriv: modes would not hold";
  const fs::path players = game_folder() / "tavrisk/saves/profiles.dat";
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(players.parent_path());
    if (!write_file(players, "players")) ADD_FAILURE() << "cannot write " << players;
    fs::permissions(players, fs::perms::none);
  };
  ASSERT_TRUE(Start());
  XWindowDriver box(setup.display);
  ASSERT_EQ(box_missing(box, *run, "Players not read", "players_not_read"), "");
  box.key("Return");
  ASSERT_TRUE(wait_for(name_dialog, "new-player dialog"));
  driver->type("Tester");
  driver->key("Return");
  ASSERT_TRUE(FindTheNotice(box, "player_made"));
  box.key("Return");
  ASSERT_TRUE(wait_for(main_menu, "main menu"));

  ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
  ExpectAnEndBySignalThatDidNotSave("could not be read whole");
  EXPECT_EQ(ToldText(), "Your progress cannot be saved: the file '" + players.string() +
                            "' could not be read whole and no copy of it could be made, so it is not replaced. Move "
                            "it aside to keep your progress.");
  const std::string log = run->log();
  EXPECT_NE(log.find("so new players and changes will not be kept this session."), std::string::npos) << log;
  EXPECT_EQ(read_file(players), "players");
}

// A box standing when the session's end comes ends as with its default
// answer; the box that would follow it ("Game not locked") is written to
// stderr and the log instead, and the game ends by itself.
TEST_F(OstrelSaveNoticeTest, ABoxStandingAtAnEndBySignalEndsAndTheNextIsWritten) {
  if (!RunAsAnotherUser()) GTEST_SKIP() << "run as root without setpriv: modes would not hold";
  MakeUserFoldersReadOnly();
  ASSERT_TRUE(Start());
  XWindowDriver box(setup.display);
  ASSERT_TRUE(FindTheNotice(box, "standing"));
  ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
  ExpectAnEndBySignalThatDidNotSave("may not be written to");
  const std::string log = run->log();
  EXPECT_EQ(log.find("told in the box \"Game not locked\""), std::string::npos) << log;
  EXPECT_NE(log.find("told on standard error \"Game not locked\": "), std::string::npos) << log;
  EXPECT_NE(run->output().find("\nGame not locked: "), std::string::npos) << run->output();
}

// Only the settings folder refuses: every save of progress is made, and
// the box says that the settings cannot be kept.
TEST_F(OstrelSaveNoticeTest, ASettingsFolderAloneIsToldAsTheSettings) {
  if (!RunAsAnotherUser()) GTEST_SKIP() << "run as root without setpriv: modes would not hold";
  setup.before_start = [](const fs::path& folder) { fs::permissions(folder / "user/config_home", fs::perms(0555)); };
  ASSERT_TRUE(Start());
  XWindowDriver box(setup.display);
  ASSERT_TRUE(FindTheNotice(box, "settings_alone"));
  box.key("Return");
  ASSERT_NO_FATAL_FAILURE(PlayToTheMainMenuAndEnd());
  EXPECT_EQ(ToldText(), "Your settings cannot be saved: the folder '" + (run->folder() / "user/config_home/").string() +
                            "' may not be written to. Make it writable for your user to keep your settings.");
  // The progress and the user configuration were kept.
  const std::string log = run->log();
  EXPECT_EQ(log.find("cannot save configuration file"), std::string::npos) << log;
  EXPECT_EQ(log.find("progress not saved"), std::string::npos) << log;
}

// Without a window manager the keyboard stays where a program last put it:
// another program may put it on the game's window behind the box. The
// player's Return there answers the box, as the game's window takes no key
// while the box waits.
TEST_F(OstrelSaveNoticeTest, AReturnOnTheGamesWindowBehindTheBoxAnswersIt) {
  if (!RunAsAnotherUser()) GTEST_SKIP() << "run as root without setpriv: modes would not hold";
  setup.before_start = [](const fs::path& folder) { fs::permissions(folder / "user/config_home", fs::perms(0555)); };
  ASSERT_TRUE(Start());
  XWindowDriver box(setup.display);
  ASSERT_TRUE(FindTheNotice(box, "behind"));
  // As another program would: the game's window is given the keyboard.
  XWindowDriver game(setup.display);
  ASSERT_TRUE(game.find_window("Ostrel", 800, 600, std::chrono::seconds(5)));
  ASSERT_TRUE(game.has_focus());
  game.key("Return");
  // The game goes on only once the box is answered.
  ASSERT_NO_FATAL_FAILURE(PlayToTheMainMenuAndEnd());
}

// The game's data folder as umask 002 leaves it where users share their
// primary group, and in it another member's link in place of the game's own
// folder: the game plays, saves nothing, and tells what to do about it.
TEST_F(OstrelSaveNoticeTest, AFolderOthersMayChangeIsToldAndNothingIsWrittenThroughTheirLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder a shared group and plant another user's link";
  const fs::path theirs = temp.path() / "theirs";
  const fs::path link = game_folder() / "tavrisk";
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(game_folder());
    fs::create_directory(theirs);
    fs::create_directory_symlink(theirs, link);
    if (::chown(game_folder().c_str(), static_cast<uid_t>(-1), shared_group) != 0 ||
        ::chmod(game_folder().c_str(), 0775) != 0 || ::chown(theirs.c_str(), other_user, other_group) != 0 ||
        ::lchown(link.c_str(), other_user, other_group) != 0) {
      ADD_FAILURE() << "cannot share the game's folder or plant the link";
    }
  };
  ASSERT_NO_FATAL_FAILURE(StartAndAnswerNotLocked());
  ASSERT_NO_FATAL_FAILURE(PlayToTheMainMenuAndEnd());

  EXPECT_TRUE(fs::is_empty(theirs)) << "written through the link: "
                                    << fs::begin(fs::recursive_directory_iterator(theirs))->path();
  // A told copy's lines go to stderr: the log beside the program is for a copy that saves.
  const std::string log = run->output();
  const std::size_t told = log.find("told in the box \"Game not locked\": ");
  ASSERT_NE(told, std::string::npos) << log;
  const std::string text = log.substr(told, log.find('\n', told) - told);
  const std::string folder = "'" + game_folder().parent_path().string() + "'";
  EXPECT_NE(text.find("The folder " + folder + " can be changed by the members of group 4242 (mode 0775)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("chmod go-w " + folder), std::string::npos) << text;
  EXPECT_NE(text.find("rm '" + link.string() + "'"), std::string::npos) << text;
}

// Judged before anything is made there: the copy that tells of a folder
// others may change makes nothing in it, no folder of its own either.
TEST_F(OstrelSaveNoticeTest, AFolderOthersMayChangeGetsNothingFromTheCopyThatTellsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder a shared group";
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(game_folder());
    if (::chown(game_folder().c_str(), static_cast<uid_t>(-1), shared_group) != 0 ||
        ::chmod(game_folder().c_str(), 0775) != 0) {
      ADD_FAILURE() << "cannot share the game's folder";
    }
  };
  ASSERT_NO_FATAL_FAILURE(StartAndAnswerNotLocked());
  ASSERT_NO_FATAL_FAILURE(PlayToTheMainMenuAndEnd());

  std::string made;
  for (const auto& entry : fs::recursive_directory_iterator(game_folder())) made += " " + entry.path().string();
  EXPECT_EQ(made, "") << "made in the folder others may change";
}

// A data root outside the home that is not the player's: another user's
// that a group may change, or the superuser's that every user may change
// (sticky or not). The game tells it at start, advises no command on it,
// and makes nothing inside it, neither its folders nor its lock.
struct ForeignRoot {
  const char* name;
  uid_t owner;
  gid_t group;
  mode_t mode;
  // The player: the superuser (who passes every permission, so that the
  // game could write there) or another user of its own.
  bool as_root;
  // What the box says of the folder.
  const char* told;
};

void PrintTo(const ForeignRoot& root, std::ostream* out) { *out << root.name; }

class OstrelForeignRootTest : public OstrelSaveNoticeTest, public ::testing::WithParamInterface<ForeignRoot> {};

TEST_P(OstrelForeignRootTest, IsToldWithoutACommandOnItAndGetsNothing) {
  const ForeignRoot& root = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another user";
  if (!root.as_root && !RunAsAnotherUser()) GTEST_SKIP() << "run as root without setpriv: modes would not hold";
  const fs::path srv = temp.path() / "srv";
  const fs::path data = srv / "x";
  setup.environment.emplace_back("XDG_DATA_HOME", data.string());
  setup.before_start = [&](const fs::path&) {
    fs::create_directories(data);
    if (::chmod(srv.c_str(), 0755) != 0 || ::chown(data.c_str(), root.owner, root.group) != 0 ||
        ::chmod(data.c_str(), root.mode) != 0) {
      ADD_FAILURE() << "cannot give the data root away";
    }
  };
  ASSERT_NO_FATAL_FAILURE(StartAndAnswerNotLocked());
  ASSERT_NO_FATAL_FAILURE(PlayToTheMainMenuAndEnd());

  std::string made;
  for (const auto& entry : fs::recursive_directory_iterator(data)) made += " " + entry.path().string();
  EXPECT_EQ(made, "") << "made in a data root that is not the player's";
  // A told copy's lines go to stderr: the log beside the program is for a copy that saves.
  const std::string log = run->output();
  const std::size_t at = log.find("told in the box \"Game not locked\": ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::string text = log.substr(at, log.find('\n', at) - at);
  const std::string quoted = "'" + data.string() + "'";
  EXPECT_NE(text.find("The folder " + quoted + " " + root.told), std::string::npos) << text;
  EXPECT_EQ(text.find("chmod"), std::string::npos) << text;
  EXPECT_EQ(text.find("mv "), std::string::npos) << text;
  EXPECT_NE(text.find("XDG_DATA_HOME"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Roots, OstrelForeignRootTest,
    ::testing::Values(ForeignRoot{"AnotherUsersSharedWithAGroup", unnamed_user, shared_group, 0775, true,
                                  "is user 4243's and can be changed by the members of group 4242 (mode 0775)"},
                      ForeignRoot{"TheSuperusersOpenToAll", 0, 0, 0777, false,
                                  "is the superuser's and can be changed by every user (mode 0777)"},
                      ForeignRoot{"TheSuperusersSticky", 0, 0, 01777, false,
                                  "is the superuser's and can be changed by every user (mode 1777)"}),
    [](const ::testing::TestParamInfo<ForeignRoot>& info) { return std::string(info.param.name); });

// A tmpfs of its own for the player's folder, unmounted at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(where) {
    if (::mount("ostrel-test", where.c_str(), "tmpfs", 0, small_disk_options) != 0) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (error_.empty()) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Empty when mounted.
  const std::string& error() const { return error_; }

  // Writes a file until the disk is full.
  void fill() const {
    std::ofstream filler(where_ / "filler.bin", std::ios::binary);
    const std::string block(64 * 1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }

 private:
  fs::path where_;
  std::string error_;
};

// The saves of an end by signal fail on a full disk: nobody may be there to
// answer a box, and the session waits for the game.
TEST_F(OstrelSaveNoticeTest, ADiskFullAtAnEndBySignalIsWrittenNamingTheFolderWithoutABox) {
  std::unique_ptr<SmallDisk> disk;
  std::string not_mounted;
  setup.before_start = [&](const fs::path& folder) {
    disk = std::make_unique<SmallDisk>(folder / "user/data_home");
    not_mounted = disk->error();
  };
  ASSERT_TRUE(Start());
  if (!not_mounted.empty()) GTEST_SKIP() << "no small disk for the player's folder (mount: " << not_mounted << ")";
  ASSERT_NO_FATAL_FAILURE(EndBySignalWhereTheSavesFail([&disk] { disk->fill(); }, "the disk that holds the folder"));
  const std::string log = run->log();
  EXPECT_NE(log.find("the disk that holds the folder '" + game_folder().string()), std::string::npos) << log;
}

// The same where the player's folders refuse the saves of the end, as they
// do once taken from the player during play.
TEST_F(OstrelSaveNoticeTest, AFolderThatRefusesTheSavesOfAnEndBySignalIsWrittenWithoutABox) {
  if (!RunAsAnotherUser()) GTEST_SKIP() << "run as root without setpriv: modes would not hold";
  ASSERT_TRUE(Start());
  std::vector<fs::path> taken;
  const auto refuse = [&] {
    for (const fs::path& root : {data_home(), run->folder() / "user/config_home"}) {
      taken.push_back(root);
      std::error_code error;
      for (auto entry = fs::recursive_directory_iterator(root, error); !error && entry != fs::end(entry);
           entry.increment(error)) {
        if (entry->is_directory()) taken.push_back(entry->path());
      }
    }
    for (const fs::path& folder : taken) fs::permissions(folder, fs::perms(0555));
  };
  EndBySignalWhereTheSavesFail(refuse, "may not be written to");
  // Given back, so that the test's folder can be removed by a user who is
  // not the superuser.
  for (const fs::path& folder : taken) fs::permissions(folder, fs::perms(0755));
}

}  // namespace
}  // namespace nurax::test
