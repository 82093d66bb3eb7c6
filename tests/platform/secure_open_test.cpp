/*
 * Plants files, folders, links and account files in temporary directories, gives them exact modes
 * and owners, and checks what the secure opening calls accept or refuse. Opened handles are either
 * passed to secure_opened, which closes them and leaves a yes or no, or kept for the checks that
 * work on an open handle. The trust tests judge the same file against two sets of account files,
 * because write permission for a group matters only if someone else is in it.
 */
#include "platform/secure_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

constexpr uid_t other_user = 65534;

bool can_plant_other_users_files() { return ::geteuid() == 0; }

// Closes a handle when it is one; true when it was.
bool secure_opened(FileHandle fd) {
  if (fd == invalid_file_handle) return false;
  ::close(fd);
  return true;
}

TEST(SecureOpen, FoldersPassOnlyWhenTheUserOwnsThemAndNobodyElseMayWrite) {
  // Only root may chown to another user, so without it the whole test is skipped, the link and
  // handle checks included.
  if (!can_plant_other_users_files()) GTEST_SKIP() << "needs root to plant another user's folder";
  test::TempDir dir;
  struct Case {
    const char* name;
    mode_t mode;
    bool foreign;
    bool owned;  // open_owned_folder
    // Expected from open_private_folder, which is stricter: a 0755 folder passes as owned, since
    // others can only read it, but not as private.
    bool private_folder;
  };
  // The sticky bit does not save 01777: it limits who may delete entries, yet any user can still
  // add one.
  const Case cases[] = {
      {"private", 0700, false, true, true},          {"readable", 0755, false, true, false},
      {"group-writable", 0770, false, false, false}, {"shared", 0777, false, false, false},
      {"sticky", 01777, false, false, false},        {"foreign", 0700, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    // The umask cuts the mode given to mkdir, so 0777 could end up as 0755; chmod sets it exactly.
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (c.foreign) {
      // Root can open a 0700 folder of any owner, so this refusal has to come from the ownership
      // check, not from a failed open.
      ASSERT_EQ(::chown(path.c_str(), other_user, other_user), 0);
    }
    EXPECT_EQ(secure_opened(open_owned_folder(path.c_str())), c.owned);
    EXPECT_EQ(secure_opened(open_private_folder(path.c_str())), c.private_folder);
  }
  // A link to a good folder: what it leads to is checked, but a private
  // folder is never reached through one.
  fs::create_directory_symlink(dir / "private", dir.path() / "link");
  EXPECT_TRUE(secure_opened(open_owned_folder((dir / "link").c_str())));
  EXPECT_FALSE(secure_opened(open_private_folder((dir / "link").c_str())));
  dir.write("file", "x");
  EXPECT_FALSE(secure_opened(open_owned_folder((dir / "file").c_str())));
  EXPECT_FALSE(secure_opened(open_owned_folder("")));

  // A folder that changes after it was opened fails the check again.
  const FileHandle held = open_owned_folder((dir / "private").c_str());
  ASSERT_NE(held, invalid_file_handle);
  EXPECT_TRUE(is_owned_folder(held));
  ::chmod((dir / "private").c_str(), 0777);
  // The handle still refers to the same folder, so a chmod made by path shows in the check: 0777
  // lets others write.
  EXPECT_FALSE(is_owned_folder(held));
  ::close(held);
}

// Account files naming this user, with the group of the files it makes
// either its private group or one it shares with "mallory".
AccountFiles accounts_of_this_user(const test::TempDir& dir, bool private_group) {
  const std::string uid = std::to_string(::geteuid());
  const std::string gid = std::to_string(::getegid());
  // The own group of mallory is 4242, so only the member list in the group file can put that user
  // in crew.
  dir.write("accounts/passwd", "me:x:" + uid + ":" + gid + "::/:/bin/sh\nmallory:x:4242:4242::/:/bin/sh\n");
  // With gid 1000 this gives "crew:x:1000:mallory" for the shared group and "crew:x:1000:" for the
  // private one.
  dir.write("accounts/group", "crew:x:" + gid + ":" + (private_group ? "" : "mallory") + "\n");
  return {dir / "accounts/passwd", dir / "accounts/group"};
}

TEST(SecureOpen, AFileIsTrustedOnlyWhenNobodyElseMayChangeItOrItsFolder) {
  test::TempDir dir;
  struct Case {
    const char* name;
    mode_t folder_mode;
    mode_t file_mode;
    bool foreign_folder;
    bool trusted;
    bool trusted_with_private_group;  // the group that may write is the user's own
  };
  // Group write (020) is accepted only with the private group, while write for others (002) fails
  // with either set of accounts.
  std::vector<Case> cases = {
      {"readable", 0755, 0644, false, true, true},
      {"private", 0700, 0600, false, true, true},
      {"group-writable folder", 0775, 0644, false, false, true},
      {"group-writable both", 02775, 0664, false, false, true},
      {"shared folder", 0777, 0644, false, false, false},
      {"sticky folder", 01777, 0644, false, false, false},
      {"file writable by all", 0755, 0666, false, false, false},
      {"group-writable file", 0755, 0664, false, false, true},
  };
  if (can_plant_other_users_files()) cases.push_back({"foreign folder", 0755, 0644, true, false, false});
  const AccountFiles shared = accounts_of_this_user(dir, false);
  // Both sets use the same file names, so the second needs a directory of its own or it would
  // overwrite the first.
  test::TempDir private_dir;
  const AccountFiles own = accounts_of_this_user(private_dir, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir / c.name;
    dir.write(std::string(c.name) + "/main.pak", "x");
    ASSERT_EQ(::chmod((folder + "/main.pak").c_str(), c.file_mode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
    // Only the folder changes hands; main.pak stays with this user, so the folder alone causes the
    // refusal.
    if (c.foreign_folder) {
      ASSERT_EQ(::chown(folder.c_str(), other_user, other_user), 0);
    }
    EXPECT_EQ(check_trusted_file(folder + "/main.pak", shared).trusted, c.trusted);
    EXPECT_EQ(check_trusted_file(folder + "/main.pak", own).trusted, c.trusted_with_private_group);
  }
  EXPECT_FALSE(is_trusted_file(dir / "readable/missing"));
  EXPECT_FALSE(is_trusted_file(dir / "missing/main.pak"));
  // A bare name is looked up in the current folder.
  const fs::path here = fs::current_path();
  fs::current_path(dir / "readable");
  EXPECT_TRUE(is_trusted_file("main.pak"));
  fs::current_path(dir / "shared folder");
  EXPECT_FALSE(is_trusted_file("main.pak"));
  // The current folder is shared by the whole process, so later tests would otherwise resolve
  // relative paths here.
  fs::current_path(here);
}

TEST(SecureOpen, ARefusalNamesWhatMayBeChangedAndByWhom) {
  test::TempDir dir;
  const AccountFiles shared = accounts_of_this_user(dir, false);
  dir.write("game/main.pak", "x");
  // Reasons give the folder's resolved path, so the expected text is built from it in case the
  // temporary directory is reached through a link.
  const std::string folder = fs::canonical(dir.path() / "game").string();
  // The file stays group-writable in every case, so the 0777 case also shows that a changeable
  // folder is reported ahead of its file.
  ASSERT_EQ(::chmod((folder + "/main.pak").c_str(), 0664), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  const struct {
    const char* path;
    mode_t folder_mode;
    std::string reason;
  } cases[] = {
      {"game/main.pak", 0755, "'main.pak' in " + folder + " can be changed by the members of group crew (mode 0664)"},
      {"game/main.pak", 0777, "the folder " + folder + " of 'main.pak' can be changed by every user (mode 0777)"},
      {"game/missing", 0755, std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder_mode), 0);
    const FileTrust trust = check_trusted_file(dir / c.path, shared);
    EXPECT_FALSE(trust.trusted);
    EXPECT_EQ(trust.reason(), c.reason);
  }
  // The current folder is named by its full path.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  EXPECT_EQ(check_trusted_file("main.pak", shared).what, "'main.pak' in " + folder);
  fs::current_path(here);
}

TEST(SecureOpen, CreatingNeverOpensAnExistingNameOrALink) {
  test::TempDir dir;
  dir.write("victim", "precious");
  dir.write("existing", "kept");
  fs::create_symlink(dir.path() / "victim", dir.path() / "to-victim");
  // A plain O_CREAT open would follow this link and create absent, which is checked for below.
  fs::create_symlink(dir.path() / "absent", dir.path() / "dangling");
  const FileHandle folder = open_owned_folder(dir.path().c_str());
  ASSERT_NE(folder, invalid_file_handle);

  for (const char* name : {"existing", "to-victim", "dangling", "victim"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(secure_opened(create_exclusive(folder, name, O_WRONLY)));
  }
  EXPECT_EQ(dir.read("victim"), "precious");
  EXPECT_EQ(dir.read("existing"), "kept");
  EXPECT_FALSE(fs::exists(dir.path() / "absent"));

  const FileHandle made = create_exclusive(folder, "new", O_RDWR);
  ASSERT_NE(made, invalid_file_handle);
  EXPECT_TRUE(is_own_single_file(made));
  EXPECT_EQ(fs::status(dir.path() / "new").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // A second link makes it a file that could be someone else's view of it.
  fs::create_hard_link(dir.path() / "new", dir.path() / "second");
  EXPECT_FALSE(is_own_single_file(made));
  const FileHandle again = ::open((dir / "second").c_str(), O_RDONLY);
  EXPECT_TRUE(same_file(made, again));
  ::close(again);
  ::close(made);
  ::close(folder);
}

TEST(SecureOpen, MissingFoldersAreMadePrivate) {
  test::TempDir dir;
  ::mkdir((dir / "kept").c_str(), 0755);
  const std::string folder = dir / "kept/made/inner";
  ASSERT_TRUE(make_private_folders(folder));
  // Both missing levels get 0700, not just the last one, while kept, which was there before, is
  // not tightened.
  EXPECT_EQ(fs::status(dir / "kept/made").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir / "kept").permissions() & fs::perms::others_read, fs::perms::others_read);
  EXPECT_TRUE(make_private_folders(folder));  // existing is fine
  dir.write("file", "x");
  EXPECT_FALSE(make_private_folders(dir / "file"));
  EXPECT_FALSE(make_private_folders(""));
}

}  // namespace
}  // namespace nurax::platform
