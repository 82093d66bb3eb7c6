/*
 * Packs folders and single entries with PakBuilder and reads the result back through PakInterface,
 * so writer and reader are held to the same format and naming rules. A PakInterface registers
 * itself when constructed, which is how the read helpers find the archive without being given it.
 * A stored fixture pins the format against changes made to both sides at once.
 */
#include "pak/pak_builder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "pak/pak_functions.h"
#include "pak/pak_test_support.h"

namespace Lark {
namespace {

TEST(PakBuilder, PacksATreeThatReadsBackByteForByte) {
  nurax::test::TempDir dir;
  // The length is given because the data starts with a zero byte, which would end a plain literal
  // at once.
  const std::string binary("\0\r\n\xF7\xFF end", 9);
  dir.write("game/data/skin.xml", "<skin/>\r\n");
  dir.write("game/data/img/ball.bin", binary);
  dir.write("game/data/empty", "");
  dir.write("game/other.txt", "not packed");
  dir.write("game/main.pak", "an old archive");

  PakBuilder builder;
  std::string error;
  // The last argument names a file to leave out: the old archive lies inside the tree being
  // packed.
  ASSERT_TRUE(builder.AddTree(dir / "game", "data", error, dir / "game/main.pak")) << error;
  ASSERT_TRUE(builder.AddTree(dir / "game", ".", error, dir / "game/main.pak")) << error;
  // size() counts duplicates as well; the reader settles them by letting the later record win.
  EXPECT_EQ(builder.size(), 7u);                             // three, then four again (later ones win)
  EXPECT_FALSE(builder.Write(dir / "out/main.pak", error));  // no such folder
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(builder.Write(dir / "main.pak", error)) << error;
  // The archive is the game's, readable by every user of the machine.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // umask returns the current mask only while setting another, hence the pair of calls above.
  struct stat st {};
  ASSERT_EQ(::stat((dir / "main.pak").c_str(), &st), 0);
  // With a mask of 022 this expects 0644; a temporary file made by mkstemp would keep 0600.
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(dir / "main.pak"));
  EXPECT_TRUE(pak.IsInPak("data\\img\\ball.bin"));
  EXPECT_EQ(test::ReadThroughPak("data/skin.xml"), "<skin/>\r\n");
  EXPECT_EQ(test::ReadThroughPak("data/img/ball.bin"), binary);
  EXPECT_EQ(test::ReadThroughPak("data/empty"), "");
  EXPECT_EQ(test::ReadThroughPak("other.txt"), "not packed");
  EXPECT_FALSE(pak.IsInPak("main.pak\\x"));
  PakFile* file = pak.FOpen("data/img/ball.bin", "rb");
  ASSERT_NE(file, nullptr);
  // The record keeps the letter case of the file and stores '\' separators, whatever the lookup
  // used.
  EXPECT_EQ(file->GetEntry()->mName, "data\\img\\ball.bin");
  pak.FClose(file);
}

// Refused are empty and rooted names, drive letters, names that climb out of the folder and
// "a/..", which folds to nothing.
TEST(PakBuilder, RefusesNamesTheReaderWouldNotServe) {
  PakBuilder builder;
  for (const char* name : {"", "/abs", "\\abs", "c:/x", "../up", "a/../../up", "a/.."}) {
    EXPECT_FALSE(builder.Add(name, "x")) << name;
  }
  // A record holds the name's length in one byte, so 255 is the longest.
  EXPECT_FALSE(builder.Add(std::string(256, 'n'), "x"));
  EXPECT_TRUE(builder.Add(std::string(255, 'n'), "x"));
  // "..b" merely begins with two dots and is an ordinary folder name.
  EXPECT_TRUE(builder.Add("a/..b/c", "x"));
  std::string error;
  EXPECT_FALSE(builder.AddTree("/nonexistent-root", "data", error));
  EXPECT_FALSE(error.empty());
}

// The archive under fixtures/ was made by the make_pak tool from a "data"
// folder: it pins the stored format.
TEST(PakBuilder, TheToolsArchiveIsReadAsShipped) {
  const std::string fixtures = (nurax::test::source_dir() / "tests/pak/fixtures").string();
  const std::string config = (nurax::test::source_dir() / "tests/config/fixtures/app.cfg.xml").string();
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(fixtures + "/main.pak"));
  EXPECT_EQ(test::ReadThroughPak("data/lines.txt"), "line one\r\nline two\r\n");
  // The full path is not an entry, so this opens the source file on disk to compare with the
  // packed copy.
  PakFile* file = PakFOpen(config.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(file->IsInArchive());
  EXPECT_EQ(test::ReadThroughPak("data\\app.cfg.xml"), test::ReadRest(file));
  PakFClose(file);
}

}  // namespace
}  // namespace Lark
