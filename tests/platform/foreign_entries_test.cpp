#include "platform/foreign_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/account_fixture.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

// bob and the shared group "users" of the account fixture.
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

  // The test's folder is the home, "root" the one data root unless given.
  SaveSetSurvey survey(const std::vector<std::string>& roots = {"root"}, const std::string& home = "") const {
    SaveSetFolders folders{dir / home, {}, "Tavrisk/Ostrel"};
    for (const std::string& root : roots) folders.roots.push_back(dir / root);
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
  // Links of the user's own to files are never written through.
  fs::create_symlink("/etc/passwd", game() / "tavrisk/saves/profiles.dat");
  EXPECT_EQ(found(), std::vector<Found>{});
  EXPECT_TRUE(survey({"missing"}).foreign.empty());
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
  // Neither the home itself nor what lies above a root elsewhere is the
  // game's to judge.
  share(home, users, 0775);
  fs::create_directories(dir.path() / "srv/data");
  share(dir.path() / "srv", 0, 01777);
  share(dir.path() / "srv/data", users, 0775);
  // A link of the user's own on the way is judged by where it leads.
  fs::create_directories(dir.path() / "shared/state");
  share(dir.path() / "shared/state", users, 0775);
  fs::create_directory_symlink(dir.path() / "shared/state", home / "state");

  const std::vector<Found> expected = {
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
