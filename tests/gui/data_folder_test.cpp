#include "gui/data_folder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "foundation/files/file_functions.h"
#include "platform/folders.h"
#include "testkit/temp_dir.h"

namespace nurax::ob {
namespace {

std::string Normalized(std::string folder) {
  normalize_folder(folder);
  return folder;
}

TEST(NormalizeFolder, Table) {
  std::string here = platform::current_folder();
  for (char& c : here) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string parent = std::filesystem::path(here).parent_path().string();
  const struct {
    std::string given;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"Data/", "data/"},
      {"Data", "data/"},
      {"C:\\Games\\..\\Data", "c:/data/"},
      {"a/../..", "../"},
      {"a/b/../../c", "c/"},
      // A climb after a climb stays.
      {"x/../../../y", "../../y/"},
      // A leading dot is the current folder's, and its climbs are resolved.
      {"../x", parent + "/x/"},
      {".\\Data", here + "/./data/"},
      {"./../x", here + "/./../x/"},
      {"a/..b/c", "a/..b/c/"},
      // Nothing to climb out of: the root and the drive stay.
      {"/../x", "/x/"},
      {"c:/../x", "c:/x/"},
      // Reduced to nothing: the current folder, still usable as a prefix.
      {"a/..", "./"},
  };
  for (const auto& c : cases) EXPECT_EQ(Normalized(c.given), c.expected) << "'" << c.given << "'";
}

TEST(DataPath, FollowsTheNormalisedFolderAndFindsItWhateverItsCase) {
  test::TempDir temp;
  std::filesystem::create_directories(temp / "Data");
  std::ofstream(temp / "Data/en.xml") << "<en/>";
  set_data_path(temp / "Data");
  const std::string path = data_path("en.xml");
  // The folder is lowered; the file is still found where it lies.
  EXPECT_EQ(path.substr(path.size() - 12), "/data/en.xml");
  EXPECT_TRUE(file_exists(path));

  std::filesystem::rename(temp / "Data", temp / "data");
  EXPECT_TRUE(file_exists(temp / "Data/en.xml"));
  set_data_path("");
  EXPECT_EQ(data_path("en.xml"), "en.xml");
}

}  // namespace
}  // namespace nurax::ob
