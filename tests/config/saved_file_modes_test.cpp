// The files that hold a player's name and choices, and the folders made for
// them, are theirs alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "config/config.h"
#include "config/lark_property_manager.h"
#include "config/property.h"
#include "config/xml_document.h"
#include "foundation/files/file_functions.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

// The permission bits without the file type. A path that cannot be read gives 0, which matches
// none of the expected modes, so a missing file fails the check.
unsigned ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
}

// One way of saving a file, so that the same checks run on each kind of document.
struct Writer {
  const char* name;
  std::function<bool(const std::string& path)> save;
  // Whether the previous file is kept as "<file>.bak".
  bool backs_up = false;
};

const Writer writers[] = {
    {"configuration",
     [](const std::string& path) {
       Config config;
       config.add("player@name", "Ana");
       // As the game saves it: its folders first.
       return create_directories_for(path) && config.save(path);
     }},
    {"publisher",
     [](const std::string& path) {
       xml::Document document;
       document.set_attribute("app", "language", "en");
       return document.save(path);
     }},
    {"properties",
     [](const std::string& path) {
       LarkPropertyManager manager;
       // Loading sets the file name that save writes to, and the new node marks the manager
       // modified; save needs both to write anything.
       manager.load(path);
       manager.create_properties("player")->add_property(
           properties::PropertyPtr(new properties::Property("name", "Ana")));
       return manager.save();
     },
     true},
};

// Each writer saves twice: to a path whose folders do not exist yet, and over a file that others
// may read.
TEST(SavedFileModes, SavesAreOwnerOnlyInNewFoldersAndOverLooserFiles) {
  test::TempDir dir;
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    const std::filesystem::path fresh = dir.path() / writer.name / "config/file.xml";
    ASSERT_TRUE(writer.save(fresh.string()));
    EXPECT_EQ(ModeOf(fresh), 0600u);
    EXPECT_EQ(ModeOf(fresh.parent_path()), 0700u);
    // Both levels are new, so the outer folder must be closed to others as well as the inner one.
    EXPECT_EQ(ModeOf(fresh.parent_path().parent_path()), 0700u);

    const std::filesystem::path loose = dir.path() / writer.name / "loose.xml";
    dir.write(std::string(writer.name) + "/loose.xml", "<r x=\"1\"/>");
    ::chmod(loose.c_str(), 0644);
    ASSERT_TRUE(writer.save(loose.string()));
    // Overwriting must not keep the 0644 of the file that was there.
    EXPECT_EQ(ModeOf(loose), 0600u);
    const std::filesystem::path backup = loose.string() + ".bak";
    if (writer.backs_up) {
      // The backup holds the earlier content, which was readable by others, and must be narrowed
      // too.
      EXPECT_EQ(ModeOf(backup), 0600u);
    }
  }
}

}  // namespace
}  // namespace nurax::lark
