/*
 * Checks how load_stream_file tells whole, absent, damaged and unreadable files apart. One test
 * prepares the files, then runs each row of a table through the same reader of two integers and
 * compares the outcome, the values the reader took and the error text.
 */
#include "foundation/files/load_stream_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "foundation/files/atomic_file.h"
#include "foundation/stream/stream.h"
#include "platform/whole_file.h"
#include "testkit/failing_file_steps.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

constexpr int mask = io::bad_bit | io::short_bit | io::fail_bit;

TEST(LoadStreamFile, TellsAMissingFileFromADamagedAndAnUnreadableOne) {
  nurax::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(save_stream_file(
      dir / "whole.dat", [](io::OStream& out) { out.write_int32(std::int32_t{1}).write_int32(std::int32_t{2}); },
      error));
  const std::string whole = dir.read("whole.dat");
  // Dropping two bytes leaves the first 4-byte integer intact and cuts the second short.
  dir.write("cut.dat", whole.substr(0, whole.size() - 2));
  dir.write("huge.dat", "");
  // Growing an empty file to one byte past the limit gives an oversized file without writing its
  // contents.
  std::filesystem::resize_file(dir.path() / "huge.dat", platform::max_stored_file_size + 1);
  nurax::test::UnreadableFiles unreadable("whole.dat", nurax::test::UnreadableFiles::At::read);

  struct Case {
    const char* name;
    platform::FileSteps* steps;
    StreamFileLoad expected;
    std::vector<std::int32_t> taken;
  };
  const Case cases[] = {
      {"whole.dat", nullptr, StreamFileLoad::whole, {1, 2}}, {"missing.dat", nullptr, StreamFileLoad::absent, {}},
      {"cut.dat", nullptr, StreamFileLoad::damaged, {1}},    {"whole.dat", &unreadable, StreamFileLoad::unreadable, {}},
      {"huge.dat", nullptr, StreamFileLoad::unreadable, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int32_t> taken;
    error.clear();
    const StreamFileLoad loaded = load_stream_file(
        dir / c.name, mask,
        [&taken](io::IStream& in) {
          for (int i = 0; i < 2; ++i) {
            std::int32_t value = 0;
            // The reader does not test the stream itself: a short read has to leave the lambda
            // here, or the cut file would add a second value to taken.
            in.read_int32(value);
            taken.push_back(value);
          }
        },
        error, c.steps);
    EXPECT_EQ(loaded, c.expected);
    EXPECT_EQ(taken, c.taken);
    // A missing file counts as no error, so its message stays empty just like a whole file's.
    EXPECT_EQ(error.empty(), c.expected == StreamFileLoad::whole || c.expected == StreamFileLoad::absent) << error;
    if (!error.empty()) {
      EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace nurax
