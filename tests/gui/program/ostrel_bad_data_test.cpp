// The built program beside data it cannot use: a damaged "main.pak" with no
// data folder, or a damaged skin file. It tells the player in a box which
// file is at fault and ends with a failure status once the box is answered,
// instead of showing a black window for ever.
#include <gtest/gtest.h>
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

#include "gui/program/program_run.h"
#include "gui/program/program_window_test.h"
#include "gui/program/x_window_driver.h"
#include "lark/path_manager.h"
#include "testkit/private_x_server.h"
#include "testkit/temp_dir.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// A loaded machine starts the program slowly; once the box is answered the
// program only tears down what it made.
constexpr auto box_limit = seconds(90);
constexpr auto exit_limit = seconds(30);
constexpr const char* box_title = "Ostrel cannot start";
// The status of a run that did not start.
constexpr int refused_status = 1;

// Changes the bytes of a file of the run folder.
std::function<void(const fs::path&)> rewrite(const std::string& name,
                                             std::function<std::string(const std::string&)> change) {
  return [name, change](const fs::path& run) {
    if (!write_file(run / name, change(read_file(run / name)))) ADD_FAILURE() << "could not rewrite " << name;
  };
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
  // once it is answered the program must end with the refused status. A
  // display that cannot show the box has the program write its title and
  // text to the standard error and take the answer OK.
  void ExpectTheBoxNaming(const std::string& text) {
    ProgramRun run(temp.path() / "run", setup);
    ASSERT_EQ(run.failure(), "");
    XWindowDriver driver(setup.display);
    ASSERT_TRUE(driver.connected()) << "no XTest on " << setup.display;
    const auto deadline = std::chrono::steady_clock::now() + box_limit;
    bool shown = false;
    while (!shown && run.running() && std::chrono::steady_clock::now() < deadline) {
      if (driver.find_window(box_title, 0, 0, poll_gap)) {
        driver.key("Return");
        shown = true;
      }
      shown = shown || run.output().find(std::string(box_title) + "\n") != std::string::npos;
    }
    const std::optional<int> status = run.wait_exit(exit_limit);
    ASSERT_TRUE(status.has_value()) << "the program did not end\n" << run.output();
    const std::string output = run.output();
    EXPECT_TRUE(shown || output.find(std::string(box_title) + "\n") != std::string::npos) << "no box\n" << output;
    // The box's text is logged as it is shown.
    EXPECT_NE(run.log().find(text), std::string::npos) << run.log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == refused_status) << "status " << *status << "\n" << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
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
  DamagePak([](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); });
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

// A data folder of its own: the generated files linked, the skin file cut
// in the middle of an element.
TEST_F(OstrelBadDataTest, SkinFileCutShort) {
  const fs::path data = temp.path() / "data";
  fs::create_directory(data);
  for (const auto& entry : fs::directory_iterator(setup.data)) {
    if (entry.path().filename() != "Skin.xml") fs::create_symlink(entry.path(), data / entry.path().filename());
  }
  const std::string skin = read_file(setup.data / "Skin.xml");
  ASSERT_TRUE(write_file(data / "Skin.xml", skin.substr(0, skin.size() / 2)));
  setup.data = data;
  ExpectTheBoxNaming("its data file 'data/Skin.xml' is damaged");
}

}  // namespace
}  // namespace nurax::test
