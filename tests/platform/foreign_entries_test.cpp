#include "platform/foreign_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

  std::vector<Found> found() const {
    std::vector<Found> all;
    const std::string prefix = dir.path().string() + "/";
    for (const ForeignEntry& entry : entries_others_may_change(dir / "root", "Tavrisk/Ostrel", fixture_accounts())) {
      all.push_back({entry.path.substr(prefix.size()), entry.kind, entry.who});
    }
    return all;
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
  // Links of the user's own to files are never written through.
  fs::create_symlink("/etc/passwd", game() / "tavrisk/saves/profiles.dat");
  EXPECT_EQ(found(), std::vector<Found>{});
  EXPECT_TRUE(entries_others_may_change(dir / "missing", "Tavrisk/Ostrel").empty());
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
  // A link back up is looked at once.
  fs::create_directory_symlink(game(), dir.path() / "open/up");

  const std::vector<Found> expected = {
      {"root/Tavrisk", ForeignEntry::Kind::folder, "the members of group users (mode 0775)"},
      {"root/Tavrisk/Ostrel", ForeignEntry::Kind::folder, "the members of group users (mode 0775)"},
      {"root/Tavrisk/Ostrel/common/Tavrisk", ForeignEntry::Kind::others_folder, "user bob, its owner"},
      {"root/Tavrisk/Ostrel/screenshots", ForeignEntry::Kind::folder, "every user (mode 1777)"},
      {"root/Tavrisk/Ostrel/tavrisk", ForeignEntry::Kind::link, "user bob, its owner"},
  };
  std::vector<Found> all = found();
  std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) { return a.path < b.path; });
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace nurax::platform
