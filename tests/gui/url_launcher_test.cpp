/*
 * Writes a shortcut named play.url into a temporary folder, lets open_play_url read it, and
 * compares the addresses that reach a recording launcher, so no browser starts. Web addresses get
 * through; other schemes, unreadable content, a shortcut that others may change and a missing
 * shortcut all lead to no launch.
 */
#include "gui/url_launcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/recording_launcher.h"
#include "testkit/temp_dir.h"

namespace nurax::ob {
namespace {

TEST(PlayUrl, OnlyWebAddressesAreOpened) {
  const struct {
    const char* shortcut;
    std::vector<std::string> opened;
  } cases[] = {
      {"[InternetShortcut]\r\nURL=https://example.org\r\n", {"https://example.org"}},
      {"[InternetShortcut]\nURL=http://example.org/play?x=1\n", {"http://example.org/play?x=1"}},
      {"[InternetShortcut]\nURL=file:///etc/passwd\n", {}},
      {"[InternetShortcut]\nURL=javascript:alert(1)\n", {}},
      {"\x01\xff garbage", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    // A new folder and launcher for each case keep files and recorded addresses from carrying
    // over.
    test::TempDir folder;
    folder.write("play.url", c.shortcut);
    test::RecordingLauncher launcher;
    open_play_url(folder / "", launcher);
    EXPECT_EQ(launcher.opened, c.opened) << c.shortcut;
  }
}

TEST(PlayUrl, AShortcutOthersMayChangeIsNotOpened) {
  namespace fs = std::filesystem;
  for (const bool folder_shared : {true, false}) {
    test::TempDir folder;
    folder.write("play.url", "[InternetShortcut]\nURL=https://example.org\n");
    // Just one of the two is opened to others in each round, so either alone must be enough for a
    // refusal.
    fs::permissions(folder_shared ? folder.path() : folder.path() / "play.url", fs::perms::all);
    test::RecordingLauncher launcher;
    open_play_url(folder / "", launcher);
    EXPECT_TRUE(launcher.opened.empty()) << (folder_shared ? "folder" : "file");
    fs::permissions(folder.path(), fs::perms::owner_all);
  }
}

TEST(PlayUrl, NothingIsOpenedOrStartedWithoutTheShortcut) {
  test::TempDir folder;
  // A program in the data is never started, whatever it is.
  folder.write("fscommand/wgame.exe", "#!/bin/sh\ntouch started\n");
  // The execute permission matters: without it the program could not start anyway and the test
  // would prove nothing.
  std::filesystem::permissions(folder / "fscommand/wgame.exe", std::filesystem::perms::owner_all);
  const std::filesystem::path here = std::filesystem::current_path();
  // The program would create "started" in the current folder, so that has to be the folder
  // searched below.
  std::filesystem::current_path(folder / "");
  test::RecordingLauncher launcher;
  open_play_url(folder / "", launcher);
  std::filesystem::current_path(here);
  EXPECT_TRUE(launcher.opened.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "started"));
}

}  // namespace
}  // namespace nurax::ob
