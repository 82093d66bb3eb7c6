#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/account_fixture.h"
#include "platform/foreign_entries.h"
#include "platform/save_set.h"
#include "platform/system_error.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

TEST(HostPath, SeparatorsAndCaseAreFoundComponentByComponent) {
  test::TempDir dir;
  dir.write("Data/levels/Level1.xml", "x");
  const std::string root = dir.path().string();
  struct Case {
    const char* written;
    const char* found;
  };
  const Case cases[] = {
      {"/Data/levels/Level1.xml", "/Data/levels/Level1.xml"},
      {"\\data\\LEVELS\\level1.XML", "/Data/levels/Level1.xml"},
      {"/data/levels/", "/Data/levels/"},
      {"/DATA/Levels/new.xml", "/Data/levels/new.xml"},          // a new file in found folders
      {"/data/missing/Level1.xml", "/Data/missing/Level1.xml"},  // the rest stays as written
      {"/data/./levels/../levels/level1.xml", "/Data/./levels/../levels/Level1.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(host_path(root + c.written), root + c.found) << c.written;
  EXPECT_EQ(host_path(""), "");
  EXPECT_EQ(host_path("a\\b"), "a/b");
}

TEST(HostPath, SeveralCaseMatchesGiveTheSameChoiceEveryTime) {
  test::TempDir dir;
  dir.write("readme", "lower");
  dir.write("README", "upper");
  EXPECT_EQ(host_path(dir / "Readme"), dir / "README");
}

TEST(PathStatus, Attributes) {
  test::TempDir dir;
  dir.write("file", "12345");
  dir.write(".hidden", "");
  fs::create_directory(dir.path() / "folder");

  const PathStatus file = path_status(dir / "FILE");
  EXPECT_TRUE(file.exists && file.regular && !file.directory);
  EXPECT_EQ(file.size, 5u);
  EXPECT_EQ(file.attributes, attribute_archive);
  EXPECT_EQ(path_status(dir / "folder").attributes, attribute_directory);
  EXPECT_EQ(path_status(dir / ".hidden").attributes, attribute_archive | attribute_hidden);
  EXPECT_FALSE(path_status(dir / "none").exists);

  ASSERT_TRUE(set_read_only(dir / "file", true));
  EXPECT_EQ(path_status(dir / "file").attributes, attribute_archive | attribute_read_only);
  ASSERT_TRUE(set_read_only(dir / "file", false));
  EXPECT_EQ(path_status(dir / "file").attributes, attribute_archive);

  // A link's target keeps its permissions.
  fs::create_symlink(dir.path() / "file", dir.path() / "link");
  fs::permissions(dir.path() / "file", fs::perms::owner_read);
  EXPECT_FALSE(set_read_only(dir / "link", false));
  EXPECT_EQ(fs::status(dir.path() / "file").permissions(), fs::perms::owner_read);
  fs::permissions(dir.path() / "file", fs::perms::owner_all);
  EXPECT_FALSE(set_read_only(dir / "link", true));
  EXPECT_EQ(fs::status(dir.path() / "file").permissions(), fs::perms::owner_all);
}

TEST(FileSystem, FolderOperations) {
  test::TempDir dir;
  EXPECT_TRUE(make_directory(dir / "a"));
  EXPECT_FALSE(make_directory(dir / "a"));
  EXPECT_FALSE(make_directory(dir / "b/c"));  // the parent must exist
  EXPECT_TRUE(is_writable_folder(dir / "A"));
  EXPECT_FALSE(is_writable_folder(dir / "none"));
  dir.write("f", "x");
  EXPECT_FALSE(is_writable_folder(dir / "f"));
  EXPECT_TRUE(rename_path(dir / "F", dir / "a/g"));
  EXPECT_TRUE(remove_file(dir / "a/G"));
  EXPECT_FALSE(remove_file(dir / "a/G"));
}

TEST(FileSystem, PageSize) { EXPECT_GT(page_size(), 0u); }

// What a row puts where the game opens a file.
enum class Entry { none, file, fifo, socket, folder, link_to_device };

// Makes the entry at the path (its folder made too) unless one stands
// there already; false when it could not be made.
bool Make(Entry entry, const fs::path& path) {
  if (fs::exists(fs::symlink_status(path))) return true;
  fs::create_directories(path.parent_path());
  switch (entry) {
    case Entry::none:
      return true;
    case Entry::file: {
      std::FILE* file = std::fopen(path.c_str(), "w");
      return file != nullptr && std::fclose(file) == 0;
    }
    case Entry::fifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case Entry::socket: {
      // Bound by its name in its folder: a full path may be too long for a
      // socket's address. It stays open for the child's life.
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      path.filename().string().copy(address.sun_path, sizeof address.sun_path - 1);
      return fd >= 0 && ::chdir(path.parent_path().c_str()) == 0 &&
             ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    case Entry::folder:
      return fs::create_directory(path);
    case Entry::link_to_device:
      fs::create_symlink("/dev/null", path);
      return true;
  }
  return false;
}

fs::file_type KindOf(Entry entry) {
  switch (entry) {
    case Entry::none:
    case Entry::file:
      return fs::file_type::regular;
    case Entry::fifo:
      return fs::file_type::fifo;
    case Entry::socket:
      return fs::file_type::socket;
    case Entry::folder:
      return fs::file_type::directory;
    case Entry::link_to_device:
      break;
  }
  return fs::file_type::symlink;
}

void NothingTold(const std::string& /*folder*/, const std::string& /*saves_were*/) {}

// The game's opens of its own files, read or written, in its save set
// (judged at start and watched, or left alone) and beside the program: only
// a regular file is opened, and it blocks as usual; a named pipe, a socket,
// a device or a folder at the name is refused at once ("not a regular
// file"; a write that the save set left alone passes over is refused
// before) and stays as it was. An open that waits ends the child by its
// alarm.
TEST(OpenFileDeathTest, OnlyARegularFileIsOpenedAndNothingElseIsWaitedOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FileOpenOptions read{};
  const FileOpenOptions cut{FileAccess::write, FileCreation::create_always};
  const FileOpenOptions kept{FileAccess::read_write, FileCreation::open_always};
  const FileOpenOptions log{FileAccess::write, FileCreation::open_always, true};
  struct Case {
    std::string path;  // in the test's folder
    Entry entry;
    FileOpenOptions options;
  };
  const std::string game = "data_home/Tavrisk/Ostrel/tavrisk/";
  const Case cases[] = {
      {game + "saves/profiles.dat", Entry::fifo, read},
      {game + "grm.dat", Entry::fifo, read},
      {game + "saves/profiles.dat", Entry::fifo, cut},
      {game + "grm.dat", Entry::fifo, kept},
      {game + "saves/autosave/0123456789abcdef0123456789abcdef", Entry::socket, read},
      {game + "saves/stats.dat", Entry::folder, read},
      {game + "config/Rokul_user.cfg.xml", Entry::folder, cut},
      {game + "saves/players.dat", Entry::file, read},
      {game + "saves/new.dat", Entry::none, cut},
      {"program/data/levels.dat", Entry::link_to_device, read},
      {"program/data/way.dat", Entry::link_to_device, cut},
      {"program/ostrel.log", Entry::fifo, log},
      {"program/kept.dat", Entry::file, kept},
  };
  for (const bool left_alone : {false, true}) {
    SCOPED_TRACE(left_alone ? "left alone" : "watched");
    test::TempDir temp;
    const auto child = [&] {
      ::alarm(60);
      ::setenv("XDG_DATA_HOME", (temp.path() / "data_home").c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (temp.path() / "config_home").c_str(), 1);
      for (const Case& c : cases) {
        if (!Make(c.entry, temp.path() / c.path)) std::exit(2);
      }
      if (left_alone) {
        leave_save_set_alone();
      } else {
        const SaveSetSurvey survey = survey_save_set(game_save_set_folders(temp / "home"), fixture_accounts());
        watch_save_set_folders(&NothingTold, survey.own_links, survey.judged);
      }
      std::string failed;
      for (const Case& c : cases) {
        const fs::path path = temp.path() / c.path;
        const bool passed_over = left_alone && c.path.starts_with("data_home/") && c.options.access != FileAccess::read;
        const bool opens = KindOf(c.entry) == fs::file_type::regular && !passed_over;
        const std::string row = "\n" + c.path + ": ";
        set_last_error(0);
        const FileHandle fd = open_file(path.string(), c.options);
        const std::string error = error_text(last_error());
        if (fd != invalid_file_handle) {
          const int flags = ::fcntl(fd, F_GETFL);
          ::close(fd);
          if (!opens) failed += row + "opened";
          if ((flags & O_NONBLOCK) != 0) failed += row + "left not blocking";
        } else if (opens) {
          failed += row + "not opened: " + error;
        } else if (error != (passed_over ? error_text(EACCES) : "not a regular file")) {
          failed += row + "refused with " + error;
        }
        if (c.entry != Entry::none && fs::symlink_status(path).type() != KindOf(c.entry)) failed += row + "changed";
      }
      std::fputs(failed.c_str(), stderr);
      std::exit(failed.empty() ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "2: an entry could not be made";
  }
}

}  // namespace
}  // namespace nurax::platform
