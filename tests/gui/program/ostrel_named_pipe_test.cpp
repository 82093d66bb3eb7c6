// The built program whose autosave's name holds a named pipe of the
// player's, where the saved game stood: the start tells it once, Play
// neither offers it as a game to continue nor waits on it as the sub-level
// starts, and an end by SIGTERM comes within the bound of an end by a
// signal. The pipe stays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "gui/program/program_window_test.h"
#include "platform/termination_request.h"

namespace nurax::test {
namespace {

namespace fs = std::filesystem;

// The run's autosave: the one file in the autosave folder below its
// per-user data folder; none before the first.
std::optional<fs::path> AutosaveFile(const fs::path& run_folder) {
  for (const auto& entry : fs::recursive_directory_iterator(run_folder / "user/data_home")) {
    if (entry.is_regular_file() && entry.path().parent_path().filename() == "autosave") return entry.path();
  }
  return std::nullopt;
}

class OstrelNamedPipeTest : public ProgramWindowTest {};

TEST_F(OstrelNamedPipeTest, ThePlayersNamedPipeAtTheAutosavesNameIsToldAndNeverWaitedOn) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(ReachMainMenuAsANewPlayer());
  ASSERT_TRUE(PlayAndLeaveALevel());
  EndBySignal();
  const std::optional<fs::path> autosave = AutosaveFile(run->folder());
  ASSERT_TRUE(autosave) << run->output();
  ASSERT_TRUE(fs::remove(*autosave));
  ASSERT_EQ(::mkfifo(autosave->c_str(), 0600), 0);

  ASSERT_TRUE(StartAgain());
  XWindowDriver box(setup.display);
  ASSERT_EQ(box_missing(box, *run, "Game not locked", "not_locked"), "");
  box.key("Return");
  // No game to continue is offered: Play leads to the campaign map, and the
  // sub-level starts afresh, untold.
  ASSERT_TRUE(EnterTheFirstSubLevel(hands()));
  ASSERT_TRUE(wait_for(playfield, "playfield"));

  ASSERT_EQ(::kill(run->pid(), SIGTERM), 0);
  ASSERT_NO_FATAL_FAILURE(ExpectEndsWith(*run, 0, platform::termination_bound));
  // Told in the one box, and nothing else in a box.
  const std::string output = run->output();
  const std::size_t told = output.find("told in the box \"Game not locked\": ");
  ASSERT_NE(told, std::string::npos) << output;
  EXPECT_EQ(output.find("told in the box", told + 1), std::string::npos) << output;
  const std::string quoted = "'" + autosave->string() + "'";
  EXPECT_NE(output.find("What stands at " + quoted +
                            " is a named pipe of yours, not a file; to put it right, move it "
                            "out of the way: mv " +
                            quoted + " '" + autosave->string() + ".old'.",
                        told),
            std::string::npos)
      << output;
  EXPECT_EQ(fs::symlink_status(*autosave).type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace nurax::test
