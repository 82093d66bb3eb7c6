/*
 * Lays out one entry of each kind in a temporary folder, then checks which of them the bounded
 * open accepts and which error an oversized file leaves.
 */
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/system_error.h"
#include "testkit/temp_dir.h"

namespace nurax::platform {
namespace {

namespace fs = std::filesystem;

// Closes a handle when it is one; true when it was.
bool opened(FileHandle fd) {
  if (fd == invalid_file_handle) return false;
  ::close(fd);
  return true;
}

TEST(RegularFile, BoundedReadingTakesOnlyARegularFileOfBoundedSizeThatIsNoLink) {
  test::TempDir dir;
  dir.write("small", "URL=https://example.org\n");
  dir.write("large", std::string(2000, 'x'));
  fs::create_symlink(dir.path() / "small", dir.path() / "link");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // would block an ordinary open
  fs::create_directory(dir.path() / "folder");

  EXPECT_TRUE(opened(open_regular_file_within(dir / "small", 1000)));
  EXPECT_TRUE(opened(open_regular_file(dir / "link")));
  // The link leads to the 24 bytes of "small", well under 1000, so its refusal comes from being a
  // link, not from size.
  for (const char* name : {"large", "link", "fifo", "folder", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(opened(open_regular_file_within(dir / name, 1000)));
  }
  // Opened again by itself because the loop ended on "missing", so the last error would not be
  // that of "large".
  static_cast<void>(open_regular_file_within(dir / "large", 1000));
  EXPECT_EQ(last_error(), static_cast<std::uint32_t>(EFBIG));
}

}  // namespace
}  // namespace nurax::platform
