/*
 * Covers PakInterface and the free Pak functions: how names are normalized, which archive or disk
 * file answers a request, and which archives are refused. The first PakInterface alive becomes the
 * global one that PakFOpen consults, so each test needs the previous one to have destroyed its
 * own. Reads look in the archive first and fall back to the disk. U32 and Record assemble archives
 * by hand, which Scramble then turns into their stored form.
 */
#include "pak/pak_interface.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pak/pak_functions.h"
#include "pak/pak_test_support.h"
#include "platform/whole_file.h"

namespace Lark {
namespace {

using test::Entries;
using test::ReadThroughPak;
using test::ScopedCurrentFolder;
using test::Scramble;
using test::WritePak;

// Takes the bytes out by shifting, lowest first, so the result is the same on any host.
std::string U32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

// A directory record as stored (before scrambling).
std::string Record(const std::string& name, std::uint32_t size) {
  // Takes 14 bytes plus the name: a flag byte, the name's length in one byte, the name, the size
  // and two more words left at zero. Record("a.txt", 3) is 19 bytes long. A byte of 0x80 in place
  // of the flag ends the directory.
  return std::string(1, '\0') + static_cast<char>(name.size()) + name + U32(size) + U32(0) + U32(0);
}

// Upper-cases the name, turns '/' into '\', merges repeated separators and folds "x\..". The
// current folder is cut off without regard to case, but only as a whole folder name:
// "/home/u/game" is not removed from "/home/u/gamer/a.xml". A leading "." or ".." has nothing to
// fold into and stays.
TEST(PakNormalizeName, FoldsSeparatorsCaseAndParentFolders) {
  struct Case {
    const char* name;
    const char* current;
    const char* key;
  };
  const Case cases[] = {
      {"data/levels//a.xml", "", "DATA\\LEVELS\\A.XML"},
      {"DATA\\LEVELS\\A.XML", "", "DATA\\LEVELS\\A.XML"},
      {"c:\\GAME\\data\\levels\\a.xml", "C:\\game", "DATA\\LEVELS\\A.XML"},
      {"d:\\game\\data\\a.xml", "C:\\game", "D:\\GAME\\DATA\\A.XML"},
      {"/home/u/Game/data/a.xml", "/home/u/game", "DATA\\A.XML"},
      {"/home/u/gamer/a.xml", "/home/u/game", "\\HOME\\U\\GAMER\\A.XML"},
      {"data/sub/../a.xml", "", "DATA\\A.XML"},
      {"sub/../a.xml", "", "A.XML"},
      {"\\sub\\..\\a.xml", "", "\\A.XML"},
      {"\\sub\\a\\..\\b", "", "\\SUB\\B"},
      {"a/b/../../c", "", "C"},
      {"./data/a.xml", "", ".\\DATA\\A.XML"},
      {"../a.xml", "", "..\\A.XML"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PakInterface::NormalizeName(c.name, c.current), c.key) << c.name;
  }
  EXPECT_EQ(PakInterface::NormalizeName(std::string(255, 'a'), "").size(), 255u);
  // Names longer than a record can hold give an empty key instead of a shortened one, which could
  // match another entry.
  EXPECT_EQ(PakInterface::NormalizeName(std::string(256, 'a'), ""), "");
}

TEST(PakInterface, RegistersTheFirstArchiveOnlyAndForgetsItWhenDeleted) {
  // Fails early if another test left an archive registered.
  ASSERT_EQ(GetPakInterface(), nullptr);
  {
    PakInterface first;
    PakInterface second;
    EXPECT_EQ(GetPakInterface(), &first);
  }
  EXPECT_EQ(GetPakInterface(), nullptr);
}

// The entry exists in the archive alone, so any text that comes back has been found there.
TEST(PakInterface, ServesEntriesUnderEverySpellingOfTheirName) {
  nurax::test::TempDir dir;
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "main.pak", {{"data\\levels\\a.xml", "<a/>"}})));
  EXPECT_EQ(ReadThroughPak("data/levels//a.xml"), "<a/>");
  EXPECT_EQ(ReadThroughPak("DATA\\LEVELS\\A.XML"), "<a/>");
  EXPECT_EQ(ReadThroughPak("data/x/../levels/a.xml"), "<a/>");
  {
    // Makes the folder the current one, so the full path below loses its prefix and turns into the
    // entry's name.
    ScopedCurrentFolder here(dir.path().string());
    EXPECT_EQ(ReadThroughPak(dir / "data/levels/a.xml"), "<a/>");
  }
  // "./" stays part of the name, so the archive does not hold it.
  EXPECT_EQ(ReadThroughPak("./data/levels/a.xml"), "<missing>");
}

// The same name exists in the archive and on disk with different text, which shows who answered.
// Plain read modes go to the archive in either letter case; any mode that may write goes to the
// disk.
TEST(PakInterface, ReadModesUseTheArchiveAndOtherModesTheDisk) {
  nurax::test::TempDir dir;
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "main.pak", {{"a.txt", "archive"}})));
  // Relative names reach this folder when they go to the disk.
  ScopedCurrentFolder here(dir.path().string());
  dir.write("a.txt", "disk");
  for (const char* mode : {"r", "rb", "rt", "R", "Rb", "RT"}) {
    EXPECT_EQ(ReadThroughPak("a.txt", mode), "archive") << mode;
  }
  EXPECT_EQ(ReadThroughPak("a.txt", "r+"), "disk");
  PakFile* appended = PakFOpen("a.txt", "ab");
  ASSERT_NE(appended, nullptr);
  EXPECT_FALSE(appended->IsInArchive());
  // A read of no elements returns 0 and needs no buffer.
  EXPECT_EQ(PakFRead(nullptr, 1, 0, appended), 0);
  PakFClose(appended);
  PakFile* written = PakFOpen("new.txt", "w");
  ASSERT_NE(written, nullptr);
  PakFClose(written);
  EXPECT_EQ(dir.read("new.txt"), "");
  // Opening for append and closing without a write leaves the file as it was.
  EXPECT_EQ(dir.read("a.txt"), "disk");
}

// A loaded archive also answers to its own file name and then gives the unscrambled contents.
TEST(PakInterface, ThePakFileItselfReadsWholeAndUnscrambled) {
  nurax::test::TempDir dir;
  PakInterface pak;
  const std::string path = WritePak(dir, "main.pak", {{"a", "1"}});
  ASSERT_TRUE(pak.AddPakFile(path));
  // Scramble undoes itself: applied to the stored bytes it gives the plain ones.
  EXPECT_EQ(ReadThroughPak("main.pak"), Scramble(dir.read("main.pak")));
}

TEST(PakInterface, LaterRecordsWinWithinAndAcrossArchives) {
  nurax::test::TempDir dir;
  PakInterface pak;
  // "a" and "A" share one key, so the third record replaces the first.
  ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "one.pak", {{"a", "first"}, {"b", "b1"}, {"A", "second"}})));
  EXPECT_EQ(ReadThroughPak("a"), "second");
  ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "two.pak", {{"b", "b2"}})));
  EXPECT_EQ(ReadThroughPak("b"), "b2");
  // Adding an archive replaces just the names it contains.
  EXPECT_EQ(ReadThroughPak("a"), "second");
}

// Empty entries of the longest name, past the cap on an archive's index.
std::string HugeDirectory() {
  // 14 + 255 = 269 bytes for each record.
  const std::string record = Record(std::string(255, 'n'), 0);
  std::string directory;
  // Room for the cap and the record that passes it, so the string need not grow by copying while
  // it is filled.
  directory.reserve(nurax::platform::max_stored_file_size + 2 * record.size());
  while (directory.size() <= nurax::platform::max_stored_file_size) directory += record;
  // The end byte keeps the directory well formed, leaving its length as the sole reason to refuse
  // it.
  return directory + '\x80';
}

// Each archive breaks one rule and has to be refused as a whole, with no entry or file name left
// registered.
TEST(PakInterface, RejectsBadArchivesWholeAndKeepsServingTheDisk) {
  const std::string good_directory = Record("a.txt", 3) + '\x80';
  struct Case {
    const char* what;
    // The archive before scrambling. In "record cut in its name", 4 bytes hold the flag, the
    // length and "a."; 9 bytes reach two bytes into the size. In "sizes that wrap around",
    // 0xFFFFFFFF + 4 is 3 in 32 bits, exactly the length of "pak", so the sum has to be taken in a
    // wider type or checked per entry.
    std::string plain;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"wrong magic", U32(0xBAC04AC1) + U32(0) + good_directory + "pak"},
      {"version 1", U32(0xBAC04AC0) + U32(1) + good_directory + "pak"},
      {"record cut in its name", U32(0xBAC04AC0) + U32(0) + Record("a.txt", 3).substr(0, 4)},
      {"record cut in its size", U32(0xBAC04AC0) + U32(0) + Record("a.txt", 3).substr(0, 9)},
      {"data past the end", U32(0xBAC04AC0) + U32(0) + good_directory + "pa"},
      {"huge size", U32(0xBAC04AC0) + U32(0) + Record("a.txt", 0xFFFFFFFF) + '\x80' + "pak"},
      {"sizes that wrap around",
       U32(0xBAC04AC0) + U32(0) + Record("a.txt", 0xFFFFFFFF) + Record("b", 4) + '\x80' + "pak"},
      {"directory over the cap", U32(0xBAC04AC0) + U32(0) + HugeDirectory()},
  };
  for (const Case& c : cases) {
    nurax::test::TempDir dir;
    ScopedCurrentFolder here(dir.path().string());
    dir.write("main.pak", Scramble(c.plain));
    // Has the name of the archive's entry, so reading "disk" shows that nothing of the refused
    // archive is served.
    dir.write("a.txt", "disk");
    PakInterface pak;
    EXPECT_FALSE(pak.AddPakFile("main.pak")) << c.what;
    // An accepted archive would be listed under its own name.
    EXPECT_FALSE(pak.IsInPak("main.pak")) << c.what;
    EXPECT_EQ(ReadThroughPak("a.txt"), "disk") << c.what;
  }
}

TEST(PakInterface, ADirectoryWithoutEndByteEndsWithTheFile) {
  nurax::test::TempDir dir;
  // The entry is empty, so no data follows that could be mistaken for another record.
  dir.write("main.pak", Scramble(U32(0xBAC04AC0) + U32(0) + Record("empty", 0)));
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(dir / "main.pak"));
  EXPECT_EQ(ReadThroughPak("empty"), "");
}

// Entries with such names are left out, but the archive itself still loads.
TEST(PakInterface, NeverServesEntriesNamedOutsideTheDataFolder) {
  nurax::test::TempDir dir;
  const std::string names[] = {"..\\secret", "\\abs", "/abs2", "c:\\x", "data\\..\\..\\y", ""};
  std::string directory;
  std::string data;
  for (const std::string& name : names) {
    directory += Record(name, 1);
    // One byte of data for each refused entry. Their sizes still count towards the offsets: "ok"
    // reads correctly only if the six bytes before it are skipped.
    data += 'x';
  }
  directory += Record("ok", 2) + '\x80';
  dir.write("main.pak", Scramble(U32(0xBAC04AC0) + U32(0) + directory + data + "ok"));
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(dir / "main.pak"));
  EXPECT_EQ(ReadThroughPak("ok"), "ok");
  for (const char* lookup : {"../secret", "\\abs", "/abs2", "c:\\x", "..\\..\\y"}) {
    EXPECT_FALSE(pak.IsInPak(lookup)) << lookup;
  }
}

TEST(PakInterface, AnswersExistenceAndPathQueries) {
  nurax::test::TempDir dir;
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "main.pak", {{"data\\img\\logo.png", "p"}, {"data\\b.xml", "x"}})));
  dir.write("disk.txt", "d");
  EXPECT_TRUE(pak.FileExists("data/img/logo.png"));
  // FileExists asks the disk as well, while IsInPak below answers for the archive alone.
  EXPECT_TRUE(pak.FileExists((dir / "disk.txt").c_str()));
  EXPECT_TRUE(pak.FileExists(dir.path().c_str()));  // a folder counts
  EXPECT_FALSE(pak.FileExists("data/img/none.png"));
  EXPECT_TRUE(pak.IsInPak("Data\\Img\\Logo.PNG"));
  EXPECT_FALSE(pak.IsInPak((dir / "disk.txt").c_str()));
  // The extension is ignored: "logo.jpg" and "logo" are both found through logo.png. The rest has
  // to match in full, so "log" is not.
  EXPECT_TRUE(pak.HasPath("data/img/logo.jpg"));
  EXPECT_TRUE(pak.HasPath("data/img/logo"));
  EXPECT_FALSE(pak.HasPath("data/img/log"));
  EXPECT_FALSE(pak.HasPath("data/c.xml"));
}

TEST(PakFunctions, WithoutAnArchiveUseTheDiskInTheGivenMode) {
  // A registered archive could answer in place of the disk and hide what is tested here.
  ASSERT_EQ(GetPakInterface(), nullptr);
  nurax::test::TempDir dir;
  dir.write("Sub/File.TXT", "a\r\nb");
  EXPECT_EQ(PakFOpen((dir / "missing").c_str(), "r"), nullptr);
  // '\' separators and another letter case still find the file.
  const std::string spelled = dir.path().string() + "\\sub\\file.txt";
  // Binary mode keeps the carriage return; the text mode below drops it.
  EXPECT_EQ(ReadThroughPak(spelled, "rb"), "a\r\nb");
  PakFile* text = PakFOpen(spelled.c_str(), "r");
  ASSERT_NE(text, nullptr);
  std::string read;
  for (int c; (c = PakFGetC(text)) != pak_eof;) read += static_cast<char>(c);
  EXPECT_EQ(read, "a\nb");
  EXPECT_EQ(PakFClose(text), 0);
  EXPECT_TRUE(PakFileExists(spelled.c_str()));
  EXPECT_FALSE(PakFileExists((dir / "none").c_str()));

  // Readers take regular files only: a FIFO would block them, a folder or
  // a device never end.
  ASSERT_EQ(::mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
  for (const std::string& other : {dir / "fifo.xml", dir / "Sub", std::string("/dev/zero")}) {
    EXPECT_EQ(PakFOpen(other.c_str(), "r"), nullptr) << other;
    EXPECT_EQ(PakFOpen(other.c_str(), "rb"), nullptr) << other;
  }
  PakInterface pak;
  // Loading an archive follows the same rule; opening a FIFO for reading would wait until someone
  // opens it for writing.
  EXPECT_FALSE(pak.AddPakFile(dir / "fifo.xml"));
}

// The block destroys the PakInterface while the file is open. The file has to keep the data it
// needs itself, and closing it must work with no archive registered.
TEST(PakFunctions, AnArchiveFileOutlivesItsArchive) {
  nurax::test::TempDir dir;
  PakFile* file = nullptr;
  {
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(WritePak(dir, "main.pak", {{"a", "kept"}})));
    file = PakFOpen("a", "rb");
  }
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(test::ReadRest(file), "kept");
  EXPECT_EQ(PakFClose(file), 0);
}

}  // namespace
}  // namespace Lark
