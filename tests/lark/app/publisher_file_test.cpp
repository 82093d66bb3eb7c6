/*
 * Checks how the language and the publisher are read from a small XML file, with a copy in the
 * user's folder coming before the installed one. The language is global and the publisher is
 * passed by reference; a value already set is kept. Values found in no file get defaults, and the
 * completed result is written to the user's folder, while the installed file stays as it was.
 */
#include "lark/app/publisher_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/xml_document.h"
#include "lark/gui/skin_settings.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

class PublisherFileTest : public ::testing::Test {
 protected:
  // The language outlives a test, so it is cleared on both sides; a value left over would count as
  // already set and not be read.
  void SetUp() override { set_localization(""); }
  void TearDown() override { set_localization(""); }

  // The attribute of "app" in the file, or "-" when it has none.
  static std::string Attribute(const std::string& file, const char* name) {
    xml::Document document;
    EXPECT_TRUE(document.load(file)) << file;
    std::string value = "-";
    if (const xml::NodePtr app = document.find("app")) app->attribute(name, value);
    return value;
  }

  // The publisher goes both in and out: what a test puts there beforehand decides whether the
  // file's value is taken.
  void Read() { read_publisher_file(user_file, installed_file, publisher); }

  nurax::test::TempDir dir;
  const std::string user_file = dir / "user/publisher/app.xml";
  const std::string installed_file = dir / "install/publisher/app.xml";
  std::string publisher;
};

TEST_F(PublisherFileTest, MissingFileIsCreatedForTheUserOnly) {
  Read();
  EXPECT_EQ(localization(), "en");
  EXPECT_EQ(publisher, "tavrisk");
  EXPECT_EQ(Attribute(user_file, "language"), "en");
  EXPECT_EQ(Attribute(user_file, "publisher"), "tavrisk");
  EXPECT_FALSE(std::filesystem::exists(installed_file));
}

// The language comes from the installed file and the publisher from the default; only the user's
// copy has both.
TEST_F(PublisherFileTest, InstalledFileIsCompletedInTheUserFolder) {
  dir.write("install/publisher/app.xml", "<app language=\"de\"/>\n");
  const std::string installed = dir.read("install/publisher/app.xml");
  Read();
  EXPECT_EQ(localization(), "de");
  EXPECT_EQ(publisher, "tavrisk");
  EXPECT_EQ(Attribute(user_file, "language"), "de");
  EXPECT_EQ(Attribute(user_file, "publisher"), "tavrisk");
  EXPECT_EQ(dir.read("install/publisher/app.xml"), installed);
}

TEST_F(PublisherFileTest, CompleteFileIsReadAndNotWritten) {
  dir.write("install/publisher/app.xml", "<app language=\"ru\" publisher=\"acme\"/>\n");
  Read();
  EXPECT_EQ(localization(), "ru");
  EXPECT_EQ(publisher, "acme");
  // Nothing was missing, so no copy is made for the user.
  EXPECT_FALSE(std::filesystem::exists(user_file));
}

TEST_F(PublisherFileTest, UserCopyComesBeforeTheInstallation) {
  dir.write("install/publisher/app.xml", "<app language=\"ru\" publisher=\"acme\"/>\n");
  dir.write("user/publisher/app.xml", "<app language=\"fr\" publisher=\"other\"/>\n");
  Read();
  EXPECT_EQ(localization(), "fr");
  EXPECT_EQ(publisher, "other");
}

TEST_F(PublisherFileTest, OnlyTheMissingValueIsTaken) {
  dir.write("install/publisher/app.xml", "<app language=\"ru\" publisher=\"acme\"/>\n");
  // With the publisher set, only the language is still open, and the file's "acme" is passed over.
  publisher = "mine";
  Read();
  EXPECT_EQ(localization(), "ru");
  EXPECT_EQ(publisher, "mine");
}

TEST_F(PublisherFileTest, NothingIsReadOrWrittenWhenBothAreSet) {
  set_localization("de");
  publisher = "mine";
  // This file lacks a publisher, which would lead to a completed copy if it were read.
  dir.write("install/publisher/app.xml", "<app language=\"ru\"/>\n");
  Read();
  EXPECT_EQ(localization(), "de");
  EXPECT_EQ(publisher, "mine");
  EXPECT_FALSE(std::filesystem::exists(user_file));
  EXPECT_EQ(dir.read("install/publisher/app.xml"), "<app language=\"ru\"/>\n");
}

TEST_F(PublisherFileTest, WithoutAUserFolderNothingIsWritten) {
  // Called directly, as Read() would name a user file. The defaults still apply, and the
  // installation does not serve as a substitute place to write.
  read_publisher_file("", installed_file, publisher);
  EXPECT_EQ(localization(), "en");
  EXPECT_EQ(publisher, "tavrisk");
  EXPECT_FALSE(std::filesystem::exists(installed_file));
}

}  // namespace
}  // namespace nurax::lark
