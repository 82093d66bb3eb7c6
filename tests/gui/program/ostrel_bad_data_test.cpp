// The built program beside data it cannot use: a damaged "main.pak" with no
// data folder, or a damaged skin file. It tells the player in a box which
// file is at fault and ends with a failure status once the box is answered,
// instead of showing a black window for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/program/program_run.h"
#include "gui/program/program_window_test.h"
#include "gui/program/x_window_driver.h"
#include "lark/path_manager.h"
#include "testkit/private_x_server.h"
#include "testkit/temp_dir.h"
#include "testkit/x_server_filler.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// A loaded machine starts the program slowly; once the box is answered the
// program only tears down what it made.
constexpr auto box_limit = seconds(90);
constexpr auto exit_limit = seconds(30);
constexpr const char* game_name = "Ostrel";
constexpr const char* start_box_title = "Ostrel cannot start";
// The status of a run that did not start, or that ended on an error.
constexpr int refused_status = 1;

// Changes the bytes of a file of the run folder.
std::function<void(const fs::path&)> rewrite(const std::string& name,
                                             std::function<std::string(const std::string&)> change) {
  return [name, change](const fs::path& run) {
    if (!write_file(run / name, change(read_file(run / name)))) ADD_FAILURE() << "could not rewrite " << name;
  };
}

// The first half of the bytes: a file cut short.
std::string first_half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

// The running program must show the box of the title, whose text the log
// holds too, and end with the refused status once it is answered. The test's
// X server lacks what SDL's own box needs (zenity, core fonts), so the box is
// the program's own pixel box, in a window of its own; the one under the
// game's name is told from the game's window, hidden by then, by its size
// and picture. Its picture is kept beside the test as "<kept_as>.ppm".
void ExpectTheBox(ProgramRun& run, const std::string& display, const std::string& title, const std::string& text,
                  const std::string& kept_as = "box") {
  XWindowDriver driver(display);
  ASSERT_TRUE(driver.connected()) << "no XTest on " << display;
  WindowPicture picture;
  const bool shown = wait_for_box(driver, run, title, box_limit, picture);
  const std::string kept = keep(picture, kept_as);
  if (shown) driver.key("Return");
  const std::optional<int> status = run.wait_exit(exit_limit);
  ASSERT_TRUE(status.has_value()) << run.how_it_ended();
  const std::string output = run.output();
  EXPECT_TRUE(shown) << "no box titled " << title << "; the last picture is " << kept << "\n" << output;
  // Nor did it fall back to writing the box on the standard error.
  EXPECT_EQ(output.find(title + "\nThe game "), std::string::npos) << output;
  // No box is titled with the type of an exception (the log's lines about
  // one are indented or bracketed).
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("std::", 0), 0u) << line;
  // The box's text is logged as it is shown.
  EXPECT_NE(run.log().find(text), std::string::npos) << run.log();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == refused_status) << run.how_it_ended();
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
}

// A data folder of the test's own in place of the generated one: each file
// linked to the generated one, then changed by the test.
fs::path OwnData(ProgramSetup& setup, const fs::path& folder, const std::function<void(const fs::path&)>& change) {
  fs::create_directory(folder);
  for (const auto& entry : fs::recursive_directory_iterator(setup.data)) {
    const fs::path mirrored = folder / fs::relative(entry.path(), setup.data);
    if (entry.is_directory()) {
      fs::create_directory(mirrored);
    } else {
      fs::create_symlink(entry.path(), mirrored);
    }
  }
  change(folder);
  setup.data = folder;
  return folder;
}

// Replaces a linked file of the own data folder with changed bytes.
void ChangeLinked(const fs::path& data, const std::string& name,
                  const std::function<std::string(const std::string&)>& change) {
  const std::string bytes = read_file(data / name);
  fs::remove(data / name);
  if (!write_file(data / name, change(bytes))) ADD_FAILURE() << "could not write " << name;
}

class OstrelBadDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<PrivateXServer>();
    const std::string missing = use_built_program(setup, *server);
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_FALSE(server->display_name().empty()) << "Xvfb did not start";
  }

  // Starts the program on the damaged data; the box must name the file, and
  // once it is answered the program must end with the refused status.
  void ExpectTheBoxNaming(const std::string& text) {
    ProgramRun run(temp.path() / "run", setup);
    ASSERT_EQ(run.failure(), "");
    ExpectTheBox(run, setup.display, start_box_title, text, "start_box");
  }

  // The data packed beside the program, then damaged; no data folder.
  void DamagePak(std::function<std::string(const std::string&)> change) {
    setup.packed_data = true;
    setup.before_start = rewrite("main.pak", std::move(change));
  }

  std::unique_ptr<PrivateXServer> server;
  ProgramSetup setup;
  TempDir temp;
};

constexpr const char* damaged_pak_text = "its data archive 'main.pak' cannot be read";

TEST_F(OstrelBadDataTest, EmptyPak) {
  DamagePak([](const std::string&) { return std::string(); });
  ExpectTheBoxNaming(damaged_pak_text);
}

TEST_F(OstrelBadDataTest, TruncatedPak) {
  DamagePak(first_half);
  ExpectTheBoxNaming(damaged_pak_text);
}

TEST_F(OstrelBadDataTest, PakWithItsHeaderFlipped) {
  DamagePak([](std::string bytes) {
    for (std::size_t i = 0; i < 64 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
  });
  ExpectTheBoxNaming(damaged_pak_text);
}

TEST_F(OstrelBadDataTest, PakOfRandomBytes) {
  DamagePak([](const std::string& bytes) {
    std::string noise(bytes.size(), '\0');
    std::uint32_t state = 12345;
    for (char& c : noise) {
      state = state * 1664525u + 1013904223u;
      c = static_cast<char>(state >> 24);
    }
    return noise;
  });
  ExpectTheBoxNaming(damaged_pak_text);
}

// The skin file cut in the middle of an element.
TEST_F(OstrelBadDataTest, SkinFileCutShort) {
  OwnData(setup, temp.path() / "data", [](const fs::path& data) { ChangeLinked(data, "Skin.xml", first_half); });
  ExpectTheBoxNaming("its data file 'data/Skin.xml' is damaged");
}

TEST_F(OstrelBadDataTest, SkinFileMissing) {
  OwnData(setup, temp.path() / "data", [](const fs::path& data) { fs::remove(data / "Skin.xml"); });
  ExpectTheBoxNaming("its data file 'data/Skin.xml' is missing");
}

// The texts of the screens, read only once a screen needs them.
TEST_F(OstrelBadDataTest, TextFileCutShort) {
  OwnData(setup, temp.path() / "data", [](const fs::path& data) { ChangeLinked(data, "en.xml", first_half); });
  ExpectTheBoxNaming("its data file 'data/en.xml' is damaged");
}

// A sub-level's picture named outside the data folder: the levels are read
// whole at start, and the error names the files and the path at fault.
TEST_F(OstrelBadDataTest, SubLevelPictureOutsideTheData) {
  OwnData(setup, temp.path() / "data", [](const fs::path& data) {
    ChangeLinked(data, "levels-xml/GraphicsSettings/meadow_1.xml", [](const std::string& bytes) {
      std::string changed = bytes;
      const std::string picture = "background-image=\"meadow_1.jpg\"";
      const std::size_t at = changed.find(picture);
      if (at == std::string::npos) ADD_FAILURE() << "the sub-level names another background";
      return at == std::string::npos ? changed
                                     : changed.replace(at, picture.size(), "background-image=\"../../x.jpg\"");
    });
  });
  ExpectTheBoxNaming(
      "Sub-level file data/levels-xml/01_meadow/sub_level_1.xml: in its graphics settings file "
      "'data/levels-xml/GraphicsSettings/meadow_1.xml', the path '../../x.jpg' leaves the data folder");
}

// No data folder and no archive: the game stops before it writes anything
// (without the data the publisher's folder is unknown, and every file
// would land beside it).
TEST_F(OstrelBadDataTest, NoDataAtAll) {
  setup.before_start = [](const fs::path& run) { fs::remove(run / "data"); };
  ProgramRun run(temp.path() / "run", setup);
  ASSERT_EQ(run.failure(), "");
  ExpectTheBox(run, setup.display, start_box_title,
               "its data folder 'data' and its data archive 'main.pak' are both missing");
  for (const auto& entry : fs::recursive_directory_iterator(run.folder() / "user/data_home")) {
    // The graphics driver's report (and its lock) is the game's own and
    // names no player.
    const fs::path name = entry.path().filename();
    EXPECT_TRUE(entry.is_directory() || name == "d3d.log" || name == "d3d.log.lock") << entry.path();
  }
}

// Many programs starting at once can fill the X server (it takes 256 clients
// by default): a start that finds no room waits for a place and shows its
// box then, where it would have written it on the standard error.
TEST_F(OstrelBadDataTest, AStartOnAFullDisplayShowsItsBoxOnceThereIsRoom) {
  server = std::make_unique<PrivateXServer>("1024x768x24", std::vector<std::string>{"-maxclients", "64"});
  setup.display = server->display_name();
  ASSERT_FALSE(setup.display.empty()) << "Xvfb did not start";
  XServerFiller filler(setup.display);
  setup.before_start = [](const fs::path& run) { fs::remove(run / "data"); };
  ProgramRun run(temp.path() / "run", setup);
  ASSERT_EQ(run.failure(), "");
  const std::string waiting = "has no room for another client";
  const auto deadline = std::chrono::steady_clock::now() + box_limit;
  while (run.output().find(waiting) == std::string::npos && run.running() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(poll_gap);
  }
  ASSERT_NE(run.output().find(waiting), std::string::npos) << run.output();
  // Room for the program's connections, the one of the box SDL tries first
  // and the test's own.
  filler.release(8);
  ExpectTheBox(run, setup.display, start_box_title,
               "its data folder 'data' and its data archive 'main.pak' are both missing");
}

// Without a display the box's text goes to the standard error, and like the
// box on a screen it ends with the log's last lines before it: the logged
// error and what led there.
TEST_F(OstrelBadDataTest, WithoutADisplayTheBoxEndsWithTheRecentLogEntries) {
  setup.before_start = [](const fs::path& run) { fs::remove(run / "data"); };
  setup.display = ":65000";
  ProgramRun run(temp.path() / "run", setup);
  ASSERT_EQ(run.failure(), "");
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(run, refused_status, box_limit));
  const std::string message =
      "The game cannot start: its data folder 'data' and its data archive 'main.pak' are both missing beside the "
      "program. Please install the game again.";
  // The log's lines up to the box's own error, of which the box holds the
  // last nine.
  const std::string log = run.log();
  const std::string error_line = std::string("[] error: ") + start_box_title + ": " + message + "\n";
  const std::size_t error_at = log.find(error_line);
  ASSERT_NE(error_at, std::string::npos) << log;
  std::vector<std::string> before;
  std::istringstream lines(log.substr(0, error_at + error_line.size()));
  for (std::string line; std::getline(lines, line);) before.push_back(line);
  ASSERT_GT(before.size(), 1u) << "only the error was logged before the box\n" << log;
  std::string expected = std::string(start_box_title) + "\n" + message + "\n\nRecent log entries (\"ostrel.log\"):\n";
  for (std::size_t i = before.size() > 9 ? before.size() - 9 : 0; i < before.size(); ++i) expected += before[i] + "\n";
  // The block's blank line ends the box's text; the line break after it
  // ends what the box wrote.
  expected += "\n\n";
  const std::string output = run.output();
  EXPECT_NE(output.find(expected), std::string::npos) << "expected:\n" << expected << "\noutput:\n" << output;
}

// At logout the session asks every program to end: a box shown before the
// game's window ends as with its default answer, and the start ends as
// refused.
TEST_F(OstrelBadDataTest, ABoxBeforeTheWindowEndsOnARequestToEnd) {
  setup.before_start = [](const fs::path& run) { fs::remove(run / "data"); };
  ProgramRun run(temp.path() / "run", setup);
  ASSERT_EQ(run.failure(), "");
  XWindowDriver driver(setup.display);
  ASSERT_EQ(box_missing(driver, run, start_box_title, "start_box_ended", box_limit), "");
  ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
  // The limit only catches a box that goes on waiting.
  ExpectEndsWith(run, refused_status, exit_limit);
}

// A picture that play needs and that is missing ends the run with the box
// under the game's name: the player is in the middle of the game then.
class OstrelBadPlayDataTest : public ProgramWindowTest {};

TEST_F(OstrelBadPlayDataTest, MissingBackgroundEndsTheRunWithABox) {
  OwnData(setup, temp.path() / "data", [](const fs::path& data) { fs::remove(data / "Gui/Backgrounds/meadow_1.jpg"); });
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_TRUE(EnterTheFirstSubLevel(hands()));
  ExpectTheBox(*run, setup.display, game_name,
               "The game has to close: Cannot load image data/Gui/Backgrounds/meadow_1.jpg", "in_play_box");
}

}  // namespace
}  // namespace nurax::test
