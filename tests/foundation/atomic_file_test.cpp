/*
 * Checks that saving replaces a file as a whole or not at all, and that failures are reported.
 * Contents go to a temporary file that is renamed over the target, so a reader finds the old bytes
 * or the new ones. The tests pass their own FileSteps to replace_file() and save_stream_file() to
 * make chosen host calls fail. Failed saves into the game's folders are also gathered by
 * save_notice(), which shows them later in one box.
 */
#include "foundation/files/atomic_file.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/files/save_notice.h"
#include "foundation/stream/stream.h"
#include "platform/message_box.h"
#include "testkit/failing_file_steps.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

namespace fs = std::filesystem;

// Host steps that write a few bytes per call and break at one step: by
// failing it (returning an error) or by a crash (throwing, so that nothing
// after it runs, not even the clean-up).
class BreakingSteps : public platform::FileSteps {
 public:
  // With fail the caller sees an error and can clean up; with crash the exception skips everything
  // that would follow.
  enum class Mode { fail, crash };
  BreakingSteps(int break_at, Mode mode) : break_at_(break_at), mode_(mode) {}

  int create_new(const std::string& path, unsigned mode) override {
    return step() ? FileSteps::create_new(path, mode) : -1;
  }
  std::int64_t write(int handle, const void* data, std::size_t size) override {
    // At most seven bytes are taken per call, so the caller has to go on after short writes.
    return step() ? FileSteps::write(handle, data, std::min<std::size_t>(size, 7)) : -1;
  }
  bool flush(int handle) override { return step() && FileSteps::flush(handle); }
  bool close(int handle) override {
    // The handle is closed either way, as a failing close does.
    const bool go_on = step();
    // The real close comes first in the expression; the other way round, a failed step would skip
    // it and leak the handle.
    return FileSteps::close(handle) && go_on;
  }
  bool rename(const std::string& from, const std::string& to) override { return step() && FileSteps::rename(from, to); }
  // Nothing is returned, so a failure here cannot reach the caller.
  void flush_folder_of(const std::string& file) override {
    if (step()) FileSteps::flush_folder_of(file);
  }

  int steps() const { return count_; }

 private:
  // Counts each host call and breaks at the one numbered break_at_, starting from 0. Later calls
  // work again, and -1 never matches, which makes the object a plain counter.
  bool step() {
    if (count_++ != break_at_) return true;
    // The caller takes the reason for a failure from errno, so it has to be set before returning.
    errno = EIO;
    if (mode_ == Mode::crash) throw std::runtime_error("crash");
    return false;
  }

  int break_at_;
  Mode mode_;
  int count_ = 0;
};

// Counts what lies directly in the folder; a result of 1 means that no temporary file was left
// beside the target.
std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNothingBeside) {
  nurax::test::TempDir dir;
  std::string error;
  // The folders a and b do not exist yet, so the save has to create them.
  ASSERT_TRUE(replace_file(dir / "a/b/data.bin", "first contents", error)) << error;
  ASSERT_TRUE(replace_file(dir / "a/b/data.bin", "new", error)) << error;
  EXPECT_EQ(dir.read("a/b/data.bin"), "new");
  EXPECT_EQ(entries(dir.path() / "a/b"), 1u);
  // A path written with '\' names the same file.
  ASSERT_TRUE(replace_file(dir / "a\\b\\data.bin", "again", error)) << error;
  EXPECT_EQ(dir.read("a/b/data.bin"), "again");
}

TEST(AtomicFile, ABreakAtAnyStepLeavesTheOldFileOrTheNewOne) {
  const std::string old_bytes = "the old contents";
  const std::string new_bytes = "the new contents, several writes long";
  // A first run without a break finds out how many steps there are, so the loop below can break at
  // each of them in turn.
  BreakingSteps counting(-1, BreakingSteps::Mode::fail);
  {
    nurax::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(replace_file(dir / "data.bin", new_bytes, error, {&counting}));
  }
  // The 37 new bytes need at least six writes of seven bytes, besides creating and renaming; fewer
  // steps would mean the loop misses some.
  ASSERT_GT(counting.steps(), 8);

  for (const BreakingSteps::Mode mode : {BreakingSteps::Mode::fail, BreakingSteps::Mode::crash}) {
    for (int k = 0; k < counting.steps(); ++k) {
      SCOPED_TRACE(::testing::Message() << (mode == BreakingSteps::Mode::fail ? "fail" : "crash") << " at step " << k);
      nurax::test::TempDir dir;
      dir.write("data.bin", old_bytes);
      BreakingSteps steps(k, mode);
      std::string error;
      // Stays false when a simulated crash throws before replace_file() can return.
      bool replaced = false;
      try {
        replaced = replace_file(dir / "data.bin", new_bytes, error, {&steps});
      } catch (const std::runtime_error&) {
      }
      const std::string now = dir.read("data.bin");
      const bool renamed = now == new_bytes;
      // A mixture or a shortened file would match neither text.
      EXPECT_TRUE(now == old_bytes || renamed) << now;
      // After a crash there is no return value and no clean-up, so only the target's contents are
      // checked in that mode.
      if (mode == BreakingSteps::Mode::fail) {
        // Only the last step, making the rename durable, may fail unseen.
        EXPECT_EQ(replaced, renamed);
        EXPECT_TRUE(replaced || !error.empty());
        EXPECT_EQ(entries(dir.path()), 1u);
      }
    }
  }
}

// Saves more than the file size limit allows; the exit code tells whether
// the save failed with the reason.
[[noreturn]] void save_over_the_limit(const std::string& path) {
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 4096;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  std::string error;
  const bool saved = replace_file(path, std::string(10000, 'x'), error);
  // Leaves at once, without running the exit handlers inherited from the test process.
  std::_Exit(!saved && error.find("File too large") != std::string::npos ? 0 : 1);
}

TEST(AtomicFile, AWriteOverTheFileSizeLimitFailsAndReportsIt) {
  nurax::test::TempDir dir;
  dir.write("data.bin", "old");
  // In a forked child, which shares this folder: the limit and the signal
  // it would raise stay there.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(save_over_the_limit(dir / "data.bin"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.read("data.bin"), "old");
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AStreamFileIsWrittenOnlyWhenItsWriterSucceeds) {
  nurax::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(save_stream_file(
      dir / "s.dat", [](io::OStream& out) { out.write_int32(std::int32_t{7}); }, error))
      << error;
  const std::string saved = dir.read("s.dat");
  EXPECT_EQ(saved.substr(0, 17), "nurax::io::Stream");
  // The header is 17 bytes of text and 4 of version; the number adds 4.
  EXPECT_EQ(saved.size(), 21u + 4u);

  EXPECT_FALSE(save_stream_file(
      dir / "s.dat", [](io::OStream&) { throw std::runtime_error("disk on fire"); }, error));
  // The writer's exception does not leave save_stream_file(); its text ends up in the error.
  EXPECT_NE(error.find("disk on fire"), std::string::npos);
  EXPECT_EQ(dir.read("s.dat"), saved);
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, SavesAreTheirOwnersAloneAlsoWhenTheyReplaceAReadableFile) {
  nurax::test::TempDir dir;
  dir.write("old.dat", "readable by all");
  fs::permissions(dir.path() / "old.dat", fs::perms(0644));
  std::string error;
  ASSERT_TRUE(replace_file(dir / "old.dat", "mine", error)) << error;
  ASSERT_TRUE(save_stream_file(
      dir / "new.dat", [](io::OStream&) {}, error))
      << error;
  // The old file's 0644 is not carried over, because the rename puts a newly created file in its
  // place.
  EXPECT_EQ(nurax::test::file_permissions(dir.path() / "old.dat"), 0600u);
  EXPECT_EQ(nurax::test::file_permissions(dir.path() / "new.dat"), 0600u);
}

// Host steps whose temporary files are refused with one error code.
class RefusedFiles : public platform::FileSteps {
 public:
  explicit RefusedFiles(int code) : code_(code) {}
  int create_new(const std::string&, unsigned) override {
    errno = code_;
    return -1;
  }

 private:
  int code_;
};

// Host steps whose rename finds the temporary file gone, as where its
// folder was exchanged back before the rename.
class RenameFindsNothing : public platform::FileSteps {
 public:
  bool rename(const std::string&, const std::string&) override {
    errno = ENOENT;
    return false;
  }
};

TEST(AtomicFile, FailedSavesIntoTheGameFoldersAreToldOnceWithTheSessionsNotice) {
  // Told once a process: as at its start, whatever ran before.
  save_notice().reset_for_test();
  nurax::test::TempDir dir;
  // Moves the game's data folder into the temporary one, so the paths below count as the game's
  // own.
  const nurax::test::ScopedEnv data_home("XDG_DATA_HOME", dir / "data");
  std::vector<std::string> boxes;
  platform::set_message_box_handler([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return std::optional(platform::MessageBoxAnswer::ok);
  });
  const std::string game = dir / "data/Tavrisk/Ostrel/";
  struct Case {
    int code;
    std::string path;
  };
  // The two failures in one folder must name it once, and EACCES and EROFS share one sentence, as
  // both mean that the folder may not be written to.
  const Case cases[] = {
      {EACCES, dir / "elsewhere/x.dat"},  // not one of the game's folders
      {EACCES, game + "profiles.dat"},
      {EACCES, game + "stats.dat"},
      {EROFS, game + "autosave/a_1.dat"},
  };
  for (const Case& c : cases) {
    RefusedFiles steps(c.code);
    std::string error;
    EXPECT_FALSE(save_stream_file(c.path, [](io::OStream&) {}, error, {&steps})) << c.path;
  }
  // A full disk and a failed rename each get their own wording in the notice.
  nurax::test::FullDisk full;
  std::string error;
  EXPECT_FALSE(replace_file(game + "saves/ws.dat", "state", error, {&full}));
  RenameFindsNothing gone;
  EXPECT_FALSE(replace_file(game + "players/profiles.dat", "players", error, {&gone}));
  EXPECT_TRUE(boxes.empty()) << "the saves themselves show no box";

  save_notice().show_pending();
  // The second call finds nothing left to tell and must show no further box.
  save_notice().show_pending();
  // The handler refers to the local list, so it is removed before ASSERT_EQ can leave the test
  // early.
  platform::set_message_box_handler({});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("the folders '" + game + "' and '" + game + "autosave/' may not be written to"),
            std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[0].find("the disk that holds the folder '" + game + "saves/' is full"), std::string::npos)
      << boxes[0];
  EXPECT_NE(boxes[0].find("saving in the folder '" + game + "players/' failed"), std::string::npos) << boxes[0];
  EXPECT_EQ(boxes[0].find("elsewhere"), std::string::npos) << boxes[0];
}

}  // namespace
}  // namespace nurax
