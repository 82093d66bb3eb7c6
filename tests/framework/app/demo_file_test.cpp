/*
 * Writes demo files into a temporary directory and reads them back intact, replaced by a second
 * save, or damaged on purpose. Contents go out through WriteDemoFileContents and return through
 * ReadDemoFileContents, which takes the expected product version and gives an error text when it
 * refuses a file. The tests share one set of sample contents. The damage cases patch the bytes of
 * a good file at fixed offsets, so they depend on the file layout as well as on the sample's
 * values.
 */
#include "framework/app/demo_file.h"

#include "framework/app/bit_buffer.h"
#include "framework/app/load_file_into_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "testkit/temp_dir.h"

namespace Lark {
namespace {

// The io stream header in front of the demo's own parts.
constexpr std::size_t stream_header_size = 21;

// BadFilesAreRefusedWithTheirReason relies on the five characters of the product version and on
// the three stream bytes that end the file. Changing the length of either moves its offsets.
DemoFileContents SampleContents() {
  DemoFileContents contents;
  contents.mRandSeed = 1;
  contents.mProductVersion = "1.2.3";
  contents.mMarkers = {{"start", 10}, {"boss", 5000}};
  contents.mDataBlocks["level"] = {1, 2, 3};
  contents.mSettings.set("app/@speed", "fast");
  contents.mEndUpdate = 6000;
  contents.mStream = {0x12, 0x34, 0x56};
  return contents;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Copies in the machine's own byte order and works at unaligned offsets. The four bytes must
// already lie inside the string, as nothing is extended here.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); }

class DemoFileTest : public ::testing::Test {
 protected:
  // Nothing here creates the demos folder, so the writer has to. Every call uses the same path,
  // which makes a second call in one test a replacement.
  std::string Write(const DemoFileContents& contents) {
    const std::string path = mTemp / "demos/game.dmo";
    EXPECT_TRUE(WriteDemoFileContents(path, contents));
    return path;
  }

  nurax::test::TempDir mTemp;
};

TEST_F(DemoFileTest, EveryPartComesBack) {
  const std::string path = Write(SampleContents());
  DemoFileContents read;
  std::string error;
  ASSERT_TRUE(ReadDemoFileContents(path, "1.2.3", read, error)) << error;
  EXPECT_EQ(read.mRandSeed, 1U);
  ASSERT_EQ(read.mMarkers.size(), 2U);
  EXPECT_EQ(read.mMarkers[1].mName, "boss");
  EXPECT_EQ(read.mMarkers[1].mUpdate, 5000U);
  EXPECT_EQ(read.mDataBlocks.at("level"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(read.mSettings.entries().at("app/@speed"), "fast");
  EXPECT_EQ(read.mEndUpdate, 6000U);
  EXPECT_EQ(read.mStream, (std::vector<std::uint8_t>{0x12, 0x34, 0x56}));
  // A successful write must leave no temporary file beside the demo.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(DemoFileTest, ASecondSaveKeepsThePreviousFile) {
  DemoFileContents first = SampleContents();
  Write(first);
  DemoFileContents second = SampleContents();
  second.mEndUpdate = 7000;
  const std::string path = Write(second);
  // The prefix goes on the file name, so the previous demo stays in the same folder.
  EXPECT_EQ(PreviousDemoPath(path), mTemp / "demos/prev_game.dmo");
  DemoFileContents read;
  std::string error;
  ASSERT_TRUE(ReadDemoFileContents(PreviousDemoPath(path), "1.2.3", read, error)) << error;
  EXPECT_EQ(read.mEndUpdate, 6000U);
  ASSERT_TRUE(ReadDemoFileContents(path, "1.2.3", read, error)) << error;
  EXPECT_EQ(read.mEndUpdate, 7000U);
}

// The crash report sends the demo file this way.
TEST_F(DemoFileTest, AWholeFileLoadsIntoABuffer) {
  const std::string path = Write(SampleContents());
  Buffer buffer;
  // Filled first so that the size check below fails if loading appends instead of replacing.
  buffer.WriteString("old contents");
  ASSERT_TRUE(LoadFileIntoBuffer(path, buffer));
  const std::string bytes = ReadBytes(path);
  ASSERT_EQ(buffer.GetDataLen(), static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(std::memcmp(buffer.GetDataPtr(), bytes.data(), bytes.size()), 0);
  EXPECT_FALSE(LoadFileIntoBuffer(mTemp / "missing.dmo", buffer));
}

TEST_F(DemoFileTest, BadFilesAreRefusedWithTheirReason) {
  const std::string good = ReadBytes(Write(SampleContents()));
  // The header takes 21 bytes, which puts the product length at 33, its first character at 37 and
  // the marker count at 42.
  const std::size_t parts = stream_header_size;
  // Offsets of the parts after the header: magic, version, seed, product
  // (4 + 5), marker count.
  const std::size_t markerCount = parts + 12 + 9;
  struct Row {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* error;
  };
  // Counts and lengths far larger than the file must be refused with the same message as a file
  // cut short. The stream length is found from the end: 3 stream bytes and its own 4 make 7.
  const std::vector<Row> rows = {
      {"magic", [&](std::string& b) { PutU32(b, parts, 0x42BEEF79); }, "Invalid demo file."},
      {"version", [&](std::string& b) { PutU32(b, parts + 4, 2); }, "Invalid demo file version."},
      {"product", [&](std::string& b) { b[parts + 16] = '9'; }, "This demo file appears to be for '9.2.3'"},
      {"truncated in the markers", [&](std::string& b) { b.resize(markerCount + 6); }, "Invalid demo file."},
      {"truncated in the stream", [&](std::string& b) { b.pop_back(); }, "Invalid demo file."},
      {"trailing bytes", [&](std::string& b) { b += "x"; }, "Invalid demo file."},
      {"huge marker count", [&](std::string& b) { PutU32(b, markerCount, 0x7FFFFFFF); }, "Invalid demo file."},
      {"escaped marker count",
       [&](std::string& b) {
         // The escape takes the count's place and the large number goes into the four bytes after
         // it, over the start of the first marker.
         PutU32(b, markerCount, demo_count_escape);
         PutU32(b, markerCount + 4, 0xFFFFFFF0);
       },
       "Invalid demo file."},
      {"product length", [&](std::string& b) { PutU32(b, parts + 12, 0xFFFFFF00); }, "Invalid demo file."},
      {"stream length", [&](std::string& b) { PutU32(b, b.size() - 7, 0x10000000); }, "Invalid demo file."},
      {"empty", [&](std::string& b) { b.clear(); }, "Invalid demo file."},
  };
  const std::string path = mTemp / "bad.dmo";
  for (const Row& row : rows) {
    // Each row damages a fresh copy, so the rows don't affect one another and their order is free.
    std::string bytes = good;
    row.damage(bytes);
    WriteBytes(path, bytes);
    DemoFileContents read;
    std::string error;
    EXPECT_FALSE(ReadDemoFileContents(path, "1.2.3", read, error)) << row.what;
    EXPECT_EQ(error, row.error) << row.what;
  }
  std::string error;
  DemoFileContents read;
  EXPECT_FALSE(ReadDemoFileContents(mTemp / "missing.dmo", "1.2.3", read, error));
  // The / binds tighter than the +, so the path is built first and then appended to the message.
  EXPECT_EQ(error, "Demo file not found: " + mTemp / "missing.dmo");
}

}  // namespace
}  // namespace Lark
