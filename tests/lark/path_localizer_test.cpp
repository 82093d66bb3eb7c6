/*
 * Checks how a localizer picks a language folder and rewrites paths to point into it. The fixture
 * makes a temporary directory the current folder; each test first writes the candidate folders
 * there and then builds the localizer, which looks for them by relative name.
 */
#include "lark/path_localizer.h"

#include <gtest/gtest.h>

#include "pak/pak_test_support.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

// The language folders are looked for beside the current folder's "data".
class PathLocalizerTest : public ::testing::Test {
 protected:
  PathLocalizerTest() : here(dir.path().string()) {}

  nurax::test::TempDir dir;
  // Built from dir's path, so it has to stay declared after dir.
  Lark::test::ScopedCurrentFolder here;
};

TEST_F(PathLocalizerTest, TheFirstExistingLanguageFolderIsTheRoot) {
  dir.write("data_ru/a.png", "");
  dir.write("data-ru/a.png", "");
  dir.write("data-de/a.png", "");
  dir.write("data/fr/a.png", "");
  dir.write("data_fr/a.png", "");

  PathLocalizer ru("ru");
  EXPECT_EQ(ru.root(), "data_ru");
  EXPECT_EQ(ru.localize("data/a.png"), "data_ru/a.png");
  EXPECT_EQ(PathLocalizer("de").localize("data/a.png"), "data-de/a.png");
  EXPECT_EQ(PathLocalizer("fr").localize("data/a.png"), "data/fr/a.png");

  PathLocalizer none("it");
  EXPECT_EQ(none.root(), "");
  EXPECT_EQ(none.localize("data/a.png"), "data/a.png");
}

TEST_F(PathLocalizerTest, OnlyTheFirstLowerCaseDataIsReplaced) {
  dir.write("data_ru/a.png", "");
  PathLocalizer ru("ru");
  EXPECT_EQ(ru.localize("Data/a.png"), "Data/a.png");
  EXPECT_EQ(ru.localize("music\\data\\a.ogg"), "music\\data_ru/a.ogg");
  EXPECT_EQ(ru.localize("data/x/data/a.png"), "data_ru/x/data/a.png");
  // Each spelling, data/ and data\, is replaced once, at its first place, and the replacement ends
  // in a forward slash. That is why both change here and only one above.
  EXPECT_EQ(ru.localize("data/x\\data\\a.png"), "data_ru/x\\data_ru/a.png");
}

TEST_F(PathLocalizerTest, ALanguageCodeThatIsNotAPlainNameStandsForEnglish) {
  dir.write("data_en/a.png", "");
  dir.write("data_..", "");
  PathLocalizer odd("../../etc");
  EXPECT_EQ(odd.localization(), "en");
  EXPECT_EQ(odd.localize("data/a.png"), "data_en/a.png");
}

}  // namespace
}  // namespace nurax::lark
