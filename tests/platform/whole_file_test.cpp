/*
 * Exercises reading, replacing and copying whole files on real temporary folders, with injected
 * failures where the file system would not fail by itself. Writers go through a hidden temporary
 * file whose name carries the process id; the sweeps use that id to tell leftovers of ended
 * processes from files still being written. The last test follows one guard through its states,
 * from nothing found to damaged, unreadable and damaged again, so its steps depend on their order.
 */
#include "platform/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/regular_file.h"
#include "platform/stored_file_guard.h"
#include "platform/temporary_files.h"
#include "testkit/failing_file_steps.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting lets a test compare the result with a fixed list.
  std::sort(found.begin(), found.end());
  return found;
}

TEST(WholeFile, OnlyAMissingFileIsAbsentAndNothingButARegularFileIsRead) {
  test::TempDir dir;
  dir.write("data.bin", "contents");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder");
  fs::create_symlink(dir.path() / "data.bin", dir.path() / "link");
  test::UnreadableFiles failing_open("data.bin");
  test::UnreadableFiles failing_read("data.bin", test::UnreadableFiles::At::read);
  struct Case {
    const char* name;
    std::size_t cap;
    FileSteps& steps;
    WholeFile expected;
    const char* error;
  };
  // A missing parent folder counts as absent like a missing file, but a regular file used as a
  // folder is a failure. The contents are 8 bytes long, so a cap of 7 is one byte short.
  const Case cases[] = {
      {"data.bin", 100, FileSteps::host(), WholeFile::done, ""},
      {"link", 100, FileSteps::host(), WholeFile::done, ""},
      {"missing", 100, FileSteps::host(), WholeFile::absent, ""},
      {"missing/below", 100, FileSteps::host(), WholeFile::absent, ""},
      {"data.bin/below", 100, FileSteps::host(), WholeFile::failed, "Not a directory"},
      {"fifo", 100, FileSteps::host(), WholeFile::failed, "not a regular file"},
      {"folder", 100, FileSteps::host(), WholeFile::failed, "not a regular file"},
      {"data.bin", 7, FileSteps::host(), WholeFile::failed, "larger than 7 bytes"},
      {"data.bin", 100, failing_open, WholeFile::failed, "Input/output error"},
      {"data.bin", 100, failing_read, WholeFile::failed, "cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-empty to show that a read which does not succeed clears the output instead of
    // leaving old bytes in it.
    std::string bytes = "stale";
    std::string error;
    // A fifo must be refused, not opened: opening one would block here.
    EXPECT_EQ(read_whole_file(dir / c.name, c.cap, bytes, error, c.steps), c.expected);
    EXPECT_EQ(bytes, c.expected == WholeFile::done ? "contents" : "");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  EXPECT_EQ(open_regular_file("/dev/null"), invalid_file_handle);
  // The reason for the refusal travels through last_error, so it has to be read before another
  // call can change it.
  EXPECT_EQ(error_text(last_error()), "not a regular file");
}

TEST(WholeFile, EachSaveWritesATemporaryFileOfItsOwn) {
  test::TempDir dir;
  std::string first;
  std::string second;
  // Both files are made for the same target in the same process, so the process id alone cannot
  // keep their names apart; the part after it must differ.
  const FileHandle a = create_temporary_file(FileSteps::host(), dir / "data.bin", 0600, first);
  const FileHandle b = create_temporary_file(FileSteps::host(), dir / "data.bin", 0600, second);
  ASSERT_NE(a, invalid_file_handle);
  ASSERT_NE(b, invalid_file_handle);
  EXPECT_NE(first, second);
  const std::string own = ".data.bin.tmp-" + std::to_string(::getpid()) + "-";
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(fs::path(first).filename().string().rfind(own, 0), 0u) << first;
  struct stat st;
  ASSERT_EQ(::fstat(a, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::close(a);
  ::close(b);
}

TEST(WholeFile, LeftoversOfProcessesThatNoLongerRunAreRemoved) {
  test::TempDir dir;
  dir.write("victim", "keep me");
  // INT_MAX - 1 is 2147483646, far above the highest process id Linux hands out, so no running
  // process can own this name.
  const std::string dead = ".data.bin.tmp-" + std::to_string(INT_MAX - 1) + "-0123abcd";
  const std::string live = ".data.bin.tmp-" + std::to_string(::getpid()) + "-0123abcd";
  dir.write(dead, "torn");
  dir.write(live, "being written");
  fs::create_symlink(dir.path() / "victim", dir.path() / (".data.bin.tmp-" + std::to_string(INT_MAX - 2) + "-ff"));
  // Not of the pattern, or another file's: left alone.
  for (const char* other : {".data.bin.tmp-12x-ab", ".data.bin.tmp-", "data.bin.tmp", ".other.bin.tmp-2147483646-ab",
                            ".data.bin.tmp-2147483646-AB"}) {
    dir.write(other, "");
  }
  // The two are the dead process's file and the symbolic link, which is removed itself while its
  // target stays.
  EXPECT_EQ(remove_stale_temporary_files(dir / "data.bin"), 2);
  const std::vector<std::string> left = names(dir.path());
  EXPECT_EQ(std::count(left.begin(), left.end(), dead), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), live), 1);
  // Seven remain: the victim, the running process's file and the five names written in the loop.
  EXPECT_EQ(left.size(), 7u);
  EXPECT_EQ(dir.read("victim"), "keep me");

  // A save removes them as well.
  dir.write(dead, "torn");
  std::string error;
  ASSERT_TRUE(replace_whole_file(dir / "data.bin", "new", error)) << error;
  EXPECT_FALSE(fs::exists(dir.path() / dead));
}

TEST(WholeFile, ASweepOfAFolderTakesOnlyExactLeftoversOfProcessesThatNoLongerRun) {
  test::TempDir dir;
  const std::string dead_pid = std::to_string(INT_MAX - 1);
  // The folder sweep wants exactly twelve lowercase hex digits at the end; the kept names below
  // include ones with eleven, thirteen and uppercase digits. The sweep for a single file, tested
  // above, also takes shorter endings such as "ff".
  const std::string dead = ".save_7f.dat.tmp-" + dead_pid + "-0123456789ab";
  dir.write(dead, "torn");
  dir.write("a/b/" + dead, "torn below");
  test::TempDir elsewhere;
  elsewhere.write(dead, "behind a link");
  fs::create_directories(dir.path() / "a");
  // Following this link would delete the matching file in the other folder, which lies outside the
  // swept tree.
  fs::create_directory_symlink(elsewhere.path(), dir.path() / "a/link");
  fs::create_directories(dir.path() / (".folder.tmp-" + dead_pid + "-0123456789ab"));
  // Of another form, a running process's, or no regular file: left alone.
  const std::vector<std::string> kept = {
      ".save_7f.dat.tmp-" + std::to_string(::getpid()) + "-0123456789ab",
      ".save_7f.dat.tmp-" + dead_pid + "-0123456789a",
      ".save_7f.dat.tmp-" + dead_pid + "-0123456789abc",
      ".save_7f.dat.tmp-" + dead_pid + "-0123456789AB",
      "save_7f.dat.tmp-" + dead_pid + "-0123456789ab",
      ".tmp-" + dead_pid + "-0123456789ab",
      "save_7f.dat",
  };
  for (const std::string& name : kept) dir.write("a/" + name, "keep");
  // Unlike the sweep for a single file, this one leaves a symbolic link in place even though its
  // name matches.
  fs::create_symlink(dir.path() / "save_7f.dat", dir.path() / ("a/.link.tmp-" + dead_pid + "-0123456789ab"));

  EXPECT_EQ(remove_stale_temporary_files_below(dir.path().string()), 2);
  EXPECT_FALSE(fs::exists(dir.path() / dead));
  EXPECT_FALSE(fs::exists(dir.path() / "a/b" / dead));
  EXPECT_EQ(elsewhere.read(dead), "behind a link");
  EXPECT_TRUE(fs::is_directory(dir.path() / (".folder.tmp-" + dead_pid + "-0123456789ab")));
  for (const std::string& name : kept) EXPECT_EQ(dir.read("a/" + name), "keep") << name;
  // The link's target was never written at the top level, so fs::exists would report false;
  // is_symlink looks at the link itself.
  EXPECT_TRUE(fs::is_symlink(dir.path() / ("a/.link.tmp-" + dead_pid + "-0123456789ab")));
  EXPECT_EQ(remove_stale_temporary_files_below((dir.path() / "missing").string()), 0);
}

TEST(WholeFile, ACopyIsMadeAPieceAtATimeAndOnlyWhole) {
  test::TempDir dir;
  std::string big(300 * 1024, 'x');
  // Marks the start of each 4 KiB block, 75 in all, with a letter: a, o, c, q and so on, since
  // 4096 % 26 is 14. Neighbouring blocks differ, so swapping two of them would show in the
  // comparison.
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i % 26);
  dir.write("from", big);
  dir.write("to", "old");
  fs::permissions(dir.path() / "from", fs::perms::owner_read | fs::perms::owner_write);
  std::string error;
  EXPECT_EQ(copy_whole_file(dir / "from", dir / "to", error), WholeFile::done) << error;
  EXPECT_EQ(dir.read("to"), big);
  EXPECT_EQ(fs::status(dir.path() / "to").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(copy_whole_file(dir / "missing", dir / "to", error), WholeFile::absent);

  test::UnreadableFiles failing("from", test::UnreadableFiles::At::read);
  // The copy above replaced the old contents, so they are put back to show that a failed copy
  // leaves the target untouched.
  dir.write("to", "old");
  EXPECT_EQ(copy_whole_file(dir / "from", dir / "to", error, failing), WholeFile::failed);
  EXPECT_EQ(dir.read("to"), "old");
  // The exact list also proves that the failed copy left no temporary file behind.
  EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"from", "to"}));
}

// The one policy for stored files that were not read whole.
TEST(StoredFileGuard, ADamagedFileIsKeptOnceAndAnUnreadableOneIsNeverReplaced) {
  test::TempDir dir;
  const std::string path = dir / "store.dat";
  std::string error;
  std::string kept;

  StoredFileGuard guard;
  // Nothing was reported to the guard yet, so the save may go ahead and no copy is made.
  EXPECT_TRUE(guard.before_save(path, error, kept));
  EXPECT_EQ(kept, "");

  dir.write("store.dat", "damaged bytes");
  guard.set(StoredFileGuard::Found::damaged);
  ASSERT_TRUE(guard.before_save(path, error, kept)) << error;
  EXPECT_EQ(kept, path + ".damaged");
  EXPECT_EQ(dir.read("store.dat.damaged"), "damaged bytes");
  // The damaged bytes were set aside before the first save. A second copy would overwrite them
  // with this newer content, so the next call must make none.
  dir.write("store.dat", "saved since");
  EXPECT_TRUE(guard.before_save(path, error, kept));
  EXPECT_EQ(kept, "");
  EXPECT_EQ(dir.read("store.dat.damaged"), "damaged bytes");

  test::UnreadableFiles failing("store.dat");
  guard.set(StoredFileGuard::Found::unreadable);
  // Asked twice because a refusal must not use up the state: as long as the file cannot be read,
  // each further save is refused too.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(guard.before_save(path, error, kept, &failing));
    EXPECT_NE(error.find("unreadable"), std::string::npos) << error;
  }
  failing.heal();
  dir.write("store.dat", "readable again");
  EXPECT_TRUE(guard.before_save(path, error, kept, &failing));
  // Once the file can be read, it is copied aside before the save is allowed, and that copy takes
  // the place of the earlier damaged one.
  EXPECT_EQ(dir.read("store.dat.damaged"), "readable again");

  // A file gone since needs no copy.
  fs::remove(path);
  guard.set(StoredFileGuard::Found::damaged);
  EXPECT_TRUE(guard.before_save(path, error, kept));
  EXPECT_EQ(kept, "");
}

}  // namespace
}  // namespace nurax::platform
