#include "foundation/files/report_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "log_capture.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

namespace fs = std::filesystem;
namespace m = file_mode;
constexpr int for_writing = m::out | m::trunc;

bool write_text(File& file, const std::string& text) { return file.write(text.data(), text.size()) == text.size(); }

TEST(ReportFile, Base36Names) {
  struct Case {
    std::uint32_t n;
    const char* text;
  };
  for (const Case& c :
       {Case{0, "0"}, Case{1, "1"}, Case{35, "z"}, Case{36, "10"}, Case{101, "2t"}, Case{0xFFFFFFFF, "1z141z3"}}) {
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
  EXPECT_EQ(dir.read("game.prev.log"), "last run");
}

TEST(ReportFile, ReadingNeitherRotatesNorMakesNumberedNames) {
  test::TempDir dir;
  dir.write("game.log.ini", "[!] *");
  File file;
  ASSERT_TRUE(try_open_in_folder(file, dir.path().string(), "game.log", ".ini", m::in));
  file.close_file();
  EXPECT_FALSE(try_open_in_folder(file, dir.path().string(), "other", ".ini", m::in));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ReportFile, NumberedNamesWhenTheFileCannotBeMade) {
  test::TempDir dir;
  // Folders in the way of the file and of its first numbered name.
  fs::create_directory(dir.path() / "game.log");
  fs::create_directory(dir.path() / "game_1.log");
  File file;
  ASSERT_TRUE(try_open_in_folder(file, dir.path().string(), "game", ".log", for_writing));
  EXPECT_EQ(file.path(), dir / "game_2.log");
}

TEST(ReportFile, NumberedNamesStopAt2t) {
  test::LogCapture log("[!] *\n[*] *\n[nurax.io] -*\n");
  const fs::path folder = log.dir.path() / "reports";
  fs::create_directory(folder);
  fs::create_directory(folder / "game.log");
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
  EXPECT_EQ(retries, 100);
}

TEST(ReportFile, FallsBackToTheExecutableFolderThenThePerUserFolder) {
  test::TempDir dir;
  const ReportFolders folders{dir / "exe/", dir / "state/Tavrisk/Ostrel"};
  fs::create_directory(dir.path() / "exe");
  dir.write("blocked", "a file, not a folder");

  File in_exe;
  ASSERT_TRUE(open_with_fallbacks(in_exe, (dir / "blocked/game.log").c_str(), for_writing, folders));
  EXPECT_EQ(in_exe.path(), dir / "exe/game.log");

  File bare;  // a bare name is never looked for in the current folder
  ASSERT_TRUE(open_with_fallbacks(bare, "crash.dmp", for_writing, folders));
  EXPECT_EQ(bare.path(), dir / "exe/crash.dmp");

  File in_user;
  const ReportFolders no_exe{"", folders.user_folder};
  ASSERT_TRUE(open_with_fallbacks(in_user, "game.log", for_writing, no_exe));
  EXPECT_EQ(in_user.path(), folders.user_folder + "/game.log");
  EXPECT_EQ(fs::status(folders.user_folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(in_user.path()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  File again;  // an existing per-user folder is used too
  ASSERT_TRUE(open_with_fallbacks(again, "other.log", for_writing, no_exe));
  EXPECT_EQ(again.path(), folders.user_folder + "/other.log");

  EXPECT_FALSE(open_with_fallbacks(in_user, "x.log", for_writing, no_exe));
}

TEST(ReportFile, ReadingLooksInTheGivenOrExecutableFolderOnly) {
  test::TempDir dir;
  const ReportFolders folders{dir / "exe/", dir / "state"};
  dir.write("exe/game.log.ini", "[!] *");
  dir.write("state/other.ini", "[!] *");

  File found;
  ASSERT_TRUE(open_with_fallbacks(found, "game.log.ini", m::in, folders));
  EXPECT_EQ(found.path(), dir / "exe/game.log.ini");

  File given_missing;  // a missing file in a named folder ends the search
  EXPECT_FALSE(open_with_fallbacks(given_missing, (dir / "nowhere/game.log.ini").c_str(), m::in, folders));
  File not_in_exe;
  EXPECT_FALSE(open_with_fallbacks(not_in_exe, "other.ini", m::in, folders));
}

TEST(ReportFile, APlantedLinkNeverRedirectsAReport) {
  test::TempDir dir;
  dir.write("victim", "precious");
  fs::create_symlink(dir.path() / "victim", dir.path() / "game.log");
  fs::create_symlink(dir.path() / "absent", dir.path() / "game.dmp");

  File log;
  ASSERT_TRUE(try_open_in_folder(log, dir.path().string(), "game", ".log", for_writing));
  ASSERT_TRUE(write_text(log, "log text"));
  File dump;
  ASSERT_TRUE(try_open_in_folder(dump, dir.path().string(), "game", ".dmp", for_writing));
  EXPECT_EQ(dump.path(), dir / "game_1.dmp");

  EXPECT_EQ(dir.read("victim"), "precious");
  EXPECT_FALSE(fs::exists(dir.path() / "absent"));
}

}  // namespace
}  // namespace nurax
