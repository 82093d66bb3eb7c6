#include "foundation/files/atomic_file.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/stream/stream.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

namespace fs = std::filesystem;

// Host steps that write a few bytes per call and break at one step: by
// failing it (returning an error) or by a crash (throwing, so that nothing
// after it runs, not even the clean-up).
class BreakingSteps : public AtomicFileSteps {
 public:
  enum class Mode { fail, crash };
  BreakingSteps(int break_at, Mode mode) : break_at_(break_at), mode_(mode) {}

  int create_new(const std::string& path) override { return step() ? AtomicFileSteps::create_new(path) : -1; }
  std::int64_t write(int handle, const void* data, std::size_t size) override {
    return step() ? AtomicFileSteps::write(handle, data, std::min<std::size_t>(size, 7)) : -1;
  }
  bool flush(int handle) override { return step() && AtomicFileSteps::flush(handle); }
  bool close(int handle) override {
    // The handle is closed either way, as a failing close does.
    const bool go_on = step();
    return AtomicFileSteps::close(handle) && go_on;
  }
  bool rename(const std::string& from, const std::string& to) override {
    return step() && AtomicFileSteps::rename(from, to);
  }
  void flush_folder(const std::string& folder) override {
    if (step()) AtomicFileSteps::flush_folder(folder);
  }

  int steps() const { return count_; }

 private:
  bool step() {
    if (count_++ != break_at_) return true;
    errno = EIO;
    if (mode_ == Mode::crash) throw std::runtime_error("crash");
    return false;
  }

  int break_at_;
  Mode mode_;
  int count_ = 0;
};

std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNothingBeside) {
  nurax::test::TempDir dir;
  std::string error;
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
  BreakingSteps counting(-1, BreakingSteps::Mode::fail);
  {
    nurax::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(replace_file(dir / "data.bin", new_bytes, error, {{}, &counting}));
  }
  ASSERT_GT(counting.steps(), 8);

  for (const BreakingSteps::Mode mode : {BreakingSteps::Mode::fail, BreakingSteps::Mode::crash}) {
    for (int k = 0; k < counting.steps(); ++k) {
      SCOPED_TRACE(::testing::Message() << (mode == BreakingSteps::Mode::fail ? "fail" : "crash") << " at step " << k);
      nurax::test::TempDir dir;
      dir.write("data.bin", old_bytes);
      BreakingSteps steps(k, mode);
      std::string error;
      bool replaced = false;
      try {
        replaced = replace_file(dir / "data.bin", new_bytes, error, {{}, &steps});
      } catch (const std::runtime_error&) {
      }
      const std::string now = dir.read("data.bin");
      const bool renamed = now == new_bytes;
      EXPECT_TRUE(now == old_bytes || renamed) << now;
      if (mode == BreakingSteps::Mode::fail) {
        // Only the last step, making the rename durable, may fail unseen.
        EXPECT_EQ(replaced, renamed);
        EXPECT_TRUE(replaced || !error.empty());
        EXPECT_EQ(entries(dir.path()), 1u);
      }
    }
  }
}

TEST(AtomicFile, AFixedTemporaryNameIsCreatedAfreshEvenOverALink) {
  nurax::test::TempDir dir;
  dir.write("victim", "keep me");
  fs::create_symlink(dir.path() / "victim", dir.path() / "temp.dat");
  std::string error;
  ASSERT_TRUE(replace_file(dir / "data.bin", "bytes", error, {"temp.dat", nullptr})) << error;
  EXPECT_EQ(dir.read("data.bin"), "bytes");
  EXPECT_EQ(dir.read("victim"), "keep me");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "temp.dat")));
}

TEST(AtomicFile, AStreamFileIsWrittenOnlyWhenItsWriterSucceeds) {
  nurax::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(save_stream_file(
      dir / "s.dat", [](io::OStream& out) { out.write_int32(std::int32_t{7}); }, error))
      << error;
  const std::string saved = dir.read("s.dat");
  EXPECT_EQ(saved.substr(0, 17), "nurax::io::Stream");
  EXPECT_EQ(saved.size(), 21u + 4u);

  EXPECT_FALSE(save_stream_file(
      dir / "s.dat", [](io::OStream&) { throw std::runtime_error("disk on fire"); }, error));
  EXPECT_NE(error.find("disk on fire"), std::string::npos);
  EXPECT_EQ(dir.read("s.dat"), saved);
  EXPECT_EQ(entries(dir.path()), 1u);
}

}  // namespace
}  // namespace nurax
