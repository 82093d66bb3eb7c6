// The built program offered a level in progress whose saved game was
// damaged since: Continue tells the player in a box that the level starts
// afresh and where the saved game is kept, in the program's own window.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "gui/program/program_run.h"
#include "gui/program/program_window_test.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* notice_title = "Level not restored";

// The player's saved game: the one file of the run's autosave folder that
// is neither a kept copy nor a temporary file.
std::optional<fs::path> AutosaveFile(const fs::path& run_folder) {
  std::optional<fs::path> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(run_folder)) {
    const fs::path& path = entry.path();
    if (entry.is_regular_file() && path.parent_path().filename() == "autosave" && !path.has_extension()) {
      found = path;
    }
  }
  return found;
}

class OstrelLevelNotRestoredTest : public ProgramWindowTest {};

TEST_F(OstrelLevelNotRestoredTest, ADamagedSavedGameIsToldAtContinueAndKeptAside) {
  // Played by hand: the level stays at its start until the signal saves it.
  setup.debug_attributes.clear();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(PlayTheFirstSubLevelAsANewPlayer());
  ASSERT_NO_FATAL_FAILURE(EndBySignal());

  // Cut short, as a crash in the middle of a copy leaves a file.
  const std::optional<fs::path> saved = AutosaveFile(run->folder());
  ASSERT_TRUE(saved) << "no saved game under " << run->folder();
  const std::string bytes = read_file(*saved);
  ASSERT_GT(bytes.size(), 40u);
  ASSERT_TRUE(write_file(*saved, bytes.substr(0, bytes.size() / 2)));

  ASSERT_TRUE(StartAgain());
  ASSERT_TRUE(wait_for(main_menu, "main menu of the known player"));
  click(play_button);
  ASSERT_TRUE(wait_for(normal_dialog, "offer to continue"));
  click(normal_dialog_left);

  XWindowDriver box(setup.display);
  ASSERT_EQ(box_missing(box, *run, notice_title, "notice"), "");
  const std::string log = run->log();
  EXPECT_NE(log.find("told in the box \"Level not restored\": The game in progress (stage 1-1) could not be "
                     "restored, so the stage starts afresh. The saved game is kept as '" +
                     saved->string() + ".damaged'."),
            std::string::npos)
      << log;
  box.key("Return");

  // The stage starts afresh, and the damaged bytes are kept.
  ASSERT_TRUE(wait_for(playfield, "the stage started afresh"));
  EXPECT_EQ(read_file(saved->string() + ".damaged"), bytes.substr(0, bytes.size() / 2));
  ASSERT_NO_FATAL_FAILURE(EndBySignal());
}

}  // namespace
}  // namespace nurax::test
