/*
 * Checks that PakIFStream reads an object stream alike from disk and from an archive, and how it
 * reports files it cannot read. WriteStreamFile makes the bytes and ExpectContents reads them in
 * the same order: the number, then the string.
 */
#include "pak/pak_ifstream.h"

#include <gtest/gtest.h>

#include "foundation/stream/file_stream.h"
#include "pak/pak_test_support.h"

namespace nurax::lark {
namespace {

// An object-stream file: the header, a u32 and a string.
std::string WriteStreamFile(const test::TempDir& dir, const std::string& name) {
  {
    // The enclosing block ends the stream's life, so the file is complete before it is read back.
    io::OFStream out(dir / name);
    out.write_int32(std::uint32_t{0xC0FFEE});
    out.write_block("levels");
  }
  return dir.read(name);
}

void ExpectContents(PakIFStream& in) {
  ASSERT_TRUE(in.is_open());
  EXPECT_TRUE(in.good());
  EXPECT_TRUE(in.has_body_lengths());
  std::uint32_t number = 0;
  std::string text;
  in.read_int32(number);
  in.read_string(text);
  EXPECT_EQ(number, 0xC0FFEEu);
  EXPECT_EQ(text, "levels");
  EXPECT_TRUE(in.good());
  // Reading up to the exact end leaves the stream good; it is the next read that fails.
  EXPECT_EQ(in.bytes_known_left(), 0u);
  in.read_int32(number);
  EXPECT_FALSE(in.good());
}

TEST(PakIFStream, ReadsTheSameFromDiskAndFromTheArchive) {
  test::TempDir dir;
  const std::string bytes = WriteStreamFile(dir, "saves.dat");
  {
    // Runs before the archive exists, so the disk has to supply the data.
    PakIFStream from_disk(dir / "saves.dat");
    ExpectContents(from_disk);
  }
  Lark::PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(Lark::test::WritePak(dir, "main.pak", {{"data\\saves.dat", bytes}})));
  PakIFStream from_pak("data/saves.dat");
  ExpectContents(from_pak);
  from_pak.close();
  EXPECT_FALSE(from_pak.is_open());
}

TEST(PakIFStream, OnlyStreamsWithAHeaderCanBeRead) {
  test::TempDir dir;
  dir.write("legacy.dat", "no header at all, just bytes");
  PakIFStream legacy(dir / "legacy.dat");
  // Being open and being readable are separate: the file opens, but the missing header sets the
  // fail bit.
  EXPECT_TRUE(legacy.is_open());
  EXPECT_NE(legacy.state() & io::fail_bit, 0);

  PakIFStream missing(dir / "missing.dat");
  EXPECT_FALSE(missing.is_open());
  std::uint32_t number = 0;
  // Reading from a stream that never opened is allowed and leaves it in a failed state.
  missing.read_int32(number);
  EXPECT_FALSE(missing.good());
}

}  // namespace
}  // namespace nurax::lark
