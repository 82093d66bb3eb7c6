/*
 * Checks the File class: opening by path and mode, reading with and without text conversion,
 * seeking, attaching foreign handles, logging of outcomes and file permissions. Two parameterised
 * suites carry the tables, one of text reads and one of open modes. Most tests build a file in a
 * temporary folder, act through File, and compare results or the bytes on disk. The logging tests
 * use the LogCapture's own folder instead, because the expected lines contain the full path.
 */
#include "foundation/files/file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "testkit/temp_dir.h"

namespace nurax {
namespace {

namespace m = file_mode;

// Reads the file in text mode with reads of `chunk` bytes; one string per read.
std::vector<std::string> text_reads(const std::string& path, std::size_t chunk, int reads) {
  File file;
  // EXPECT, not ASSERT: the fatal form returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(file.open_path(path, m::in));
  std::vector<std::string> got;
  std::vector<char> buffer(chunk);
  for (int i = 0; i < reads; ++i) {
    // The read runs before the string is constructed, as arguments are evaluated first, so the
    // string takes the fresh bytes and exactly as many as were read.
    got.emplace_back(buffer.data(), file.read(buffer.data(), chunk));
  }
  return got;
}

// The length of the reads list also sets how many reads are made; an empty string at the end
// checks that the data is over. The bytes are a C string, so a case cannot contain a null byte.
struct TextCase {
  const char* bytes;
  std::size_t chunk;
  std::vector<std::string> reads;
  // Found by GoogleTest through the argument type; without it a failing case would be shown as raw
  // bytes.
  friend void PrintTo(const TextCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.bytes)) << " in reads of " << c.chunk;
  }
};

class FileTextMode : public ::testing::TestWithParam<TextCase> {};

TEST_P(FileTextMode, ConvertsLineEndsAndStopsAtCtrlZ) {
  const TextCase& c = GetParam();
  test::TempDir dir;
  dir.write("t.txt", c.bytes);
  EXPECT_EQ(text_reads(dir / "t.txt", c.chunk, static_cast<int>(c.reads.size())), c.reads);
}

// With reads of 3, "ab\r\ncd" first fills up with a, b and CR. A look at the next byte finds LF,
// so the pair becomes one "\n" and the next read starts at "cd". In "ab\rcd" that byte is c, so CR
// stays and c is set back for the next read. Ctrl-Z found this way ends the data without being
// returned.
INSTANTIATE_TEST_SUITE_P(Reads, FileTextMode,
                         ::testing::Values(TextCase{"a\r\nb", 16, {"a\nb", ""}},
                                           TextCase{"a\rb\r", 16, {"a\rb\r", ""}},  // lone CRs stay
                                           TextCase{"x\x1ay", 16, {"x", "", ""}},   // Ctrl-Z ends the data
                                           TextCase{"\x1a", 16, {""}},
                                           TextCase{"ab\r\ncd", 3, {"ab\n", "cd"}},  // CR LF split across reads
                                           TextCase{"ab\rcd", 3, {"ab\r", "cd"}},    // look-ahead set back
                                           TextCase{"ab\r\x1a"
                                                    "cd",
                                                    3,
                                                    {"ab\r", ""}},  // look-ahead meets Ctrl-Z
                                           TextCase{"\r\n\r\n", 1, {"\n", "\n", ""}}));

TEST(File, BinaryModeReadsBytesAsTheyAre) {
  test::TempDir dir;
  // The literal is split because a hex escape takes in all hex digits that follow, and "\x1ac"
  // would be a single character. The count gives the exact length: a, CR, LF, b, Ctrl-Z, c.
  const std::string bytes(
      "a\r\nb\x1a"
      "c",
      6);
  dir.write("b.bin", bytes);
  File file;
  ASSERT_TRUE(file.open_path(dir / "b.bin", m::in | m::binary));
  char buffer[16];
  EXPECT_EQ(std::string(buffer, file.read(buffer, sizeof buffer)), bytes);
}

TEST(File, OpeningTwiceFailsAndKeepsTheFirstHandle) {
  test::TempDir dir;
  dir.write("a.txt", "first");
  dir.write("b.txt", "second");
  File file;
  ASSERT_TRUE(file.open_path(dir / "a.txt", m::in));
  const auto handle = file.handle();
  // A second open is refused while a file is open. The checks after it show that handle and
  // contents are still those of a.txt.
  EXPECT_FALSE(file.open_path(dir / "b.txt", m::in));
  EXPECT_EQ(file.handle(), handle);
  char buffer[8];
  EXPECT_EQ(std::string(buffer, file.read(buffer, sizeof buffer)), "first");
  EXPECT_TRUE(file.close_file());
  // A closed file reports mode 0, and closing it again returns false.
  EXPECT_EQ(file.open_mode(), 0);
  EXPECT_FALSE(file.close_file());
}

struct ModeCase {
  int mode;
  bool exists_before;
  bool opens;
  const char* after_writing_xy;  // the file after writing "xy" at the start; null: no file
  friend void PrintTo(const ModeCase& c, std::ostream* out) { *out << "mode " << c.mode; }
};

class FileModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FileModes, FollowTheOpenModeTable) {
  const ModeCase& c = GetParam();
  test::TempDir dir;
  if (c.exists_before) dir.write("f.txt", "old!");
  File file;
  ASSERT_EQ(file.open_path(dir / "f.txt", c.mode), c.opens) << c.mode;
  if (c.opens && (c.mode & m::out) != 0) {
    // Goes to the start so that the modes differ visibly: ate mode then overwrites, while app mode
    // still writes at the end.
    file.seek(0, 0);
    EXPECT_EQ(file.write("xy", 2), 2u);
  }
  file.close_file();
  if (c.after_writing_xy == nullptr) {
    // A refused open must not leave a new file behind, nor remove one that was there.
    EXPECT_EQ(std::filesystem::exists(dir.path() / "f.txt"), c.exists_before);
  } else {
    EXPECT_EQ(dir.read("f.txt"), c.after_writing_xy) << c.mode;
  }
}

// "xy" written over "old!" leaves "xyd!", after truncation only "xy", and in append mode "old!xy".
// Reading alone needs an existing file, while out and in with out create one. Mode 0, app without
// out, trunc without out, and app together with trunc are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, FileModes,
    ::testing::Values(ModeCase{m::in, false, false, nullptr}, ModeCase{m::in | m::binary, true, true, "old!"},
                      ModeCase{m::out, false, true, "xy"},
                      ModeCase{m::out, true, true, "xyd!"},  // out keeps the contents
                      ModeCase{m::out | m::trunc, true, true, "xy"}, ModeCase{m::out | m::app, true, true, "old!xy"},
                      ModeCase{m::in | m::out, false, true, "xy"}, ModeCase{m::in | m::out, true, true, "xyd!"},
                      ModeCase{m::in | m::out | m::trunc, true, true, "xy"},
                      ModeCase{m::out | m::ate | m::binary, true, true, "xyd!"}, ModeCase{0, true, false, nullptr},
                      ModeCase{m::app, false, false, nullptr}, ModeCase{m::in | m::trunc, true, false, nullptr},
                      ModeCase{m::out | m::app | m::trunc, false, false, nullptr}));

TEST(File, AteStartsAtTheEnd) {
  test::TempDir dir;
  dir.write("f.txt", "12345");
  File file;
  ASSERT_TRUE(file.open_path(dir / "f.txt", m::in | m::ate));
  // Moving by 0 from the current position changes nothing and returns where the file stands.
  EXPECT_EQ(file.seek(0, 1), 5);
}

// The second argument is the origin: 0 for the start, 1 for the current position, 2 for the end.
// In this file of 10 bytes, -11 from the end and -5 from position 4 both land on -1 and are
// refused, as is the unknown origin 3. Exactly 0, reached by -10 from the end, is allowed.
TEST(File, SeekRefusesPositionsBeforeTheStart) {
  test::TempDir dir;
  dir.write("f.bin", "0123456789");
  File file;
  ASSERT_TRUE(file.open_path(dir / "f.bin", m::in | m::binary));
  EXPECT_EQ(file.seek(4, 0), 4);
  EXPECT_EQ(file.seek(-1, 0), -1);
  EXPECT_EQ(file.seek(-11, 2), -1);
  EXPECT_EQ(file.seek(-5, 1), -1);
  EXPECT_EQ(file.seek(0, 3), -1);
  EXPECT_EQ(file.seek(0, 1), 4);  // unchanged by the refused seeks
  EXPECT_EQ(file.seek(-10, 2), 0);
  EXPECT_EQ(file.seek(2, 1), 2);
  EXPECT_EQ(file.size(), 10);
  EXPECT_TRUE(file.flush());
}

// With no file open, each call returns its failure value, and no exception is thrown. For size
// that value is 0, the same as for an empty file.
TEST(File, ClosedFileFailsQuietly) {
  File file;
  char c;
  EXPECT_EQ(file.read(&c, 1), 0u);
  EXPECT_EQ(file.write("x", 1), 0u);
  EXPECT_EQ(file.seek(0, 0), -1);
  EXPECT_EQ(file.size(), 0);
  EXPECT_FALSE(file.flush());
  EXPECT_FALSE(file.close());
}

// Outside binary mode each line feed counts as two characters: "a\nb\n" has 4, and its two line
// ends make it 6.
TEST(File, TextSizeCountsLineEndsOutsideBinaryMode) {
  test::TempDir dir;
  const std::string text = "a\nb\n";
  File text_file, binary_file;
  ASSERT_TRUE(text_file.open_path(dir / "t", m::out));
  ASSERT_TRUE(binary_file.open_path(dir / "b", m::out | m::binary));
  EXPECT_EQ(text_file.text_size(text.data(), text.data() + text.size()), 6);
  EXPECT_EQ(binary_file.text_size(text.data(), text.data() + text.size()), 4);
}

TEST(File, AttachedHandlesAreNotOwned) {
  test::TempDir dir;
  dir.write("f.txt", "abc");
  const int fd = ::open((dir / "f.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  {
    File file;
    // An invalid handle is refused and leaves the File free for the next attach; once a handle is
    // held, another attach is refused too.
    EXPECT_FALSE(file.attach(platform::invalid_file_handle, m::in));
    ASSERT_TRUE(file.attach(fd, m::in | m::binary));
    EXPECT_EQ(file.open_mode(), m::in | m::binary);
    EXPECT_FALSE(file.attach(fd, m::in));
    char buffer[4];
    EXPECT_EQ(file.read(buffer, 3), 3u);
  }
  // Closing succeeds only if the destructor left the descriptor open. Whoever attaches a handle
  // has to close it.
  EXPECT_EQ(::close(fd), 0);  // still open after the File went
}

TEST(File, MixedCaseAndBackslashPathsFindTheFile) {
  test::TempDir dir;
  dir.write("data/Levels/level1.xml", "<l/>");
  File file;
  ASSERT_TRUE(file.open_path(dir / "DATA\\levels\\Level1.XML", m::in));
  char buffer[8];
  EXPECT_EQ(std::string(buffer, file.read(buffer, sizeof buffer)), "<l/>");
}

// A failed open is a warning when reading but an error when writing, and a mode outside the table
// leaves no line. The log is compared as a whole, so the order of the calls above is the order of
// the expected lines.
TEST(File, OpenOutcomesAreLoggedOnNuraxIo) {
  test::LogCapture log(test::log_everything);
  const std::string missing = log.dir / "missing.txt";
  const std::string made = log.dir / "made.txt";
  File reader, writer, bad;
  EXPECT_FALSE(reader.open_path(missing, m::in));
  EXPECT_TRUE(writer.open_path(made, m::out));
  EXPECT_FALSE(bad.open_path(log.dir / "no/such/folder.txt", m::out));
  EXPECT_FALSE(bad.open_path(made, m::app));  // not in the table: nothing logged
  const int read_only = ::open(made.c_str(), O_RDONLY);
  File attached;
  // A read-only descriptor attached for writing is accepted; the mismatch shows only at the write,
  // which fails in the system. That message names no path, since the file was attached by handle.
  ASSERT_TRUE(attached.attach(read_only, m::out));
  EXPECT_EQ(attached.write("x", 1), 0u);
  ::close(read_only);
  EXPECT_EQ(log.text(), "[nurax.io] warning: '" + missing +
                            "' open failed: No such file or directory\n"
                            "[nurax.io] '" +
                            made +
                            "' file opened.\n"
                            "[nurax.io] error: '" +
                            log.dir / "no/such/folder.txt" +
                            "' open failed: No such file or directory\n"
                            "[nurax.io] error: writing failed: Bad file descriptor\n");
}

TEST(File, OpenedLineNeedsDetailFive) {
  // The info level is set to 4, one below what the "file opened" line needs, so the successful
  // open leaves no log at all.
  test::LogCapture log("[!] *\n[nurax.io] -* info = 4\n");
  File file;
  EXPECT_TRUE(file.open_path(log.dir / "made.txt", m::out));
  EXPECT_FALSE(log.has_log());
}

TEST(File, ReportFilesArePrivateToTheirOwner) {
  test::TempDir dir;
  File normal, report;
  // Has to be set before opening, because that is when the file is created with its permissions.
  report.set_owner_only(true);
  ASSERT_TRUE(normal.open_path(dir / "normal", m::out));
  ASSERT_TRUE(report.open_path(dir / "report", m::out));
  using std::filesystem::perms;
  const perms report_perms = std::filesystem::status(dir.path() / "report").permissions();
  EXPECT_EQ(report_perms & (perms::group_all | perms::others_all), perms::none);
  EXPECT_EQ(report_perms & perms::owner_all, perms::owner_read | perms::owner_write);

  // The link points to a file that does not exist. An owner-only open must refuse the link itself;
  // following it would create the target.
  std::filesystem::create_symlink(dir.path() / "target", dir.path() / "link");
  File linked;
  linked.set_owner_only(true);
  EXPECT_FALSE(linked.open_path(dir / "link", m::out));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
}

}  // namespace
}  // namespace nurax
