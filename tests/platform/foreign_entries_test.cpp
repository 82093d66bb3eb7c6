#include "platform/foreign_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/account_fixture.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

// alice, bob and the shared group "users" of the account fixture.
constexpr uid_t alice = 1000;
constexpr uid_t bob = 1001;
constexpr gid_t users = 100;

struct Found {
  std::string path;  // below the test's folder
  ForeignEntry::Kind kind;
  std::string who;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* out) {
  *out << found.path << " (" << static_cast<int>(found.kind) << ", " << found.who << ")";
}

class ForeignEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders and links to another user";
    fs::create_directories(game());
  }

  fs::path game() const { return dir.path() / "root/Tavrisk/Ostrel"; }

  // The test's folder is the home, "root" the one data root unless given;
  // the player is the test's user unless given.
  SaveSetSurvey survey(const std::vector<std::string>& roots = {"root"}, const std::string& home = "",
                       std::optional<uid_t> player = std::nullopt, const std::vector<std::string>& kept = {}) const {
    SaveSetFolders folders{dir / home, {}, "Tavrisk/Ostrel"};
    for (const std::string& root : roots) folders.roots.push_back({dir / root, "XDG_DATA_HOME"});
    if (player) folders.user = *player;
    folders.kept = kept;
    return survey_save_set(folders, fixture_accounts());
  }

  std::vector<Found> found(const SaveSetSurvey& survey) const {
    std::vector<Found> all;
    const std::string prefix = dir.path().string() + "/";
    for (const ForeignEntry& entry : survey.foreign) {
      all.push_back({entry.path.substr(prefix.size()), entry.kind, entry.who});
    }
    std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) { return a.path < b.path; });
    return all;
  }
  std::vector<Found> found() const { return found(survey()); }

  // The folders the game keeps below its folder, as the game names them.
  std::vector<std::string> kept_folders() const {
    return {(game() / "tavrisk/saves").string(), (game() / "tavrisk/saves/autosave").string(),
            (game() / "tavrisk/config").string()};
  }

  using Folders = std::vector<std::tuple<const char*, uid_t, gid_t, mode_t>>;

  // For one case of a table: the folders the last case made removed, the
  // player's "tavrisk" folder made anew, then the case's folders, each with
  // its owner, group and mode.
  void LayOut(std::initializer_list<const char*> made, const Folders& folders) const {
    for (const char* path : made) fs::remove_all(dir.path() / path);
    fs::remove_all(game() / "tavrisk");
    fs::create_directories(game() / "tavrisk");
    ASSERT_EQ(::chown((game() / "tavrisk").c_str(), alice, alice), 0);
    for (const auto& [path, owner, group, mode] : folders) {
      fs::create_directory(dir.path() / path);
      ASSERT_EQ(::chown((dir.path() / path).c_str(), owner, group), 0);
      ASSERT_EQ(::chmod((dir.path() / path).c_str(), mode), 0);
    }
  }

  static void share(const fs::path& path, gid_t group, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }

  test::TempDir dir;
};

TEST_F(ForeignEntriesTest, FoldersOfTheUsersOwnAreNone) {
  fs::create_directories(game() / "tavrisk/saves");
  // The superuser's group is its own, as a private group under umask 002.
  share(game() / "tavrisk", 0, 0770);
  // A link of the user's own to a file of the superuser's, in folders
  // only the superuser may change, is read and saved through.
  fs::create_symlink("/etc/passwd", game() / "tavrisk/saves/profiles.dat");
  EXPECT_EQ(found(), std::vector<Found>{});
  EXPECT_TRUE(survey({"missing"}).foreign.empty());
}

// Another user's file in the player's saves folder, however it came there
// (a file of theirs, a hard link of one, a name in other case that the
// game's lookup without regard to case finds), is told with its owner, and
// with a command only where the folder is the player's; the player's own
// files and the superuser's are not.
TEST_F(ForeignEntriesTest, AnotherUsersFileInTheSaveSetIsToldWithItsOwnerWhateverItsNameOrLinks) {
  struct Case {
    const char* name;
    const char* file;  // in tavrisk/saves
    uid_t owner;
    bool hard_link;  // of the owner's file outside the save set
    uid_t folder_owner;
    const char* fix;  // after the owner in the text; none where nothing is told
  };
  const char* move = "to put it right, move it out of the way: mv ";
  const std::vector<Case> cases = {
      {"its own file", "profiles.dat", bob, false, alice, move},
      {"a hard link of its file", "profiles.dat", bob, true, alice, move},
      {"a name in other case", "PROFILES.DAT", bob, false, alice, move},
      {"in the superuser's folder", "profiles.dat", bob, false, 0,
       "keep the game's folders in a folder of your own instead: set XDG_DATA_HOME to one."},
      {"the player's own file", "profiles.dat", alice, false, alice, nullptr},
      {"a hard link of the superuser's file", "profiles.dat", 0, true, alice, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayOut({"theirs"}, {{"root/Tavrisk/Ostrel/tavrisk/saves", c.folder_owner, c.folder_owner, 0755},
                        {"theirs", c.owner, c.owner, 0755}});
    const fs::path file = game() / "tavrisk/saves" / c.file;
    const fs::path made = c.hard_link ? dir.path() / "theirs/players.dat" : file;
    dir.write(fs::relative(made, dir.path()), "players");
    ASSERT_EQ(::chown(made.c_str(), c.owner, c.owner), 0);
    if (c.hard_link) fs::create_hard_link(made, file);

    const SaveSetSurvey walked = survey({"root"}, "", alice, kept_folders());
    if (c.fix == nullptr) {
      EXPECT_EQ(found(walked), std::vector<Found>{});
      continue;
    }
    const std::vector<Found> expected = {{"root/Tavrisk/Ostrel/tavrisk/saves/" + std::string(c.file),
                                          ForeignEntry::Kind::others_file, "user bob, its owner"}};
    EXPECT_EQ(found(walked), expected);
    ASSERT_EQ(walked.foreign.size(), 1u);
    const std::string quoted = "'" + file.string() + "'";
    const std::string fix = c.fix == move ? move + quoted + " '" + file.string() + ".not-mine'." : c.fix;
    EXPECT_EQ(foreign_entry_text(walked.foreign.front()), "The file " + quoted + " is user bob's; " + fix);
    // The game's read of it is not told again.
    EXPECT_EQ(walked.foreign.front().unread, file.string());
  }
}

// Where the player's own link stands in the game's folder or on the way to
// a folder it keeps, what it leads to is judged as a plain folder there
// would be: another user's file is told with its owner and is not read,
// and so is a named pipe, whoever's it is; the player's own file is not.
TEST_F(ForeignEntriesTest, WhatStandsBehindThePlayersLinkIsJudgedAsInAPlainFolder) {
  struct Case {
    const char* link;  // below the test's folder, to its folder "mine"
    const char* file;  // below "mine"
    uid_t owner;
    bool pipe;
  };
  const std::vector<Case> cases = {
      {"root/Tavrisk/Ostrel/tavrisk", "saves/profiles.dat", bob, false},
      {"root/Tavrisk/Ostrel/tavrisk", "grm.dat", bob, false},
      {"root/Tavrisk/Ostrel/tavrisk/saves", "profiles.dat", bob, false},
      {"root/Tavrisk/Ostrel/tavrisk/saves/autosave", "1.sav", bob, false},
      {"root/Tavrisk/Ostrel/tavrisk/config", "Rokul_user.cfg.xml", bob, false},
      {"conf/Tavrisk/Ostrel", "registry.dat", bob, false},
      {"root/Tavrisk/Ostrel/tavrisk/saves/autosave", "1.sav", alice, true},
      {"root/Tavrisk/Ostrel/tavrisk/saves", "profiles.dat", alice, false},
      {"root/Tavrisk/Ostrel/tavrisk", "saves/autosave/1.sav", alice, false},
      {"conf/Tavrisk/Ostrel", "registry.dat", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " to " + c.file);
    LayOut({"mine", "conf"}, {{"mine", alice, alice, 0755}});
    fs::create_directories(game() / "tavrisk/saves/autosave");
    fs::create_directories(dir.path() / "conf/Tavrisk");
    const fs::path link = dir.path() / c.link;
    fs::remove_all(link);
    const fs::path file = dir.path() / "mine" / c.file;
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::chown(file.parent_path().c_str(), alice, alice), 0);
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else {
      dir.write(fs::relative(file, dir.path()), "x");
    }
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);
    fs::create_directory_symlink(dir.path() / "mine", link);
    ASSERT_EQ(::lchown(link.c_str(), alice, alice), 0);

    const SaveSetSurvey walked = survey({"root", "conf"}, "", alice, kept_folders());
    const fs::path named = link / c.file;
    if (c.owner != bob && !c.pipe) {
      EXPECT_EQ(found(walked), std::vector<Found>{});
      continue;
    }
    ASSERT_EQ(walked.foreign.size(), 1u) << foreign_entry_text(walked.foreign.front());
    const ForeignEntry& told = walked.foreign.front();
    EXPECT_EQ(told.path, named.string());
    EXPECT_EQ(told.unread, named.string());
    const std::string quoted = "'" + named.string() + "'";
    EXPECT_EQ(foreign_entry_text(told), c.pipe ? "What stands at " + quoted +
                                                     " is a named pipe of yours, not a file; to put it right, move it "
                                                     "out of the way: mv " +
                                                     quoted + " '" + named.string() + ".old'."
                                               : "The file " + quoted +
                                                     " is user bob's; to put it right, move it out of the way: mv " +
                                                     quoted + " '" + named.string() + ".not-mine'.");
  }
}

// The player's link at a file's own name is read and saved as the file it
// leads to, hop by hop, where that is a file of theirs in a folder nobody
// else may change; any other link there is told.
TEST_F(ForeignEntriesTest, ThePlayersLinkAtAFilesOwnNameIsKeptOnlyWhereItLeadsToAFileOfTheirs) {
  struct Case {
    const char* name;
    const char* target;  // below the test's folder
    uid_t link_owner;
    Found found;       // none for a path left empty
    const char* text;  // with the link's and the target's paths for %L and %T
  };
  const std::vector<Case> cases = {
      {"to the player's file", "mine/players.dat", alice, {}, ""},
      {"through another link of theirs", "mine/hop", alice, {}, ""},
      {"to another user's file",
       "theirs/players.dat",
       alice,
       {"theirs/players.dat", ForeignEntry::Kind::others_file, "user bob, its owner"},
       "The file %T, where your link %L leads, is user bob's; to put it right, remove the link: rm %L."},
      {"to a file in a folder others may change",
       "open/players.dat",
       alice,
       {"open", ForeignEntry::Kind::folder, "the members of group users (mode 0775)"},
       "The folder %T, on the way to where your link %L leads, can be changed by the members of group users "
       "(mode 0775); to put it right: chmod go-w %T."},
      {"to nothing",
       "mine/none.dat",
       alice,
       {"root/Tavrisk/Ostrel/tavrisk/saves/profiles.dat", ForeignEntry::Kind::unreachable, "user alice, its owner"},
       "The link %L leads to no file; to put it right, remove the link: rm %L."},
      {"another user's link",
       "mine/players.dat",
       bob,
       {"root/Tavrisk/Ostrel/tavrisk/saves/profiles.dat", ForeignEntry::Kind::link, "user bob, its owner"},
       "The link %L can be changed by user bob, its owner; to put it right, remove the link: rm %L."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayOut({"mine", "theirs", "open"}, {{"root/Tavrisk/Ostrel/tavrisk/saves", alice, alice, 0700},
                                        {"mine", alice, alice, 0700},
                                        {"theirs", 0, 0, 0755},
                                        {"open", alice, users, 0775}});
    for (const char* file : {"mine/players.dat", "theirs/players.dat", "open/players.dat"}) {
      dir.write(file, "players");
      ASSERT_EQ(::chown((dir.path() / file).c_str(), file[0] == 't' ? bob : alice, alice), 0);
    }
    fs::create_symlink(dir.path() / "mine/players.dat", dir.path() / "mine/hop");
    ASSERT_EQ(::lchown((dir.path() / "mine/hop").c_str(), alice, alice), 0);
    const fs::path link = game() / "tavrisk/saves/profiles.dat";
    fs::create_symlink(dir.path() / c.target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);

    const SaveSetSurvey walked = survey({"root"}, "", alice);
    const bool kept = std::any_of(walked.judged.begin(), walked.judged.end(), [&](const JudgedFolder& judged) {
      return judged.path() == link.string() && judged.file() == "players.dat";
    });
    if (c.found.path.empty()) {
      EXPECT_EQ(found(walked), std::vector<Found>{});
      EXPECT_TRUE(kept);
      continue;
    }
    EXPECT_EQ(found(walked), std::vector<Found>{c.found});
    EXPECT_FALSE(kept);
    ASSERT_EQ(walked.foreign.size(), 1u);
    std::string text = c.text;
    for (const auto& [mark, path] : {std::pair("%L", link), std::pair("%T", dir.path() / c.found.path)}) {
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 2, "'" + path.string() + "'");
    }
    EXPECT_EQ(foreign_entry_text(walked.foreign.front()), text);
    // The game's read at the link's name is not told again.
    EXPECT_EQ(walked.foreign.front().unread, link.string());
  }
}

TEST_F(ForeignEntriesTest, EachFolderOthersMayChangeAndEachLinkOfAnotherUserIsFound) {
  // The game's folders as umask 002 leaves them with a shared group; in
  // them, a member's link in place of the game's folder and a folder of
  // theirs, and the user's own link to a folder that everyone may write.
  share(dir.path() / "root/Tavrisk", users, 0775);
  share(game(), users, 0775);
  fs::create_directories(dir.path() / "theirs/inside");
  fs::create_directory_symlink(dir.path() / "theirs", game() / "tavrisk");
  ASSERT_EQ(::lchown((game() / "tavrisk").c_str(), bob, bob), 0);
  fs::create_directories(game() / "common/Tavrisk");
  ASSERT_EQ(::chown((game() / "common/Tavrisk").c_str(), bob, bob), 0);
  fs::create_directories(dir.path() / "open");
  share(dir.path() / "open", 0, 01777);
  fs::create_directory_symlink(dir.path() / "open", game() / "screenshots");

  const std::vector<Found> expected = {
      {"root/Tavrisk", ForeignEntry::Kind::folder, "the members of group users (mode 0775)"},
      {"root/Tavrisk/Ostrel", ForeignEntry::Kind::folder, "the members of group users (mode 0775)"},
      {"root/Tavrisk/Ostrel/common/Tavrisk", ForeignEntry::Kind::others_folder, "user bob, its owner"},
      {"root/Tavrisk/Ostrel/screenshots", ForeignEntry::Kind::own_link, "every user (mode 1777)"},
      {"root/Tavrisk/Ostrel/tavrisk", ForeignEntry::Kind::link, "user bob, its owner"},
  };
  EXPECT_EQ(found(), expected);
}

TEST_F(ForeignEntriesTest, TheRootsAndTheFoldersBetweenThemAndTheHomeAreJudgedAsTheSaveSetIs) {
  // umask 002 with a shared primary group: the data root, the folder above
  // it and the configuration root are the group's to change.
  const fs::path home = dir.path() / "home";
  fs::create_directories(home / "local/share/Tavrisk/Ostrel");
  fs::create_directories(home / "config/Tavrisk/Ostrel");
  share(home / "local", users, 0775);
  share(home / "local/share", users, 02775);
  share(home / "config", users, 0770);
  // The home is judged too (a group that may change it may exchange what
  // lies in it); above a root elsewhere, a sticky folder of the
  // superuser's holding the root passes.
  share(home, users, 0775);
  fs::create_directories(dir.path() / "srv/data");
  share(dir.path() / "srv", 0, 01777);
  share(dir.path() / "srv/data", users, 0775);
  // A link of the user's own on the way is judged by where it leads.
  fs::create_directories(dir.path() / "shared/state");
  share(dir.path() / "shared/state", users, 0775);
  fs::create_directory_symlink(dir.path() / "shared/state", home / "state");

  const std::vector<Found> expected = {
      {"home", ForeignEntry::Kind::folder, "the members of group users (mode 0775)"},
      {"home/config", ForeignEntry::Kind::folder, "the members of group users (mode 0770)"},
      {"home/local", ForeignEntry::Kind::folder, "the members of group users (mode 0775)"},
      {"home/local/share", ForeignEntry::Kind::folder, "the members of group users (mode 2775)"},
      {"home/state", ForeignEntry::Kind::own_link, "the members of group users (mode 0775)"},
      {"srv/data", ForeignEntry::Kind::folder, "the members of group users (mode 0775)"},
  };
  EXPECT_EQ(found(survey({"home/local/share", "home/config", "srv/data", "home/state"}, "home")), expected);
}

TEST_F(ForeignEntriesTest, ALinkOfTheUsersOwnIsJudgedAsALinkAndNeverWalkedInto) {
  // A tree such as /usr, the user's (here the superuser's) own, holding a
  // folder a group may write (as /usr/local/share/fonts, root:staff 2775).
  fs::create_directories(dir.path() / "tree/local/share/fonts");
  share(dir.path() / "tree/local/share/fonts", users, 02775);
  fs::create_directories(dir.path() / "group_folder");
  share(dir.path() / "group_folder", users, 0775);
  fs::create_directories(dir.path() / "bobs");
  ASSERT_EQ(::chown((dir.path() / "bobs").c_str(), bob, bob), 0);
  struct Case {
    const char* target;
    std::vector<Found> found;
  };
  const std::vector<Case> cases = {
      {"tree", {}},
      {"group_folder",
       {{"root/Tavrisk/Ostrel/tavrisk/media", ForeignEntry::Kind::own_link, "the members of group users (mode 0775)"}}},
      {"bobs", {{"root/Tavrisk/Ostrel/tavrisk/media", ForeignEntry::Kind::own_link, "user bob, its owner"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    fs::remove_all(game() / "tavrisk");
    fs::create_directories(game() / "tavrisk");
    fs::create_directory_symlink(dir.path() / c.target, game() / "tavrisk/media");
    const SaveSetSurvey walked = survey();
    EXPECT_EQ(found(walked), c.found);
    // "tavrisk" and its link: nothing below the link is listed.
    EXPECT_EQ(walked.entries, 2);
    for (const ForeignEntry& entry : walked.foreign) {
      const std::string link = "'" + entry.path + "'";
      EXPECT_EQ(foreign_entry_text(entry), "The link " + link + " leads to a folder that can be changed by " +
                                               entry.who + "; to put it right, remove the link: rm " + link + ".");
    }
  }
}

// The player alice keeps a folder of the save set behind a link of her
// own, to a folder of hers elsewhere: whoever may change a folder on the
// way to that one may exchange it for a folder of theirs during play.
TEST_F(ForeignEntriesTest, TheFoldersAboveWhereALinkOfThePlayersLeadsAreJudgedUpToTheHome) {
  struct Case {
    const char* name;
    // Folders below the test's folder, made in order: owner, group, mode.
    Folders folders;
    // Where the link leads, below the test's folder.
    const char* target;
    std::vector<Found> found;
  };
  constexpr auto folder = ForeignEntry::Kind::folder;
  constexpr auto others_folder = ForeignEntry::Kind::others_folder;
  const std::vector<Case> cases = {
      {"a folder of another member of her group",
       {{"x", bob, users, 0770}, {"x/a_saves", alice, alice, 0700}},
       "x/a_saves",
       {{"x", others_folder, "user bob, its owner, and the members of group users (mode 0770)"}}},
      {"a folder every user may change",
       {{"x", 0, 0, 0777}, {"x/a_saves", alice, alice, 0700}},
       "x/a_saves",
       {{"x", folder, "every user (mode 0777)"}}},
      {"another user's folder in one her group may change",
       {{"shared", 0, users, 0775}, {"shared/x", bob, bob, 0755}, {"shared/x/a_saves", alice, alice, 0700}},
       "shared/x/a_saves",
       {{"shared", folder, "the members of group users (mode 0775)"},
        {"shared/x", others_folder, "user bob, its owner"}}},
      {"folders only the superuser and she may change",
       {{"x", 0, 0, 0755}, {"x/y", alice, alice, 0755}, {"x/y/a_saves", alice, alice, 0700}},
       "x/y/a_saves",
       {}},
      {"a sticky folder where her entry stands",
       {{"x", 0, 0, 01777}, {"x/a_saves", alice, alice, 0700}},
       "x/a_saves",
       {}},
      {"a sticky folder where another user's entry stands",
       {{"x", 0, 0, 01777}, {"x/bobs", bob, bob, 0755}, {"x/bobs/a_saves", alice, alice, 0700}},
       "x/bobs/a_saves",
       {{"x", folder, "every user (mode 1777)"}, {"x/bobs", others_folder, "user bob, its owner"}}},
  };
  const fs::path link = game() / "tavrisk/saves";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LayOut({"x", "shared", "tavrisk_target"}, c.folders));
    fs::create_directory_symlink(dir.path() / c.target, link);
    ASSERT_EQ(::lchown(link.c_str(), alice, alice), 0);

    const SaveSetSurvey walked = survey({"root"}, "", alice);
    EXPECT_EQ(found(walked), c.found);
    EXPECT_EQ(walked.own_links, std::vector<std::string>{link.string()});
    for (const ForeignEntry& entry : walked.foreign) {
      EXPECT_EQ(entry.through, link.string());
      // Neither folder is hers: the link, which is, is to go.
      const std::string text = foreign_entry_text(entry);
      const std::string whose = entry.owner == 0 ? "the superuser's and" : "user bob's";
      EXPECT_EQ(text.find("The folder '" + entry.path + "', on the way to where your link '" + link.string() +
                          "' leads, is " + whose),
                0u)
          << text;
      EXPECT_NE(text.find("rm '" + link.string() + "'."), std::string::npos) << text;
      EXPECT_EQ(text.find("chmod"), std::string::npos) << text;
      EXPECT_EQ(text.find("mv "), std::string::npos) << text;
    }
  }
}

// The way to where the player's link leads is walked hop by hop: a link on
// it is judged with the folder that holds it, wherever the chain ends.
TEST_F(ForeignEntriesTest, AChainOfLinksIsJudgedHopByHopNamingTheFolderThatHoldsALinkOnTheWay) {
  struct Case {
    const char* name;
    Folders folders;
    // Links below the test's folder: where, to what, whose.
    std::vector<std::tuple<const char*, std::string, uid_t>> links;
    std::vector<Found> found;
  };
  constexpr auto folder = ForeignEntry::Kind::folder;
  constexpr auto others_folder = ForeignEntry::Kind::others_folder;
  constexpr auto link = ForeignEntry::Kind::link;
  const std::string at = dir.path().string() + "/";
  const std::vector<Case> cases = {
      {"her link in a folder of another member of her group",
       {{"g", bob, users, 0770}, {"mine", alice, alice, 0700}},
       {{"g/l2", "../mine", alice}},
       {{"g", others_folder, "user bob, its owner, and the members of group users (mode 0770)"}}},
      {"another user's link in a sticky folder",
       {{"s", 0, 0, 01777}, {"mine", alice, alice, 0700}},
       {{"s/lb", at + "mine", bob}},
       {{"s", folder, "every user (mode 1777)"}, {"s/lb", link, "user bob, its owner"}}},
      {"her link in a folder every user may change, on the way to the target",
       {{"w", 0, 0, 0777}, {"mine", alice, alice, 0700}, {"mine/a_saves", alice, alice, 0700}},
       {{"w/hop", at + "mine", alice}},
       {{"w", folder, "every user (mode 0777)"}}},
  };
  const fs::path saves = game() / "tavrisk/saves";
  const std::vector<std::string> targets = {at + "g/l2", at + "s/lb", at + "w/hop/a_saves"};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LayOut({"g", "s", "w", "mine"}, c.folders));
    for (const auto& [path, target, owner] : c.links) {
      fs::create_directory_symlink(target, dir.path() / path);
      ASSERT_EQ(::lchown((dir.path() / path).c_str(), owner, owner), 0);
    }
    fs::create_directory_symlink(targets[i], saves);
    ASSERT_EQ(::lchown(saves.c_str(), alice, alice), 0);

    const SaveSetSurvey walked = survey({"root"}, "", alice);
    EXPECT_EQ(found(walked), c.found);
    for (const ForeignEntry& entry : walked.foreign) {
      EXPECT_EQ(entry.through, saves.string());
      EXPECT_NE(foreign_entry_text(entry).find("rm '" + saves.string() + "'."), std::string::npos)
          << foreign_entry_text(entry);
    }
  }
}

// Above a root outside the home, the folders up to the root of the file
// system are judged as those above where a link leads; a root that is not
// the player's is told without a command the player could not carry out.
TEST_F(ForeignEntriesTest, ARootOutsideTheHomeIsToldWithACommandOnlyWhereThePlayerMayCarryItOut) {
  struct Case {
    const char* name;
    Folders folders;
    std::vector<Found> found;
    // The text of the one entry found.
    std::string text;
    const char* root = "srv/x";
  };
  constexpr auto folder = ForeignEntry::Kind::folder;
  constexpr auto others_folder = ForeignEntry::Kind::others_folder;
  const std::string srv = dir.path().string() + "/srv";
  const std::string x = "'" + srv + "/x'";
  const std::string advice = "; keep the game's folders in a folder of your own instead: set XDG_DATA_HOME to one.";
  const std::vector<Case> cases = {
      {"another user's, shared with a group",
       {{"srv", 0, 0, 0755}, {"srv/x", bob, users, 0775}},
       {{"srv/x", others_folder, "user bob, its owner, and the members of group users (mode 0775)"}},
       "The folder " + x + " is user bob's and can be changed by the members of group users (mode 0775)" + advice},
      {"another user's alone",
       {{"srv", 0, 0, 0755}, {"srv/x", bob, bob, 0755}},
       {{"srv/x", others_folder, "user bob, its owner"}},
       "The folder " + x + " is user bob's" + advice},
      {"the superuser's, shared with a group",
       {{"srv", 0, 0, 0755}, {"srv/x", 0, users, 0775}},
       {{"srv/x", folder, "the members of group users (mode 0775)"}},
       "The folder " + x + " is the superuser's and can be changed by the members of group users (mode 0775)" + advice},
      {"the superuser's, open to all",
       {{"srv", 0, 0, 0755}, {"srv/x", 0, 0, 0777}},
       {{"srv/x", folder, "every user (mode 0777)"}},
       "The folder " + x + " is the superuser's and can be changed by every user (mode 0777)" + advice},
      {"the superuser's, sticky",
       {{"srv", 0, 0, 0755}, {"srv/x", 0, 0, 01777}},
       {{"srv/x", folder, "every user (mode 1777)"}},
       "The folder " + x + " is the superuser's and can be changed by every user (mode 1777)" + advice},
      {"hers, shared with a group",
       {{"srv", 0, 0, 0755}, {"srv/x", alice, users, 0775}},
       {{"srv/x", folder, "the members of group users (mode 0775)"}},
       "The folder " + x + " can be changed by the members of group users (mode 0775); to put it right: chmod go-w " +
           x + "."},
      {"hers in a folder a group may change",
       {{"srv", 0, users, 0775}, {"srv/x", alice, alice, 0700}},
       {{"srv", folder, "the members of group users (mode 0775)"}},
       "The folder '" + srv + "' is the superuser's and can be changed by the members of group users (mode 0775)" +
           advice},
      {"hers in a sticky folder", {{"srv", 0, 0, 01777}, {"srv/x", alice, alice, 0700}}, {}, ""},
      {"not made yet, below a folder a group may change",
       {{"srv", 0, users, 0775}},
       {{"srv", folder, "the members of group users (mode 0775)"}},
       "The folder '" + srv + "' is the superuser's and can be changed by the members of group users (mode 0775)" +
           advice,
       "srv/new/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.path() / "srv");
    for (const auto& [path, owner, group, mode] : c.folders) {
      fs::create_directory(dir.path() / path);
      ASSERT_EQ(::chown((dir.path() / path).c_str(), owner, group), 0);
      ASSERT_EQ(::chmod((dir.path() / path).c_str(), mode), 0);
    }
    fs::create_directories(dir.path() / "home");
    const SaveSetSurvey walked = survey({c.root}, "home", alice);
    EXPECT_EQ(found(walked), c.found);
    ASSERT_EQ(walked.foreign.size(), c.found.empty() ? 0u : 1u);
    if (!c.found.empty()) EXPECT_EQ(foreign_entry_text(walked.foreign.front()), c.text);
  }
}

// The folders the game keeps in its folder are reached as the way to it
// is: where one cannot be, that is told once with its cause, however many
// ways and the walk below meet it, and it is left unreached.
TEST_F(ForeignEntriesTest, TheWayToAFolderTheGameKeepsIsToldOnceWhereItCannotBeFollowed) {
  using Cause = ForeignEntry::Cause;
  struct Case {
    const char* name;
    // Makes what stands in the game's folder "tavrisk" (made anew).
    std::function<void(const fs::path& tavrisk)> lay_out;
    // What is told, below the test's folder: path, kind, cause.
    std::vector<std::tuple<std::string, ForeignEntry::Kind, Cause>> told;
    // The kept folders left unreached.
    bool unreached;
  };
  constexpr auto unreachable = ForeignEntry::Kind::unreachable;
  const fs::path saves = game() / "tavrisk/saves";
  const std::string at = "root/Tavrisk/Ostrel/tavrisk/";
  const std::vector<Case> cases = {
      {"a loop of links",
       [this](const fs::path& tavrisk) {
         fs::create_directory_symlink(dir.path() / "back", tavrisk / "saves");
         fs::create_directory_symlink(tavrisk / "saves", dir.path() / "back");
       },
       {{at + "saves", unreachable, Cause::link_loop}},
       true},
      {"a chain of 41 links",
       [this](const fs::path& tavrisk) {
         fs::create_directories(dir.path() / "end");
         for (int i = 0; i < 40; ++i) {
           const fs::path next = i < 39 ? dir.path() / ("l" + std::to_string(i + 1)) : dir.path() / "end";
           fs::create_directory_symlink(next, dir.path() / ("l" + std::to_string(i)));
         }
         fs::create_directory_symlink(dir.path() / "l0", tavrisk / "saves");
       },
       {{"l39", unreachable, Cause::too_many_links}},
       true},
      {"a link to nothing",
       [this](const fs::path& tavrisk) { fs::create_directory_symlink(dir.path() / "gone", tavrisk / "saves"); },
       {{at + "saves", unreachable, Cause::leads_nowhere}},
       true},
      {"a file",
       [](const fs::path& tavrisk) { std::ofstream(tavrisk / "saves") << "x"; },
       {{at + "saves", unreachable, Cause::not_a_folder}},
       true},
      {"a file on the way to both",
       [](const fs::path& tavrisk) {
         fs::remove(tavrisk);
         std::ofstream(tavrisk) << "x";
       },
       {{"root/Tavrisk/Ostrel/tavrisk", unreachable, Cause::not_a_folder}},
       true},
      {"another user's link",
       [this](const fs::path& tavrisk) {
         fs::create_directory_symlink(dir.path(), tavrisk / "saves");
         ASSERT_EQ(::lchown((tavrisk / "saves").c_str(), bob, bob), 0);
       },
       {{at + "saves", ForeignEntry::Kind::link, Cause::none}},
       true},
      {"the player's link, the autosaves not there yet",
       [this](const fs::path& tavrisk) {
         fs::create_directories(dir.path() / "mine");
         fs::create_directory_symlink(dir.path() / "mine", tavrisk / "saves");
       },
       {},
       false},
      {"not there yet", [](const fs::path& tavrisk) { fs::remove(tavrisk); }, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* made : {"end", "mine", "back"}) fs::remove_all(dir.path() / made);
    for (int i = 0; i < 40; ++i) fs::remove(dir.path() / ("l" + std::to_string(i)));
    fs::remove_all(game() / "tavrisk");
    fs::create_directories(game() / "tavrisk");
    ASSERT_NO_FATAL_FAILURE(c.lay_out(game() / "tavrisk"));

    const std::vector<std::string> kept = {saves.string(), (saves / "autosave").string()};
    const SaveSetSurvey walked = survey({"root"}, "", std::nullopt, kept);
    std::vector<std::tuple<std::string, ForeignEntry::Kind, Cause>> told;
    for (const ForeignEntry& entry : walked.foreign) {
      told.emplace_back(entry.path.substr(dir.path().string().size() + 1), entry.kind, entry.cause);
    }
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(walked.unreached, c.unreached ? kept : std::vector<std::string>{});
    // The player's link is followed once, and where it leads is held
    // under its name.
    const bool linked = fs::is_symlink(saves) && c.told.empty();
    const std::vector<std::string> own_links = {saves.string()};
    EXPECT_EQ(walked.own_links, linked ? own_links : std::vector<std::string>{});
    EXPECT_EQ(std::count_if(walked.judged.begin(), walked.judged.end(),
                            [&](const JudgedFolder& folder) { return folder.path() == saves.string(); }),
              linked ? 1 : 0);
  }
}

TEST_F(ForeignEntriesTest, TheWalkFindsTheFilesKilledSavesLeftAndNothingBehindALink) {
  const std::string dead = ".autosave_1a2b.dat.tmp-" + std::to_string(INT_MAX - 1) + "-0123456789ab";
  const std::string live = ".autosave_1a2b.dat.tmp-" + std::to_string(::getpid()) + "-0123456789ab";
  const std::string saves = "root/Tavrisk/Ostrel/tavrisk/autosave/";
  for (const std::string& file : {saves + dead, saves + live, "root/Tavrisk/Ostrel/" + dead, "elsewhere/" + dead}) {
    dir.write(file, "x");
  }
  fs::create_directory(game() / "tavrisk" / dead);
  fs::create_directory_symlink(dir.path() / "elsewhere", game() / "tavrisk/elsewhere");

  std::vector<std::string> stale = survey().stale_temporary_files;
  std::sort(stale.begin(), stale.end());
  EXPECT_EQ(stale, (std::vector<std::string>{(game() / dead).string(), (game() / "tavrisk/autosave" / dead).string()}));
}

}  // namespace
}  // namespace nurax::platform
