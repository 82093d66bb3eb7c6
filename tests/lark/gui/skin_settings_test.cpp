/*
 * Checks how the shared skin settings normalise what they are given: the data folder, the language
 * code, and the localized list name derived from the other two kinds of value. The settings
 * outlive a test, so a changed value has to be put back.
 */
#include "lark/gui/skin_settings.h"

#include <gtest/gtest.h>

namespace nurax::lark {
namespace {

// The folder is the installation's "data/@path", kept as configured.
TEST(SkinSettings, TheDataFolderIsKeptAsGivenAndEndsInASlash) {
  struct Case {
    const char* given;
    const char* folder;
  };
  const Case cases[] = {
      {"Data/", "Data/"},
      {"game/Data", "game/Data/"},
      {"/opt/ostrel/Data", "/opt/ostrel/Data/"},
      {"../Data", "../Data/"},
      // Only '/' counts as the end of a folder.
      {"game\\Data\\", "game\\Data\\/"},
      // Not "/", the root of the file system.
      {"", ""},
  };
  for (const Case& c : cases) {
    set_data_folder(c.given);
    EXPECT_EQ(data_folder(), c.folder) << c.given;
  }
  set_data_folder(default_data_folder);
}

TEST(SkinSettings, LanguageCodesMustBePlainNames) {
  set_localization("de");
  EXPECT_EQ(localization(), "de");
  set_localization("pt-BR_2");
  EXPECT_EQ(localization(), "pt-BR_2");
  // Path characters are refused, and so is a code of 33 letters. Each falls back to "en" and does
  // not keep the earlier code.
  const std::string unsafe_codes[] = {"../../x", "en/..", std::string(33, 'a')};
  for (const std::string& unsafe : unsafe_codes) {
    set_localization(unsafe);
    EXPECT_EQ(localization(), "en") << unsafe;
  }
  // Empty is accepted as it is and does not turn into "en".
  set_localization("");
  EXPECT_EQ(localization(), "");
}

TEST(SkinSettings, TheLocalizedResourceListIsDerivedFromTheList) {
  EXPECT_EQ(resources_file(), "properties/resources.xml");
  // An underscore and the code go in before the extension. An empty code still leaves the
  // underscore, and a name without an extension gets both at its end.
  EXPECT_EQ(derived_localized_resources_file("properties/resources.xml", "de"), "properties/resources_de.xml");
  EXPECT_EQ(derived_localized_resources_file("data/resources.xml", "en"), "data/resources_en.xml");
  EXPECT_EQ(derived_localized_resources_file("data/resources.xml", ""), "data/resources_.xml");
  EXPECT_EQ(derived_localized_resources_file("resources", "en"), "resources_en");
}

}  // namespace
}  // namespace nurax::lark
