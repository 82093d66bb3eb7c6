/*
 * Exercises the PakFile calls modelled on stdio: seeking, block, character, line and wide reads,
 * and the end of the data. The fixture packs one entry named "e", opens it through the global
 * PakFOpen and closes it after the test. The last test runs the same text reads on a disk file and
 * an archive entry, which have to agree byte for byte.
 */
#include "pak/pak_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pak/pak_functions.h"
#include "pak/pak_test_support.h"

namespace Lark {
namespace {

// One entry of an archive, opened.
class PakEntryFile : public ::testing::Test {
 protected:
  // Writes the archive, loads it into mPak and opens its entry. Returns null if either step fails,
  // so tests assert on the result first.
  PakFile* Open(const std::string& data) {
    mPath = test::WritePak(mDir, "main.pak", {{"e", data}});
    if (!mPak.AddPakFile(mPath)) return nullptr;
    mFile = PakFOpen("e", "rb");
    return mFile;
  }
  void TearDown() override {
    if (mFile != nullptr) PakFClose(mFile);
  }

  // Declared first and so destroyed last, after the archive object that was loaded from it.
  nurax::test::TempDir mDir;
  std::string mPath;
  PakInterface mPak;
  PakFile* mFile = nullptr;
};

TEST_F(PakEntryFile, SeeksClampToTheEntry) {
  PakFile* file = Open("0123456789");
  ASSERT_NE(file, nullptr);
  struct Case {
    std::int32_t offset;
    int origin;
    std::int32_t position;
  };
  // The cases share one file and run in order: SEEK_CUR 2 gives 5 because the case before left the
  // position at 3.
  const Case cases[] = {
      {-4, SEEK_END, 6},   {3, SEEK_SET, 3},    {2, SEEK_CUR, 5},
      {100, SEEK_SET, 10}, {-100, SEEK_CUR, 0}, {5, 7, 0},  // an unknown origin leaves the position
  };
  for (const Case& c : cases) {
    // A clamped seek still reports success.
    EXPECT_EQ(PakFSeek(file, c.offset, c.origin), 0);
    EXPECT_EQ(PakFTell(file), c.position) << c.offset << " from " << c.origin;
  }
}

// With 7 bytes, two elements of 2 fit. From offset 4 just 3 bytes remain, so an element of 4
// counts as 0 although its bytes are copied.
TEST_F(PakEntryFile, ReadsCountOnlyWholeElements) {
  PakFile* file = Open("abcdefg");
  ASSERT_NE(file, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(PakFRead(buffer, 2, 2, file), 2);
  PakFSeek(file, 4, SEEK_SET);
  // Clears the earlier "abcd" so the three copied bytes are followed by a terminator.
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(PakFRead(buffer, 4, 1, file), 0);
  EXPECT_STREQ(buffer, "efg");  // copied, not counted
  EXPECT_TRUE(PakFEof(file));
  // Elements of size zero give 0.
  EXPECT_EQ(PakFRead(buffer, 0, 5, file), 0);
}

TEST_F(PakEntryFile, CharacterAndLineReadsSkipCarriageReturns) {
  PakFile* file = Open("ab\r\ncd");
  ASSERT_NE(file, nullptr);
  char line[10];
  ASSERT_NE(PakFGetS(line, 10, file), nullptr);
  EXPECT_STREQ(line, "ab\n");
  ASSERT_NE(PakFGetS(line, 10, file), nullptr);
  EXPECT_STREQ(line, "cd");
  // Null means that nothing was left to read; the unfinished last line before it was still
  // returned.
  EXPECT_EQ(PakFGetS(line, 10, file), nullptr);

  PakFSeek(file, 0, SEEK_SET);
  std::string read;
  for (int c; (c = PakFGetC(file)) != pak_eof;) read += static_cast<char>(c);
  EXPECT_EQ(read, "ab\ncd");
  EXPECT_EQ(PakFGetC(file), pak_eof);

  // Stepping back re-reads the archive's own byte, whatever is passed.
  EXPECT_EQ(PakUnGetC('z', file), 'z');
  EXPECT_EQ(PakFGetC(file), 'd');
}

TEST_F(PakEntryFile, LineReadsStopAtTheBufferSize) {
  PakFile* file = Open("abcdef\n");
  ASSERT_NE(file, nullptr);
  char line[3];
  ASSERT_NE(PakFGetS(line, 3, file), nullptr);
  // The size includes the terminator, so a buffer of 3 takes two characters.
  EXPECT_STREQ(line, "ab");
}

TEST_F(PakEntryFile, WideReadsTakeLittleEndianUnits) {
  // The explicit length of 7 keeps the zero bytes and leaves an odd byte at the end, half a unit.
  PakFile* file = Open(std::string("A\0\r\0B\0x", 7));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(PakFGetWC(file), 'A');
  EXPECT_EQ(PakFGetWC(file), 'B');       // the carriage return is skipped
  EXPECT_EQ(PakFGetWC(file), pak_weof);  // one byte left
}

TEST(PakDiskFile, TextReadsMatchTheArchive) {
  nurax::test::TempDir dir;
  const std::string data = "ab\r\ncd\r";
  dir.write("a.txt", data);
  // Opened before any archive is registered, so this one surely comes from disk.
  PakFile* disk = PakFOpen((dir / "a.txt").c_str(), "r");
  ASSERT_NE(disk, nullptr);
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(test::WritePak(dir, "main.pak", {{"a.txt", data}})));
  PakFile* archived = PakFOpen("a.txt", "r");
  ASSERT_NE(archived, nullptr);
  // Without this the test could compare the disk with itself.
  ASSERT_TRUE(archived->IsInArchive());
  // Two carriage returns are skipped, so seven reads cover five characters and two results at the
  // end of the data.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(PakFGetC(disk), PakFGetC(archived)) << i;
  PakFSeek(disk, 0, SEEK_SET);
  PakFSeek(archived, 0, SEEK_SET);
  char a[16];
  char b[16];
  while (PakFGetS(a, 16, disk) != nullptr) {
    ASSERT_NE(PakFGetS(b, 16, archived), nullptr);
    EXPECT_STREQ(a, b);
  }
  // Both sides have to run out of lines together.
  EXPECT_EQ(PakFGetS(b, 16, archived), nullptr);
  PakFClose(disk);
  PakFClose(archived);
}

}  // namespace
}  // namespace Lark
