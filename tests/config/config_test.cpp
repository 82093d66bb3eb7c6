#include "config/config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "framework/pak/pak_interface.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

const char* const declaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

// A store loaded from the given file text.
class ConfigFile : public ::testing::Test {
 protected:
  void Load(const std::string& text) {
    mDir.write("app.cfg.xml", text);
    ASSERT_TRUE(mConfig.load(mPath));
  }
  std::string Saved() {
    EXPECT_TRUE(mConfig.save(mPath));
    return mDir.read("app.cfg.xml");
  }

  test::TempDir mDir;
  std::string mPath = mDir / "app.cfg.xml";
  Config mConfig;
};

TEST_F(ConfigFile, AFloatIsWrittenInTheFileFormatAndReadsBackTheSame) {
  const float dt = 0.032f;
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
  Load(
      "<root><v i=\"-12\" u=\"-1\" f=\"1e3\" s=\"text\" bad1=\"12 \" bad2=\"\" bad3=\"0x10\" "
      "big=\"2147483648\" n=\"NaN\" inf=\"-Infinity\"/></root>");
  EXPECT_EQ(mConfig.get<int>("v/@i", 0), -12);
  EXPECT_EQ(mConfig.get<unsigned int>("v/@u", 0u), 4294967295u);
  EXPECT_EQ(mConfig.get<float>("v/@f", 0.0f), 1000.0f);
  EXPECT_TRUE(std::isnan(mConfig.get<float>("v/@n", 0.0f)));
  EXPECT_EQ(mConfig.get<float>("v/@inf", 0.0f), -INFINITY);
  EXPECT_EQ(mConfig.get_string("v/@s"), "text");
  EXPECT_EQ(mConfig.get_string("v/@none"), "");
  EXPECT_EQ(mConfig.get<int>("v/@none", 7), 7);
  for (const char* key : {"v/@bad1", "v/@bad2", "v/@bad3", "v/@big"}) {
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
  const Case bools[] = {{"true", true}, {"1", true},  {"TRUE", false}, {"yes", false},
                        {" 1", false},  {"0", false}, {"", false}};
  for (const Case& c : bools) EXPECT_EQ(static_cast<bool>(ConfigAttribute(c.text)), c.as_bool) << c.text;

  struct Number {
    const char* text;
    bool valid;
    float value;
  };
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
  EXPECT_TRUE(ConfigAttribute::parse("+4294967295", u));
  EXPECT_FALSE(ConfigAttribute::parse("4294967296", u));
  int i = 0;
  EXPECT_TRUE(ConfigAttribute::parse("-2147483648", i));
  EXPECT_EQ(i, INT32_MIN);

  ConfigAttribute text;
  EXPECT_EQ((text = -5).text(), "-5");
  EXPECT_EQ((text = 4000000000u).text(), "4000000000");
  EXPECT_EQ((text = NAN).text(), "nan");
  EXPECT_EQ((text = -INFINITY).text(), "-inf");
  EXPECT_EQ((text = true).text(), "true");
}

TEST_F(ConfigFile, TheBoolSetterWritesTheLongFormWhenAddingAndTheShortFormWhenReplacing) {
  Load("<root><screen full_screen=\"true\"/></root>");
  mConfig.set<bool>("screen/@full_screen", false);
  mConfig.set<bool>("screen/@custom_cursors", true);
  EXPECT_EQ(Saved(), std::string(declaration) +
                         "<root>\r\n  <screen\r\n    full_screen=\"0\"\r\n    custom_cursors=\"true\"/>\r\n"
                         "</root>\r\n");
  EXPECT_FALSE(mConfig.get<bool>("screen/@full_screen", true));
  EXPECT_TRUE(mConfig.get<bool>("screen/@custom_cursors", false));
}

TEST_F(ConfigFile, ReadsAttributesByNameAndRepeatedPathsInOrder) {
  Load(
      "<?xml version=\"1.0\"?>\r\n<root x=\"r\">\r\n  <app zeta=\"1\" alpha=\"2\"/>\r\n"
      "  <empty></empty>\r\n  <outer><inner a=\"3\"/></outer>\r\n  <app zeta=\"4\"/>\r\n</root>\r\n");
  EXPECT_EQ(mConfig.get_string("root/@x"), "r");
  EXPECT_EQ(mConfig.get_string("outer/inner/@a"), "3");
  EXPECT_EQ(mConfig.elements().count("empty"), 0u);
  EXPECT_EQ(mConfig.elements().count("outer"), 0u);
  EXPECT_EQ(mConfig.get_string("app/@zeta"), "1");  // the first of two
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
  Load("<root><a x=\"1\"/><b y=\"2\"></c><d z=\"3\"/></root>");
  EXPECT_TRUE(mConfig.has("a/@x"));
  EXPECT_TRUE(mConfig.has("b/@y"));
  EXPECT_FALSE(mConfig.has("d/@z"));
}

TEST_F(ConfigFile, ValuesAreEscapedSoThatTheyReadBackUnchanged) {
  const std::string tricky[] = {"a\"b<c>&d'e", "x\" evil=\"1", "&lt; stays", "caf\xC3\xA9 \xD0\x96", "  spaced  "};
  for (std::size_t i = 0; i < std::size(tricky); ++i) {
    mConfig.set<std::string>(("v/@k" + std::to_string(i)).c_str(), tricky[i]);
  }
  Saved();
  Config loaded;
  ASSERT_TRUE(loaded.load(mPath));
  ASSERT_EQ(loaded.elements().at("v").size(), std::size(tricky));
  for (std::size_t i = 0; i < std::size(tricky); ++i) {
    EXPECT_EQ(loaded.get_string(("v/@k" + std::to_string(i)).c_str()), tricky[i]);
  }
}

TEST_F(ConfigFile, LoadingAMissingFileEmptiesTheStore) {
  mConfig.set<int>("a/@b", 1);
  EXPECT_FALSE(mConfig.load(mDir / "none.cfg.xml"));
  EXPECT_TRUE(mConfig.elements().empty());
}

TEST_F(ConfigFile, AFailedSaveReportsItAndKeepsTheOldFile) {
  Load("<root><a b=\"old\"/></root>");
  mConfig.set<std::string>("a/@b", "new");
  // The temporary file cannot be made where a folder of its name stands.
  std::filesystem::create_directory(mPath + ".tmp");
  EXPECT_FALSE(mConfig.save(mPath));
  EXPECT_EQ(mDir.read("app.cfg.xml"), "<root><a b=\"old\"/></root>");
  EXPECT_FALSE(mConfig.save(mDir / "missing/folder/app.cfg.xml"));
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
  ASSERT_TRUE(pak.AddPakFile((test::source_dir() / "tests/framework/pak/fixtures/main.pak").string()));
  Config from_pak;
  ASSERT_TRUE(from_pak.load("data/app.cfg.xml"));
  EXPECT_EQ(from_pak.to_xml(), from_disk.to_xml());
}

}  // namespace
}  // namespace nurax::lark
