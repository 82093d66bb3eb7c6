/*
 * Checks object streams on top of files, from opening through writing to reading back. Output
 * streams are closed, mostly by leaving a scope, before a test looks at the file, since buffered
 * bytes may not have reached it earlier. Failures show either as state bits or, when the bits are
 * in the mask given to open or the constructor, as a Failure exception. The last test works on the
 * file buffer alone and its switch between reading and writing.
 */
#include "foundation/stream/file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/stream/arc_stream.h"
#include "stream_test_support.h"

namespace nurax::io {
namespace {

using test::fixture;
using test::le32;
using test::Leaf;
using test::Shared;

namespace m = file_mode;

// A graph with shared objects and a string longer than a file buffer.
void write_sample(OStream& out, const boost::shared_ptr<Shared>& shared) {
  // Leaf and shared object each go out twice, so that reading back can show that the second read
  // yields the same object and not a copy.
  Leaf leaf(9);
  out.write_object(&leaf, Leaf::stream_name);
  write_shared(out, shared);
  write_shared(out, shared);
  out.write_object(&leaf, Leaf::stream_name);
}

boost::shared_ptr<Shared> sample() {
  boost::shared_ptr<Shared> shared(new Shared);
  shared->label = std::string(10000, 'q');
  shared->numbers = {1, 2, 3};
  shared->child.reset(new Shared);
  // The child points back to its parent, so the graph contains a cycle that the stream has to
  // follow without writing forever.
  shared->child->parent = shared;
  return shared;
}

TEST(FileStream, EmptyNewFileHoldsTheHeader) {
  test::TempDir dir;
  { OFStream out(dir / "empty.dat"); }
  // Opening and closing is enough to get the header into the file, even with no object written.
  EXPECT_EQ(dir.read("empty.dat"), fixture("header.bin"));
}

TEST(FileStream, MissingFolderFailsNamingThePath) {
  test::TempDir dir;
  const std::string path = dir / "missing/profiles.dat";
  OFStream out;
  try {
    // The third argument names the state bits that throw; without it a failed open would only set
    // them.
    out.open(path, m::out | m::trunc, bad_bit | fail_bit | skipped_bit);
    FAIL() << "no failure";
  } catch (const Failure& e) {
    const std::string text = e.what();
    // Only the end of the text is compared, because the system's error message comes before it.
    // The size check keeps the substr position below from wrapping around.
    const std::string tail = " ('" + path + "')";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  }
  EXPECT_FALSE(out.is_open());
}

TEST(FileStream, OpenCreatingFoldersMakesThem) {
  test::TempDir dir;
  const std::string path = dir / "saves/sub/profiles.dat";
  OFStream out;
  EXPECT_TRUE(out.open_creating_dirs(path));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(dir.read("saves/sub/profiles.dat"), fixture("header.bin"));
}

TEST(FileStream, FileHoldsWhatAMemoryStreamWouldAndReadsBack) {
  test::TempDir dir;
  const boost::shared_ptr<Shared> shared = sample();
  {
    OFStream out(dir / "graph.dat");
    write_sample(out, shared);
    EXPECT_EQ(out.state(), 0);
  }
  test::MemoryOut memory;
  // A file stream writes the header itself, a memory stream does not, so it is added by hand to
  // make the bytes comparable.
  memory.out.write_header();
  write_sample(memory.out, shared);
  EXPECT_EQ(dir.read("graph.dat"), memory.bytes());

  IFStream in(dir / "graph.dat", m::in, bad_bit | fail_bit | skipped_bit);
  std::unique_ptr<Object> leaf(in.read_object());
  boost::shared_ptr<Shared> a, b;
  read_shared(in, a);
  read_shared(in, b);
  // The second read returns the pointer already held by the unique_ptr; giving it a second owner
  // would delete the object twice.
  EXPECT_EQ(in.read_object(), leaf.get());
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->label, shared->label);
  EXPECT_EQ(a->child->parent.lock(), a);
  a->child.reset();
}

TEST(FileStream, ReopeningStartsWithEmptyTables) {
  test::TempDir dir;
  {
    OFStream out(dir / "one.dat");
    Leaf leaf(1);
    out.write_object(&leaf, Leaf::stream_name);
  }
  dir.write("two.dat", test::stream_header + le32(0xFFFFFF01u) + le32(2) + le32(0));
  IFStream in(dir / "one.dat");
  std::unique_ptr<Object> leaf(in.read_object());
  ASSERT_NE(leaf, nullptr);
  // Opened again without a close in between. The identities learned from one.dat must be
  // forgotten, or the reference would find an object of the earlier file.
  in.open(dir / "two.dat");
  EXPECT_EQ(in.state(), 0);
  EXPECT_EQ(in.read_object(), nullptr);  // identity 2 means nothing here
}

TEST(FileStream, ImpossibleLengthInAFileFailsAtTheEnd) {
  test::TempDir dir;
  // The length word announces almost 4 GiB but only three bytes follow. The read has to end at the
  // end of the file with state bits set.
  dir.write("big.dat", test::stream_header + le32(0xFFFFFFF0u) + "xyz");
  IFStream in(dir / "big.dat");
  std::string text;
  in.read_string(text);
  EXPECT_EQ(in.state(), short_bit | fail_bit);
}

TEST(ArcStream, MissingFileHasNoBuffer) {
  test::TempDir dir;
  IArcStream in;
  // Without a mask the failed open only sets fail_bit; the same open with fail_bit in the mask
  // throws.
  in.open(dir / "absent.dat");
  EXPECT_EQ(in.state() & fail_bit, fail_bit);
  try {
    in.open(dir / "absent.dat", 0, fail_bit);
    FAIL() << "no failure";
  } catch (const Failure& e) {
    EXPECT_STREQ(e.what(), " ('m_arc_buf == NULL')");
  }
}

TEST(ArcStream, ReadsAStreamFile) {
  test::TempDir dir;
  dir.write("backref.dat", fixture("backref.bin"));
  IArcStream in;
  in.open(dir / "backref.dat", 0, bad_bit | fail_bit | skipped_bit);
  std::unique_ptr<Object> leaf(in.read_object());
  EXPECT_EQ(in.read_object(), leaf.get());
  EXPECT_EQ(dynamic_cast<Leaf&>(*leaf).value, 7);
}

// One buffer serves both directions, but a seek has to come between them. After "abc" a read gives
// eof until the seek to 1, which then yields 'b'; after reading, a write fails until the seek to
// the end, position 3, where 'd' makes the file "abcd".
TEST(FileBuf, ReadingAfterWritingNeedsASeek) {
  test::TempDir dir;
  FileBuf buffer(dir / "rw.dat", m::in | m::out | m::trunc | m::binary);
  ASSERT_TRUE(buffer.is_open());
  EXPECT_EQ(buffer.sputn("abc", 3), 3);
  EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
  EXPECT_EQ(buffer.pubseekpos(1), 1);
  EXPECT_EQ(buffer.sbumpc(), 'b');
  EXPECT_EQ(buffer.sungetc(), 'b');
  EXPECT_EQ(buffer.sbumpc(), 'b');
  EXPECT_EQ(buffer.sputc('z'), std::char_traits<char>::eof());  // reading now
  EXPECT_EQ(buffer.pubseekoff(0, std::ios::end), 3);
  EXPECT_EQ(buffer.sputc('d'), 'd');
  EXPECT_NE(buffer.close(), nullptr);
  EXPECT_EQ(dir.read("rw.dat"), "abcd");
}

}  // namespace
}  // namespace nurax::io
