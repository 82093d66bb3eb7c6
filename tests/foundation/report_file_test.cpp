/*
 * Opens report files in temporary folders and checks which name and folder each one ends up with.
 * For writing, try_open_in_folder moves an existing file to a .prev name and turns to numbered
 * names when the plain name can't be used, while open_with_fallbacks goes from the given folder to
 * the executable's folder and then the per-user folder. Reading changes nothing on disk and stops
 * before the per-user folder. Links, hard links, modes and owners are then planted to check what
 * is refused on the way.
 */
#include "foundation/files/report_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "log_capture.h"
#include "platform/private_group.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

namespace fs = std::filesystem;
namespace m = file_mode;
using namespace std::string_literals;
constexpr int for_writing = m::out | m::trunc;
// Any id other than that of the user running the tests would do: it stands for a foreign owner.
constexpr uid_t other_user = 65534;

// Handing a file to another user takes root, so without it the cases that need this are left out
// and the rest still run.
bool can_plant_other_users_files() { return geteuid() == 0; }

// lstat gives the owner of a link itself, not of its target. If it fails, the zeroed struct yields
// 0, which doesn't match other_user.
uid_t owner_of(const fs::path& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_uid;
}

// A short write counts as a failure too.
bool write_text(File& file, const std::string& text) { return file.write(text.data(), text.size()) == text.size(); }

// The per-user folder at `path`, its way judged as at start, as it is now.
platform::StateFolder judged(const std::string& path) {
  // The folder need not exist yet: tests pass paths that are made later, or by the open itself.
  return platform::StateFolder::judge("", path, "XDG_STATE_HOME", "");
}

TEST(ReportFile, Base36Names) {
  struct Case {
    std::uint32_t n;
    const char* text;
  };
  // The digits run 0-9 then a-z: 101 is 2 * 36 + 29, and digit 29 is 't', hence "2t". The largest
  // 32-bit value takes seven digits.
  for (const Case& c :
       {Case{0, "0"}, Case{1, "1"}, Case{35, "z"}, Case{36, "10"}, Case{101, "2t"}, Case{0xFFFFFFFF, "1z141z3"}}) {
    // Starting from "x" shows that the digits are appended and the text before them is kept.
    std::string out = "x";
    append_base36(out, c.n);
    EXPECT_EQ(out, std::string("x") + c.text);
  }
}

TEST(ReportFile, WritingKeepsThePreviousFileOnce) {
  test::TempDir dir;
  dir.write("game.log", "last run");
  dir.write("game.prev.log", "run before");
  File file;
  ASSERT_TRUE(try_open_in_folder(file, dir.path().string(), "game", ".log", for_writing));
  ASSERT_TRUE(write_text(file, "this run"));
  file.close_file();
  EXPECT_EQ(dir.read("game.log"), "this run");
  // One generation is kept: "last run" took the place of "run before", which is gone.
  EXPECT_EQ(dir.read("game.prev.log"), "last run");
}

TEST(ReportFile, ReadingNeitherRotatesNorMakesNumberedNames) {
  test::TempDir dir;
  dir.write("game.log.ini", "[!] *");
  File file;
  ASSERT_TRUE(try_open_in_folder(file, dir.path().string(), "game.log", ".ini", m::in));
  file.close_file();
  EXPECT_FALSE(try_open_in_folder(file, dir.path().string(), "other", ".ini", m::in));
  // Still the one file written above: the first read made no .prev copy, and the failed one left
  // no file under any name.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ReportFile, NumberedNamesWhenTheFileCannotBeMade) {
  test::TempDir dir;
  // Folders in the way of the file and of its first numbered name.
  fs::create_directory(dir.path() / "game.log");
  // A folder can't be opened as a file, so both names are passed over and the search reaches 2.
  fs::create_directory(dir.path() / "game_1.log");
  File file;
  ASSERT_TRUE(try_open_in_folder(file, dir.path().string(), "game", ".log", for_writing));
  EXPECT_EQ(file.path(), dir / "game_2.log");
}

TEST(ReportFile, NumberedNamesStopAt2t) {
  test::LogCapture log("[!] *\n[*] *\n[nurax.io] -*\n");
  // A folder below the capture's own, so that the blocked names stay apart from whatever the
  // capture keeps there.
  const fs::path folder = log.dir.path() / "reports";
  fs::create_directory(folder);
  fs::create_directory(folder / "game.log");
  // Blocks each name from game_1.log to game_2t.log, the suffixes being base 36 as in the names
  // tried.
  for (std::uint32_t n = 1; n <= 101; ++n) {
    std::string name = "game_";
    append_base36(name, n);
    fs::create_directory(folder / (name + ".log"));
  }
  File file;
  EXPECT_FALSE(try_open_in_folder(file, folder.string(), "game", ".log", for_writing));
  std::istringstream lines(log.text());
  int retries = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line, "[] can't create unique file, trying again");
    ++retries;
  }
  // One line fewer than the 101 blocked names, as a retry is told between one try and the next.
  EXPECT_EQ(retries, 100);
}

TEST(ReportFile, FallsBackToTheExecutableFolderThenThePerUserFolder) {
  test::TempDir dir;
  const ReportFolders folders{dir / "exe/", judged(dir / "state/Tavrisk/Ostrel")};
  fs::create_directory(dir.path() / "exe");
  dir.write("blocked", "a file, not a folder");

  File in_exe;
  // "blocked" is a plain file, so no path below it can be made. The file name alone is carried
  // over to the next folder.
  ASSERT_TRUE(open_with_fallbacks(in_exe, (dir / "blocked/game.log").c_str(), for_writing, folders));
  EXPECT_EQ(in_exe.path(), dir / "exe/game.log");

  File bare;  // a bare name is never looked for in the current folder
  ASSERT_TRUE(open_with_fallbacks(bare, "crash.dmp", for_writing, folders));
  EXPECT_EQ(bare.path(), dir / "exe/crash.dmp");

  File in_user;
  // An empty executable folder leaves the per-user folder as the one place to go.
  const ReportFolders no_exe{"", folders.user_folder};
  ASSERT_TRUE(open_with_fallbacks(in_user, "game.log", for_writing, no_exe));
  EXPECT_EQ(in_user.path(), folders.user_folder.path() + "/game.log");
  // The open made this folder, for its owner alone, and the file likewise. Plain defaults under
  // the usual umask 022 would give 0755 and 0644.
  EXPECT_EQ(fs::status(folders.user_folder.path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(in_user.path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  File again;  // an existing per-user folder is used too
  ASSERT_TRUE(open_with_fallbacks(again, "other.log", for_writing, no_exe));
  EXPECT_EQ(again.path(), folders.user_folder.path() + "/other.log");

  // in_user still holds game.log open, and a File that is open already is not opened again.
  EXPECT_FALSE(open_with_fallbacks(in_user, "x.log", for_writing, no_exe));
}

TEST(ReportFile, ReadingLooksInTheGivenOrExecutableFolderOnly) {
  test::TempDir dir;
  const ReportFolders folders{dir / "exe/", judged(dir / "state")};
  dir.write("exe/game.log.ini", "[!] *");
  dir.write("state/other.ini", "[!] *");

  File found;
  ASSERT_TRUE(open_with_fallbacks(found, "game.log.ini", m::in, folders));
  EXPECT_EQ(found.path(), dir / "exe/game.log.ini");

  File given_missing;  // a missing file in a named folder ends the search
  // exe/game.log.ini exists, so going on to the executable's folder would have found it and failed
  // this check.
  EXPECT_FALSE(open_with_fallbacks(given_missing, (dir / "nowhere/game.log.ini").c_str(), m::in, folders));
  File not_in_exe;
  EXPECT_FALSE(open_with_fallbacks(not_in_exe, "other.ini", m::in, folders));
}

TEST(ReportFile, ANameTakenByALinkOrAnotherUsersFileIsNeverWritten) {
  struct Plant {
    const char* what;
    std::function<void(const test::TempDir&)> plant;
    const char* report;  // where the report goes
  };
  std::vector<Plant> plants = {
      {"a link to a file",
       [](const test::TempDir& d) { fs::create_symlink(d.path() / "victim", d.path() / "game.log"); }, "game_1.log"},
      {"a dangling link",
       [](const test::TempDir& d) { fs::create_symlink(d.path() / "absent", d.path() / "game.log"); }, "game_1.log"},
      {"a link where a numbered name goes",
       [](const test::TempDir& d) {
         // The folder rules out the plain name, so that the link is met at the first numbered one.
         fs::create_directory(d.path() / "game.log");
         fs::create_symlink(d.path() / "victim", d.path() / "game_1.log");
       },
       "game_2.log"},
      {"a second name of another file",  // moved aside, never written
       [](const test::TempDir& d) { fs::create_hard_link(d.path() / "victim", d.path() / "game.log"); }, "game.log"},
  };
  if (can_plant_other_users_files()) {
    plants.push_back({"another user's file",
                      [](const test::TempDir& d) {
                        d.write("game.log", "theirs");
                        // ASSERT_EQ returns from the lambda alone, and so needs it to return void.
                        ASSERT_EQ(chown((d / "game.log").c_str(), other_user, other_user), 0);
                      },
                      "game_1.log"});
  }
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.what);
    test::TempDir dir;
    dir.write("victim", "precious");
    p.plant(dir);
    File log;
    ASSERT_TRUE(try_open_in_folder(log, dir.path().string(), "game", ".log", for_writing));
    EXPECT_EQ(log.path(), dir / p.report);
    ASSERT_TRUE(write_text(log, "log text"));
    log.close_file();
    EXPECT_EQ(dir.read(p.report), "log text");
    // Writing through the link, or truncating the shared inode of the hard link, would have
    // changed this text.
    EXPECT_EQ(dir.read("victim"), "precious");
    // Creating a file through the dangling link would have made its target.
    EXPECT_FALSE(fs::exists(dir.path() / "absent"));
    // The s suffix makes this compare text: two char pointers would be compared by address.
    if (p.what == "another user's file"s) {
      EXPECT_EQ(owner_of(dir.path() / "game.log"), other_user);  // left where it was
      EXPECT_EQ(dir.read("game.log"), "theirs");
    }
  }
}

TEST(ReportFile, NumberedNamesNeverReuseAFile) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "game.log");
  dir.write("game_1.log", "an earlier report");
  File file;
  // Goes straight to the numbered names. The taken game_1.log is neither truncated nor moved
  // aside.
  ASSERT_TRUE(open_unique(file, dir.path().string(), "game", ".log", for_writing));
  EXPECT_EQ(file.path(), dir / "game_2.log");
  EXPECT_EQ(dir.read("game_1.log"), "an earlier report");
}

// Group write is refused here whoever is in the group, while reading accepts the owner's private
// group.
TEST(ReportFile, AFolderOthersMayWriteToIsNeverWrittenTo) {
  test::TempDir dir;
  std::vector<std::pair<const char*, std::function<void(const std::string&)>>> shares = {
      {"writable by all", [](const std::string& f) { chmod(f.c_str(), 0777); }},
      {"shared with a sticky bit", [](const std::string& f) { chmod(f.c_str(), 01777); }},
      {"writable by its group", [](const std::string& f) { chmod(f.c_str(), 0775); }},
  };
  if (can_plant_other_users_files()) {
    // Root could write there whatever the mode, so it takes a look at the owner to refuse it.
    shares.push_back({"another user's", [](const std::string& f) { ASSERT_EQ(chown(f.c_str(), other_user, 0), 0); }});
  }
  for (const auto& [what, share] : shares) {
    SCOPED_TRACE(what);
    // Clears the modes, owners and per-user files of the round before. The per-user folder is then
    // judged anew below.
    fs::remove_all(dir.path());
    fs::create_directories(dir.path() / "exe");
    fs::create_directories(dir.path() / "given");
    share(dir / "exe");
    share(dir / "given");
    const ReportFolders folders{dir / "exe/", judged(dir / "state/Tavrisk/Ostrel")};
    File bare;
    ASSERT_TRUE(open_with_fallbacks(bare, "game.dmp", for_writing, folders));
    EXPECT_EQ(bare.path(), folders.user_folder.path() + "/game.dmp");
    File given;
    ASSERT_TRUE(open_with_fallbacks(given, (dir / "given/game.log").c_str(), for_writing, folders));
    EXPECT_EQ(given.path(), folders.user_folder.path() + "/game.log");
    // Not even a numbered name was tried with success in the refused folders.
    EXPECT_TRUE(fs::is_empty(dir.path() / "exe"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "given"));
  }
}

TEST(ReportFile, AFileOthersMayChangeIsNeverReadFrom) {
  test::TempDir dir;
  const ReportFolders folders{dir / "exe/", judged(dir / "state")};
  std::vector<std::pair<const char*, std::function<void()>>> shares = {
      {"a folder writable by all", [&] { chmod((dir / "exe").c_str(), 0777); }},
      {"a folder shared with a sticky bit", [&] { chmod((dir / "exe").c_str(), 01777); }},
      {"a file writable by all", [&] { chmod((dir / "exe/game.log.ini").c_str(), 0666); }},
  };
  // A group that may write is refused unless it is the owner's own.
  if (!platform::is_private_group(::geteuid(), ::getegid())) {
    shares.push_back({"a folder writable by its group", [&] { chmod((dir / "exe").c_str(), 0775); }});
  }
  if (can_plant_other_users_files()) {
    // In no group file: nothing shows that it is the owner's own.
    shares.push_back({"a folder writable by a group of others", [&] {
                        // An owner of -1 leaves the owner as it is, so the group is all that
                        // changes.
                        ASSERT_EQ(chown((dir / "exe").c_str(), static_cast<uid_t>(-1), 4242), 0);
                        chmod((dir / "exe").c_str(), 0775);
                      }});
    shares.push_back({"another user's folder", [&] { ASSERT_EQ(chown((dir / "exe").c_str(), other_user, 0), 0); }});
    shares.push_back(
        {"another user's file", [&] { ASSERT_EQ(chown((dir / "exe/game.log.ini").c_str(), other_user, 0), 0); }});
  }
  for (const auto& [what, share] : shares) {
    SCOPED_TRACE(what);
    fs::remove_all(dir.path() / "exe");
    dir.write("exe/game.log.ini", "[!] *");
    // Set outright, since under umask 002 the new folder and file would be group-writable before
    // the share is applied.
    chmod((dir / "exe").c_str(), 0755);
    chmod((dir / "exe/game.log.ini").c_str(), 0644);
    // Reading works before the share, so the refusals after it come from the share alone.
    File good;
    EXPECT_TRUE(open_with_fallbacks(good, "game.log.ini", m::in, folders));
    share();
    File bare;
    EXPECT_FALSE(open_with_fallbacks(bare, "game.log.ini", m::in, folders));
    File given;
    EXPECT_FALSE(open_with_fallbacks(given, (dir / "exe/game.log.ini").c_str(), m::in, folders));
  }
}

// As a build or an unpacked copy gets it under umask 002.
TEST(ReportFile, AFileOnlyItsOwnersPrivateGroupMayChangeIsRead) {
  if (!platform::is_private_group(::geteuid(), ::getegid())) {
    GTEST_SKIP() << "this user's group is not the user's alone on this machine";
  }
  test::TempDir dir;
  const ReportFolders folders{dir / "exe/", judged(dir / "state")};
  dir.write("exe/game.log.ini", "[!] *");
  chmod((dir / "exe").c_str(), 0775);
  chmod((dir / "exe/game.log.ini").c_str(), 0664);
  File file;
  EXPECT_TRUE(open_with_fallbacks(file, "game.log.ini", m::in, folders));
}

}  // namespace
}  // namespace nurax
