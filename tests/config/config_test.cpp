/*
 * Tests the attribute store that keeps settings as path and name pairs and writes them as XML.
 * Most tests go through a fixture that puts file text in a temporary folder, loads it into a
 * store, changes values and compares the saved bytes. Substituted file steps make disks full or
 * files unreadable, to show what a save does to the file already there. The last tests fork two
 * processes that save one path at once, and compare a load from disk with a load from an archive.
 */
#include "config/config.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "foundation/files/save_notice.h"
#include "pak/pak_interface.h"
#include "testkit/failing_file_steps.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

// Expected saved texts start with this line, CR LF included. The texts given to Load often lack
// it, so reading does not depend on it.
const char* const declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

// The names in a folder, sorted.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A store loaded from the given file text.
class ConfigFile : public ::testing::Test {
 protected:
  // A true result does not mean a sound file: the tests of malformed text load through here too. A
  // failed ASSERT returns from this helper only, and the calling test runs on.
  void Load(const std::string& text) {
    mDir.write("app.cfg.xml", text);
    ASSERT_TRUE(mConfig.load(mPath));
  }
  // A failed save is recorded and the file is read all the same, so the caller's comparison shows
  // what was left on disk.
  std::string Saved() {
    EXPECT_TRUE(mConfig.save(mPath));
    return mDir.read("app.cfg.xml");
  }

  test::TempDir mDir;
  // Built from mDir, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  std::string mPath = mDir / "app.cfg.xml";
  Config mConfig;
};

TEST_F(ConfigFile, AFloatIsWrittenInTheFileFormatAndReadsBackTheSame) {
  const float dt = 0.032f;
  // The float nearest to 0.032 is about 0.03200000152. Nine significant digits, 0.0320000015, are
  // enough to get the same float back, which is why the comparison below can be exact.
  mConfig.set<float>("app/@dt", dt);
  EXPECT_EQ(Saved(), std::string(declaration) + "<root>\r\n  <app\r\n    dt=\"0.0320000015\"/>\r\n</root>\r\n");
  Config loaded;
  ASSERT_TRUE(loaded.load(mPath));
  EXPECT_EQ(loaded.get<float>("app/@dt", 0.0f), dt);
}

TEST_F(ConfigFile, SplitsKeysAtTheLastAt) {
  struct Case {
    const char* key;
    const char* path;
    const char* name;
  };
  // The name is what follows the last '@', and the path loses the one character before it,
  // whatever that is: "app@dt" gives "ap". In "a/@b@c" the last '@' is at index 4, so the path is
  // the first three characters, "a/@". Without an '@' the whole key is both path and name.
  const Case cases[] = {
      {"app/@dt", "app", "dt"}, {"app@dt", "ap", "dt"}, {"no_at", "no_at", "no_at"},
      {"a/b/@c", "a/b", "c"},   {"a/@b@c", "a/@", "c"}, {"@x", "", "x"},
  };
  for (const Case& c : cases) {
    std::string path;
    std::string name;
    Config::split_key(c.key, path, name);
    EXPECT_EQ(path, c.path) << c.key;
    EXPECT_EQ(name, c.name) << c.key;
  }
}

TEST_F(ConfigFile, TypedGettersConvertOrRaise) {
  // The bad values are a trailing space, an empty text, a hexadecimal number, and 2147483648,
  // which is one above the largest int.
  Load(
      "<root><v i=\"-12\" u=\"-1\" f=\"1e3\" s=\"text\" bad1=\"12 \" bad2=\"\" bad3=\"0x10\" "
      "big=\"2147483648\" n=\"NaN\" inf=\"-Infinity\"/></root>");
  EXPECT_EQ(mConfig.get<int>("v/@i", 0), -12);
  // A negative text is accepted for an unsigned value and wraps round: -1 becomes 2^32 - 1.
  EXPECT_EQ(mConfig.get<unsigned int>("v/@u", 0u), 4294967295u);
  EXPECT_EQ(mConfig.get<float>("v/@f", 0.0f), 1000.0f);
  EXPECT_TRUE(std::isnan(mConfig.get<float>("v/@n", 0.0f)));
  EXPECT_EQ(mConfig.get<float>("v/@inf", 0.0f), -INFINITY);
  EXPECT_EQ(mConfig.get_string("v/@s"), "text");
  EXPECT_EQ(mConfig.get_string("v/@none"), "");
  // The default stands in for a missing key only. A key that is there but does not convert raises,
  // as the loop below shows with its default of 5.
  EXPECT_EQ(mConfig.get<int>("v/@none", 7), 7);
  for (const char* key : {"v/@bad1", "v/@bad2", "v/@bad3", "v/@big"}) {
    // Caught by hand because EXPECT_THROW checks the type alone, and the message matters here as
    // well.
    try {
      mConfig.get<int>(key, 5);
      ADD_FAILURE() << key << " converted";
    } catch (const std::domain_error& e) {
      EXPECT_STREQ(e.what(), "Cannot convert value to Int") << key;
    }
  }
  EXPECT_THROW(mConfig.get<unsigned int>("v/@bad3", 0u), std::domain_error);
  EXPECT_THROW(mConfig.get<float>("v/@bad1", 0.0f), std::domain_error);
}

TEST(ConfigAttribute, TextForms) {
  struct Case {
    const char* text;
    bool as_bool;
  };
  // Just the exact texts "true" and "1" count as true. Other text is false without an error, so a
  // misspelt flag reads as off.
  const Case bools[] = {{"true", true}, {"1", true},  {"TRUE", false}, {"yes", false},
                        {" 1", false},  {"0", false}, {"", false}};
  for (const Case& c : bools) EXPECT_EQ(static_cast<bool>(ConfigAttribute(c.text)), c.as_bool) << c.text;

  struct Number {
    const char* text;
    bool valid;
    float value;
  };
  // A digit on one side of the point is enough, but an exponent needs digits of its own. 1e39 is
  // refused because the largest float is about 3.4e38; it does not turn into infinity.
  const Number floats[] = {{"1.", true, 1.0f}, {".5", true, 0.5f},  {"+2e-1", true, 0.2f}, {"1e", false, 0},
                           {".", false, 0},    {"0x1p3", false, 0}, {"1e39", false, 0},    {"1,5", false, 0}};
  for (const Number& n : floats) {
    float value = -1;
    EXPECT_EQ(ConfigAttribute::parse(n.text, value), n.valid) << n.text;
    if (n.valid) {
      EXPECT_EQ(value, n.value) << n.text;
    }
  }
  unsigned int u = 0;
  // 2^32 - 1 is the last value that fits, with a plus sign allowed; one more is refused and does
  // not wrap to 0.
  EXPECT_TRUE(ConfigAttribute::parse("+4294967295", u));
  EXPECT_FALSE(ConfigAttribute::parse("4294967296", u));
  int i = 0;
  // The lowest int has no positive counterpart, so a parser that read the digits into an int and
  // negated them afterwards would fail here.
  EXPECT_TRUE(ConfigAttribute::parse("-2147483648", i));
  EXPECT_EQ(i, INT32_MIN);

  // Assignment returns the attribute itself, so its text can be read in the same expression.
  ConfigAttribute text;
  EXPECT_EQ((text = -5).text(), "-5");
  EXPECT_EQ((text = 4000000000u).text(), "4000000000");
  EXPECT_EQ((text = NAN).text(), "nan");
  EXPECT_EQ((text = -INFINITY).text(), "-inf");
  EXPECT_EQ((text = true).text(), "true");
}

TEST_F(ConfigFile, TheBoolSetterWritesTheLongFormWhenAddingAndTheShortFormWhenReplacing) {
  Load("<root><screen full_screen=\"true\"/></root>");
  // This attribute was in the file, so its text is replaced by "0"; the next one is new and is
  // written as "true". Both forms read back as the same kind of bool.
  mConfig.set<bool>("screen/@full_screen", false);
  mConfig.set<bool>("screen/@custom_cursors", true);
  EXPECT_EQ(Saved(), std::string(declaration) +
                         "<root>\r\n  <screen\r\n    full_screen=\"0\"\r\n    custom_cursors=\"true\"/>\r\n"
                         "</root>\r\n");
  EXPECT_FALSE(mConfig.get<bool>("screen/@full_screen", true));
  EXPECT_TRUE(mConfig.get<bool>("screen/@custom_cursors", false));
}

TEST_F(ConfigFile, ReadsAttributesByNameAndRepeatedPathsInOrder) {
  // Paths leave out the outermost element, except that its own attributes are found under its
  // name. Elements without attributes, such as empty and outer, get no entry, though outer still
  // takes part in the path of inner.
  Load(
      "<?xml version=\"1.0\"?>\r\n<root x=\"r\">\r\n  <app zeta=\"1\" alpha=\"2\"/>\r\n"
      "  <empty></empty>\r\n  <outer><inner a=\"3\"/></outer>\r\n  <app zeta=\"4\"/>\r\n</root>\r\n");
  EXPECT_EQ(mConfig.get_string("root/@x"), "r");
  EXPECT_EQ(mConfig.get_string("outer/inner/@a"), "3");
  EXPECT_EQ(mConfig.elements().count("empty"), 0u);
  EXPECT_EQ(mConfig.elements().count("outer"), 0u);
  EXPECT_EQ(mConfig.get_string("app/@zeta"), "1");  // the first of two
  // Changes the first of the two zeta entries and leaves the second. The save then joins both app
  // elements into one, sorted by name, with zeta twice, and writes the attributes of root as a
  // child element called root.
  mConfig.set<std::string>("app/@zeta", "5");
  EXPECT_EQ(Saved(), std::string(declaration) +
                         "<root>\r\n"
                         "  <app\r\n    alpha=\"2\"\r\n    zeta=\"5\"\r\n    zeta=\"4\"/>\r\n"
                         "  <outer>\r\n    <inner\r\n      a=\"3\"/>\r\n  </outer>\r\n"
                         "  <root\r\n    x=\"r\"/>\r\n"
                         "</root>\r\n");
  // The nested element reads back under its path.
  Config again;
  ASSERT_TRUE(again.load(mPath));
  EXPECT_EQ(again.get_string("outer/inner/@a"), "3");
  // One element holding a name twice keeps its last value when read.
  EXPECT_EQ(again.elements().at("app").size(), 2u);
  EXPECT_EQ(again.get_string("app/@zeta"), "4");
}

TEST_F(ConfigFile, AMalformedFileKeepsWhatWasReadBeforeTheError) {
  // The wrong closing tag </c> is where reading stops. The start tag of b was complete by then, so
  // y is kept, while d comes after the error and is lost.
  Load("<root><a x=\"1\"/><b y=\"2\"></c><d z=\"3\"/></root>");
  EXPECT_TRUE(mConfig.has("a/@x"));
  EXPECT_TRUE(mConfig.has("b/@y"));
  EXPECT_FALSE(mConfig.has("d/@z"));
}

TEST_F(ConfigFile, ValuesAreEscapedSoThatTheyReadBackUnchanged) {
  // Unescaped, the second text would close its own quotes and add an attribute named evil, and
  // "&lt; stays" would come back as "< stays". The fourth holds UTF-8 bytes, which have to survive
  // although the declaration names windows-1251.
  const std::string tricky[] = {"a\"b<c>&d'e", "x\" evil=\"1", "&lt; stays", "caf\xC3\xA9 \xD0\x96", "  spaced  "};
  for (std::size_t i = 0; i < std::size(tricky); ++i) {
    mConfig.set<std::string>(("v/@k" + std::to_string(i)).c_str(), tricky[i]);
  }
  // Called to write the file; the returned text is not needed.
  Saved();
  Config loaded;
  ASSERT_TRUE(loaded.load(mPath));
  // The count would show an extra attribute that had slipped out of a badly escaped value.
  ASSERT_EQ(loaded.elements().at("v").size(), std::size(tricky));
  for (std::size_t i = 0; i < std::size(tricky); ++i) {
    EXPECT_EQ(loaded.get_string(("v/@k" + std::to_string(i)).c_str()), tricky[i]);
  }
}

TEST_F(ConfigFile, LoadingAMissingFileEmptiesTheStore) {
  // Something has to be in the store first, or finding it empty after the failed load would prove
  // nothing.
  mConfig.set<int>("a/@b", 1);
  EXPECT_FALSE(mConfig.load(mDir / "none.cfg.xml"));
  EXPECT_TRUE(mConfig.elements().empty());
}

TEST_F(ConfigFile, AFailedSaveReportsItAndKeepsTheOldFile) {
  Load("<root><a b=\"old\"/></root>");
  mConfig.set<std::string>("a/@b", "new");
  test::FullDisk full;
  mConfig.set_file_steps(&full);
  EXPECT_FALSE(mConfig.save(mPath));
  EXPECT_EQ(mDir.read("app.cfg.xml"), "<root><a b=\"old\"/></root>");
  // The folder listing shows that the failed save leaves no temporary file behind.
  EXPECT_EQ(Entries(mDir.path()), std::vector<std::string>{"app.cfg.xml"});
  EXPECT_FALSE(mConfig.save(mDir / "missing/folder/app.cfg.xml"));
}

TEST_F(ConfigFile, AFileThatCannotBeReadIsNeverReplaced) {
  for (const auto at : {test::UnreadableFiles::At::open, test::UnreadableFiles::At::read}) {
    SCOPED_TRACE(at == test::UnreadableFiles::At::open ? "open" : "read");
    mDir.write("app.cfg.xml", "<root><a b=\"kept\"/></root>");
    test::UnreadableFiles unreadable("app.cfg.xml", at);
    Config config;
    config.set_file_steps(&unreadable);
    EXPECT_FALSE(config.load(mPath));
    EXPECT_TRUE(config.elements().empty());
    config.set<std::string>("a/@b", "defaults");
    // Saved twice because the first refusal must not use up the protection: the second try has to
    // be refused as well.
    EXPECT_FALSE(config.save(mPath));
    EXPECT_FALSE(config.save(mPath));
    EXPECT_EQ(mDir.read("app.cfg.xml"), "<root><a b=\"kept\"/></root>");
    EXPECT_EQ(Entries(mDir.path()), std::vector<std::string>{"app.cfg.xml"});
    // Once it can be read again it is kept aside first.
    unreadable.heal();
    EXPECT_TRUE(config.save(mPath));
    EXPECT_EQ(mDir.read("app.cfg.xml.damaged"), "<root><a b=\"kept\"/></root>");
    // The next round expects app.cfg.xml to be alone in the folder, so the copy made in this one
    // has to go.
    std::filesystem::remove(mDir.path() / "app.cfg.xml.damaged");
  }
}

// The user's configuration in the player's folder that cannot be read
// whole, nor kept aside, is not replaced: the notice names the file that
// stands in the way, not its folder.
TEST_F(ConfigFile, AFileNotReplacedInTheGameFolderIsToldAsTheFileInTheWay) {
  // The notice is shared by the whole process, so it is cleared before the test and again at its
  // end, to keep tests from seeing each other's failures.
  save_notice().reset_for_test();
  // Moves the user's data folder into the temporary one, which makes the path below count as the
  // game's own folder.
  const test::ScopedEnv data_home("XDG_DATA_HOME", mDir / "data");
  const std::string path = mDir / "data/Tavrisk/Ostrel/tavrisk/config/app.cfg.xml";
  mDir.write("data/Tavrisk/Ostrel/tavrisk/config/app.cfg.xml", "<root><a b=\"kept\"/></root>");
  test::UnreadableFiles unreadable("app.cfg.xml", test::UnreadableFiles::At::open, EACCES);
  Config config;
  config.set_file_steps(&unreadable);
  EXPECT_FALSE(config.load(path));
  config.set<std::string>("a/@b", "defaults");
  EXPECT_FALSE(config.save(path));
  // Kept in the game's data folder, the settings go with the progress.
  EXPECT_EQ(save_notice().failed_in_session(),
            "Your progress and settings cannot be saved: the file '" + path +
                "' could not be read whole and no copy of it could be made, so it is not replaced. Move it aside to "
                "keep your progress and settings.");
  save_notice().reset_for_test();
}

TEST_F(ConfigFile, ADamagedFileIsKeptAsideBeforeTheFirstSaveOnly) {
  const std::string damaged = "<root><a x=\"1\"/><b y=\"2\"></c><d z=\"3\"/></root>";
  Load(damaged);
  EXPECT_TRUE(mConfig.save(mPath));
  EXPECT_EQ(mDir.read("app.cfg.xml.damaged"), damaged);
  // Had the second save copied the file again, the copy would now hold the sound text of the first
  // save and differ from the damaged one.
  mConfig.set<int>("a/@x", 5);
  EXPECT_TRUE(mConfig.save(mPath));
  EXPECT_EQ(mDir.read("app.cfg.xml.damaged"), damaged);
  // A sound file is never copied.
  std::filesystem::remove(mDir.path() / "app.cfg.xml.damaged");
  // Loading the sound file also ends the effect of the earlier damage, so the next save makes no
  // copy.
  Load(mDir.read("app.cfg.xml"));
  EXPECT_TRUE(mConfig.save(mPath));
  EXPECT_EQ(Entries(mDir.path()), std::vector<std::string>{"app.cfg.xml"});
}

TEST_F(ConfigFile, AFileOfDeeplyNestedElementsIsRefusedAtOnce) {
  std::string nested;
  while (nested.size() < (1u << 20)) nested += "<a x=\"1\">";
  // Each tag takes 9 characters, so a mebibyte holds about 116,500 levels, none of them closed.
  // Unlike other malformed text, of which the part before the error is kept, this is refused as a
  // whole and leaves the store empty.
  mDir.write("app.cfg.xml", nested);
  mConfig.set<int>("a/@x", 1);
  EXPECT_FALSE(mConfig.load(mPath));
  EXPECT_TRUE(mConfig.elements().empty());
  // It is kept aside before the next save replaces it.
  EXPECT_TRUE(mConfig.save(mPath));
  EXPECT_EQ(mDir.read("app.cfg.xml.damaged"), nested);
}

TEST_F(ConfigFile, APathOfMoreNamesThanAFileMayNestIsLeftOutWhenWritten) {
  // A quoted tag name may hold '/': one element, a path of many names.
  std::string deep = "a";
  for (int i = 0; i < 100000; ++i) deep += "/a";
  Load("<root><ok x=\"1\"/><\"" + deep + "\" y=\"2\"/></root>");
  // The long path is usable in memory; the limit applies when writing. Saved also expects success,
  // so the result of the save does not tell that the entry was dropped.
  EXPECT_EQ(mConfig.get_string((deep + "/@y").c_str()), "2");
  EXPECT_EQ(Saved(), std::string(declaration) + "<root>\r\n  <ok\r\n    x=\"1\"/>\r\n</root>\r\n");
}

// Checks before every rename that the temporary file holds exactly what
// this process wrote into it.
class OwnTemporaryFiles : public platform::FileSteps {
 public:
  // Files that were created are tracked from here with an empty text, so that one closed without
  // any write still counts as this process's own.
  platform::FileHandle create_new(const std::string& path, unsigned mode) override {
    const platform::FileHandle handle = FileSteps::create_new(path, mode);
    if (handle != platform::invalid_file_handle) open_[handle] = {path, std::string()};
    return handle;
  }
  // A write may take fewer bytes than it was given. Only the n bytes accepted are recorded, or the
  // text would not match the disk.
  std::int64_t write(platform::FileHandle handle, const void* data, std::size_t size) override {
    const std::int64_t n = FileSteps::write(handle, data, size);
    if (n > 0) open_[handle].second.append(static_cast<const char*>(data), static_cast<std::size_t>(n));
    return n;
  }
  // Moves the text from the handle to the path: the system may give the same handle to another
  // file after closing, and rename knows the paths alone.
  bool close(platform::FileHandle handle) override {
    if (const auto it = open_.find(handle); it != open_.end()) {
      written_[it->second.first] = it->second.second;
      open_.erase(it);
    }
    return FileSteps::close(handle);
  }
  // Reads the file back from disk just before it takes its final name. A path this process did not
  // close, or other content, is counted and not reported through the test library, since this runs
  // in a forked child whose expectations the parent would not see. The entry is then dropped, so a
  // reused name has to be written afresh.
  bool rename(const std::string& from, const std::string& to) override {
    std::ifstream in(from, std::ios::binary);
    const std::string there((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (written_.count(from) == 0 || there != written_[from]) ++foreign;
    written_.erase(from);
    return FileSteps::rename(from, to);
  }

  int foreign = 0;

 private:
  // By handle, the path and the bytes written so far; below, by path, the bytes of files closed
  // but not yet renamed.
  std::map<platform::FileHandle, std::pair<std::string, std::string>> open_;
  std::map<std::string, std::string> written_;
};

// What writer w saves the n-th time.
void Fill(Config& config, int writer, int n) {
  // Writer 0 fills with 'a' and writer 1 with 'b'. A run of 20000 equal letters tells whose file
  // it is and shows when it is cut or mixed.
  config.set<int>("save/@writer", writer);
  config.set<int>("save/@n", n);
  config.set<std::string>("save/@fill", std::string(20000, static_cast<char>('a' + writer)));
}

// Saves the file 100 times; exits 0 when every save succeeded with its own
// whole temporary file.
[[noreturn]] void SaveManyTimes(const std::string& path, int writer) {
  OwnTemporaryFiles steps;
  Config config;
  config.set_file_steps(&steps);
  bool saved = true;
  for (int n = 0; n < 100; ++n) {
    Fill(config, writer, n);
    // The save stands before the && so that it still runs after an earlier one has failed.
    saved = config.save(path) && saved;
  }
  // Leaves without running destructors or exit handlers, so the child does not tear down the
  // fixture and test run it inherited from its parent. The exit code is its only report.
  std::_Exit(saved && steps.foreign == 0 ? 0 : 1);
}

TEST_F(ConfigFile, TwoProcessesSavingOneFileLeaveOneWritersWholeOutput) {
  std::string outputs[2];
  for (int writer = 0; writer < 2; ++writer) {
    Config last;
    Fill(last, writer, 99);
    // The writers count n from 0 to 99, so n = 99 is what each one saves last.
    outputs[writer] = last.to_xml();
  }
  pid_t children[2];
  for (int writer = 0; writer < 2; ++writer) {
    children[writer] = ::fork();
    ASSERT_GE(children[writer], 0);
    // The child does not come back from this call, so the loop and the checks after it run in the
    // parent only.
    if (children[writer] == 0) SaveManyTimes(mPath, writer);
  }
  // Whatever a reader finds meanwhile is one writer's whole file.
  int statuses[2] = {-1, -1};
  int reads = 0;
  while (statuses[0] == -1 || statuses[1] == -1) {
    for (int writer = 0; writer < 2; ++writer) {
      int status = 0;
      // A status of -1 marks a child not yet collected; testing it first avoids waiting twice for
      // the same one. WNOHANG returns at once, so the parent goes on reading while the children
      // save.
      if (statuses[writer] == -1 && ::waitpid(children[writer], &status, WNOHANG) == children[writer]) {
        statuses[writer] = status;
      }
    }
    const std::string now = mDir.read("app.cfg.xml");
    if (now.empty()) continue;
    ++reads;
    // Whole means the declaration in front, the 9 characters of "</root>" and CR LF at the end,
    // and exactly one of the two fills: != between two bools is an exclusive or. The size test
    // keeps size() - 9 from wrapping below zero.
    const bool whole = now.rfind(declaration, 0) == 0 && now.size() > 9 &&
                       now.compare(now.size() - 9, 9, "</root>\r\n") == 0 &&
                       (now.find(std::string(20000, 'a')) != std::string::npos) !=
                           (now.find(std::string(20000, 'b')) != std::string::npos);
    EXPECT_TRUE(whole) << now.size();
    if (!whole) break;
  }
  for (const int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string final_file = mDir.read("app.cfg.xml");
  // Either writer may be the last to rename, so both outputs are allowed, but no earlier save and
  // no mixture.
  EXPECT_TRUE(final_file == outputs[0] || final_file == outputs[1]);
  EXPECT_EQ(Entries(mDir.path()), std::vector<std::string>{"app.cfg.xml"});
  // Without a single read of a file that had content, the loop above would have checked nothing.
  EXPECT_GT(reads, 0);
}

TEST(ConfigFixture, ReadsTheSameFromDiskAndFromTheArchive) {
  const std::string fixture = (test::source_dir() / "tests/config/fixtures/app.cfg.xml").string();
  Config from_disk;
  ASSERT_TRUE(from_disk.load(fixture));
  EXPECT_EQ(from_disk.get<float>("app/@dt", 0.0f), 0.02f);
  EXPECT_TRUE(from_disk.get<bool>("app/@allow_sleep", false));
  EXPECT_EQ(from_disk.get_string("levels/@dir"), "data/levels/");
  EXPECT_EQ(from_disk.get_string("levels/@name"), "Stone & Sun");
  EXPECT_EQ(from_disk.get<int>("screen/@lx", 0), 800);
  EXPECT_EQ(from_disk.get<int>("screen/mode/@bits", 0), 32);
  EXPECT_EQ(from_disk.get<unsigned int>("music/@volume", 0u), 4294967295u);
  EXPECT_EQ(from_disk.get_string("music/@file"), "data\\music\\a.ogg");

  // The archive made by the make_pak tool holds the same file as data\app.cfg.xml.
  Lark::PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile((test::source_dir() / "tests/pak/fixtures/main.pak").string()));
  Config from_pak;
  ASSERT_TRUE(from_pak.load("data/app.cfg.xml"));
  // Comparing the written form covers the whole content, not just the keys checked above.
  EXPECT_EQ(from_pak.to_xml(), from_disk.to_xml());
}

}  // namespace
}  // namespace nurax::lark
