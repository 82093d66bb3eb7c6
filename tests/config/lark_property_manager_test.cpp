/*
 * Tests the manager that loads an XML file into a tree of property nodes, keyed by path, and
 * writes it back. A modified manager also saves from its destructor, so many tests keep it in an
 * inner block and look at the files after the block has closed. Message boxes are caught by the
 * fixture and compared as text. Much of the rest concerns what happens to the file already on
 * disk: it becomes a backup, is kept aside as damaged, or is left alone when it could not be read
 * or the disk is full.
 */
#include "config/lark_property_manager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "config/properties.h"
#include "config/property.h"
#include "foundation/files/save_notice.h"
#include "platform/message_box.h"
#include "testkit/failing_file_steps.h"
#include "testkit/scoped_env.h"
#include "testkit/temp_dir.h"

namespace nurax::lark {
namespace {

// Saved files start with these three bytes, while most texts loaded here do not have them.
const char* const bom = "\xEF\xBB\xBF";

// The node's properties as "name=value " in their order.
std::string Describe(const properties::Properties* node) {
  if (!node) return "<none>";
  std::string text;
  for (const properties::Property* p : node->properties()) text += p->name() + "=" + p->value() + " ";
  return text;
}

// Every node as "path: properties", one per line, in path order.
std::string Tree(const properties::PropertyManager& manager) {
  std::string text;
  for (const auto& [path, node] : manager.nodes()) text += path + ": " + Describe(node.get()) + "\n";
  return text;
}

class PropertyFiles : public ::testing::Test {
 protected:
  // Boxes are collected as "title: text" and answered at once, so no test waits for a user. The
  // handler holds this fixture's address and has to be removed in the destructor. Managers local
  // to a test are gone before that, so boxes from their last saves are caught as well.
  PropertyFiles() {
    platform::set_message_box_handler([this](const platform::MessageBoxRequest& box) {
      boxes.push_back(box.title + ": " + box.text);
      return platform::MessageBoxAnswer::ok;
    });
  }
  ~PropertyFiles() override { platform::set_message_box_handler({}); }

  // Writes the file directly, not through the manager's file steps, so it works even when those
  // simulate a full disk.
  void Load(LarkPropertyManager& manager, const std::string& xml) {
    dir.write("properties.xml", xml);
    manager.load(path);
  }

  test::TempDir dir;
  std::string path = dir / "properties.xml";
  std::vector<std::string> boxes;
};

const char* const menu_file =
    "<gui>"
    "<main_menu position=\"10; 20\" dimensions=\"300; 200\"/>"
    "<list><item. caption=\"one\"/><item. caption=\"two\"/></list>"
    "</gui>";

TEST_F(PropertyFiles, ListMembersAreNumberedAndWrittenBackInOrder) {
  {
    LarkPropertyManager manager;
    Load(manager, menu_file);
    // A tag name ending in a dot marks a list member and gets a five-digit number, counted from
    // 00001. Elements without attributes, like gui and list, have no node of their own.
    EXPECT_EQ(Tree(manager),
              "gui/list/item.00001: caption=one \n"
              "gui/list/item.00002: caption=two \n"
              "gui/main_menu: position=10; 20 dimensions=300; 200 \n");
    EXPECT_FALSE(manager.is_modified());
    manager.find_properties("gui/list/item.00002")->property("caption")->set_value("TWO");
    EXPECT_TRUE(manager.save());
  }
  // The numbers are gone again and the order of the members carries them. Nodes are written in
  // path order, so list now stands before main_menu.
  EXPECT_EQ(dir.read("properties.xml"), std::string(bom) +
                                            "<?xml version=\"1.0\"?>\n"
                                            "<gui>\n"
                                            "  <list>\n"
                                            "    <item. caption=\"one\" />\n"
                                            "    <item. caption=\"TWO\" />\n"
                                            "  </list>\n"
                                            "  <main_menu position=\"10; 20\" dimensions=\"300; 200\" />\n"
                                            "</gui>\n");
  // The backup holds the bytes from before the save, not a rewritten form of them.
  EXPECT_EQ(dir.read("properties.xml.bak"), menu_file);
  // Two entries, the file and its backup, so no temporary file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PropertyFiles, CountersArePerParentAndRepeatedPathsKeepTheFirstAttributes) {
  LarkPropertyManager manager;
  // The second a adds nothing to the first, not even its new y, but its b. goes on counting as
  // 00002 because both share the path r/a. Each c. is a member of its own, so d. starts again at
  // 00001 in both.
  Load(manager,
       "<r>"
       "<a x=\"1\" x=\"9\"><b. v=\"1\"/></a>"
       "<a x=\"2\" y=\"3\"><b. v=\"2\"/></a>"
       "<c><b. v=\"3\"/></c>"
       "<c.><d. v=\"4\"/></c.><c.><d. v=\"5\"/></c.>"
       "</r>");
  EXPECT_EQ(Tree(manager),
            "r/a: x=1 \n"
            "r/a/b.00001: v=1 \n"
            "r/a/b.00002: v=2 \n"
            "r/c.00001/d.00001: v=4 \n"
            "r/c.00002/d.00001: v=5 \n"
            "r/c/b.00001: v=3 \n");
}

TEST_F(PropertyFiles, WritingSkipsEmptySegmentsAndWritesTransientOnlyNodesBare) {
  {
    LarkPropertyManager manager;
    // There is no such file yet. The load still gives the manager the path its destructor saves
    // to.
    manager.load(path);
    for (const char* bad : {"a//b", "/a", "a/"}) {
      manager.create_properties(bad)->add_property(properties::PropertyPtr(new properties::Property("x", "1")));
    }
    properties::Properties* node = manager.create_properties("a/t");
    node->add_property(properties::PropertyPtr(new properties::Property("multi_instances", "1")));
    // A transient property is not written, but its node is, as a bare <t />. The node a/empty has
    // no property at all and is left out.
    node->properties().front()->set_transient(true);
    manager.create_properties("a/empty");
  }
  EXPECT_EQ(dir.read("properties.xml"), std::string(bom) + "<?xml version=\"1.0\"?>\n<a>\n  <t />\n</a>\n");
  LarkPropertyManager reloaded;
  reloaded.load(path);
  // A bare element has no attributes, so reading it makes no node.
  EXPECT_TRUE(reloaded.nodes().empty());
}

TEST_F(PropertyFiles, NamesWithFiveLettersAfterADotAreNotListMembers) {
  {
    LarkPropertyManager manager;
    // "final" has five characters after the dot but no digits, and 00000 is below the first
    // number, 00001. Both names have to be written in full, or they would come back numbered as
    // list members.
    Load(manager, "<r><v1.final x=\"1\"/><item.00000 y=\"2\"/><list><item. z=\"3\"/></list></r>");
    // Loading leaves the manager unmodified, and without this the destructor would write nothing.
    manager.set_modified();
  }
  LarkPropertyManager reloaded;
  reloaded.load(path);
  EXPECT_EQ(Tree(reloaded),
            "r/item.00000: y=2 \n"
            "r/list/item.00001: z=3 \n"
            "r/v1.final: x=1 \n");
}

TEST_F(PropertyFiles, AGapInAListIsFilledWithEmptyMembers) {
  {
    LarkPropertyManager manager;
    manager.load(path);
    // Members are numbered by position when read, so 00003 has to be written third. Two bare items
    // in front of it keep its number.
    manager.create_properties("r/list/item.00003")
        ->add_property(properties::PropertyPtr(new properties::Property("x", "3")));
  }
  EXPECT_EQ(dir.read("properties.xml"), std::string(bom) +
                                            "<?xml version=\"1.0\"?>\n<r>\n  <list>\n    <item. />\n"
                                            "    <item. />\n    <item. x=\"3\" />\n  </list>\n</r>\n");
}

// Saves sent elsewhere leave the loaded file as it was, also from the
// destructor; an empty target writes nothing at all.
TEST_F(PropertyFiles, RedirectedSavesLeaveTheLoadedFileAlone) {
  const std::string elsewhere = dir / "user_properties.xml";
  {
    LarkPropertyManager manager;
    Load(manager, menu_file);
    manager.redirect_saves(elsewhere);
    // There is no explicit save here; the destructor writes the change to the other file.
    manager.find_properties("gui/main_menu")->property("position")->set_value("1; 2");
  }
  EXPECT_EQ(dir.read("properties.xml"), menu_file);
  EXPECT_NE(dir.read("user_properties.xml").find("position=\"1; 2\""), std::string::npos);

  // Removed so that the last check can show that nothing was written there again.
  std::filesystem::remove(elsewhere);
  {
    LarkPropertyManager manager;
    Load(manager, menu_file);
    manager.redirect_saves("");
    manager.find_properties("gui/main_menu")->property("position")->set_value("3; 4");
    // With an empty target the save succeeds without writing, so the destructor has no failure to
    // report either.
    EXPECT_TRUE(manager.save());
  }
  EXPECT_EQ(dir.read("properties.xml"), menu_file);
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
}

TEST_F(PropertyFiles, AFullGameFolderIsToldOnceWithTheOtherSavesNotInABoxOfItsOwn) {
  // Told once a process: as at its start, whatever ran before.
  save_notice().reset_for_test();
  // The property files kept in the player's folder.
  const test::ScopedEnv data_home("XDG_DATA_HOME", dir / "data");
  // Changes the fixture's path, so that the files belong to the game's data folder, which the
  // variable above has moved into the temporary one.
  path = dir / "data/Tavrisk/Ostrel/tavrisk/properties.xml";
  test::FullDisk full;
  // Two managers fail, each at the explicit save and again in its destructor, and all of it has to
  // end in a single box.
  for (const char* value : {"2", "3"}) {
    LarkPropertyManager manager;
    manager.set_file_steps(&full);
    dir.write("data/Tavrisk/Ostrel/tavrisk/properties.xml", "<r><a x=\"1\"/></r>");
    manager.load(path);
    manager.find_properties("r/a")->property("x")->set_value(value);
    EXPECT_FALSE(manager.save());
  }
  // Failures in the game folder are gathered by the notice, and no box appears until it is asked
  // to show them.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  save_notice().show_pending();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Progress not saved: "), std::string::npos) << boxes[0];
  // The / binds tighter than the +, so the folder's path is built first and then joined to the
  // text on both sides.
  EXPECT_NE(boxes[0].find("the disk that holds the folder '" + dir / "data/Tavrisk/Ostrel/tavrisk/" + "' is full"),
            std::string::npos)
      << boxes[0];
}

// A file in the player's folder that cannot be read whole, nor kept aside,
// is not replaced: the box names the file that stands in the way, not its
// folder, and the session's end does not say the game is saved.
TEST_F(PropertyFiles, AFileNotReplacedInTheGameFolderIsToldAsTheFileInTheWay) {
  save_notice().reset_for_test();
  const test::ScopedEnv data_home("XDG_DATA_HOME", dir / "data");
  path = dir / "data/Tavrisk/Ostrel/tavrisk/properties.xml";
  test::UnreadableFiles unreadable("properties.xml", test::UnreadableFiles::At::open, EACCES);
  {
    LarkPropertyManager manager;
    manager.set_file_steps(&unreadable);
    dir.write("data/Tavrisk/Ostrel/tavrisk/properties.xml", "<r><a x=\"1\"/></r>");
    // The file exists but cannot be opened, which raises; a missing file would load as empty.
    EXPECT_THROW(manager.load(path), std::runtime_error);
    manager.create_properties("r/b")->add_property(properties::PropertyPtr(new properties::Property("y", "2")));
    EXPECT_FALSE(manager.save());
  }
  save_notice().show_pending();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("the file '" + path + "' could not be read whole and no copy of it could be made"),
            std::string::npos)
      << boxes[0];
  // Showing the box does not clear the failure: the session still counts as one with something
  // unsaved.
  EXPECT_FALSE(save_notice().failed_in_session().empty());
  save_notice().reset_for_test();
}

TEST_F(PropertyFiles, AReadOnlyFileIsSavedAndLeftWritable) {
  LarkPropertyManager manager;
  Load(manager, "<r><a x=\"1\"/></r>");
  // Takes away the write permission of the owner too, so the save has to replace a file it may not
  // write to.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  manager.find_properties("r/a")->property("x")->set_value("2");
  EXPECT_TRUE(manager.save());
  const auto perms = std::filesystem::status(path).permissions();
  // The masked bits are compared with none, because perms is a scoped enumeration and does not
  // convert to bool.
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
  EXPECT_NE(dir.read("properties.xml").find("x=\"2\""), std::string::npos);
}

TEST_F(PropertyFiles, AFailedSaveKeepsTheFilesReportsAndStaysModified) {
  LarkPropertyManager manager;
  test::FullDisk full;
  manager.set_file_steps(&full);
  Load(manager, "<r><a x=\"1\"/></r>");
  // An older backup shows whether a failed save touches it: it must not be lost for a file that
  // was never written.
  dir.write("properties.xml.bak", "old backup");
  manager.find_properties("r/a")->property("x")->set_value("2");
  EXPECT_FALSE(manager.save());
  EXPECT_TRUE(manager.is_modified());
  // Outside the game's folder a failed save gets a box of its own at once, naming the file.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error: Properties was not saved: " + path}));
  EXPECT_EQ(dir.read("properties.xml"), "<r><a x=\"1\"/></r>");
  EXPECT_EQ(dir.read("properties.xml.bak"), "old backup");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);

  full.full = false;
  // The manager stayed modified, so the same change can be saved once there is room, with no new
  // edit.
  EXPECT_TRUE(manager.save());
  EXPECT_FALSE(manager.is_modified());
}

TEST_F(PropertyFiles, AFileThatCannotBeReadIsNeverReplaced) {
  test::UnreadableFiles unreadable("properties.xml", test::UnreadableFiles::At::read);
  {
    LarkPropertyManager manager;
    manager.set_file_steps(&unreadable);
    dir.write("properties.xml", "<r><a x=\"1\"/></r>");
    EXPECT_THROW(manager.load(path), std::runtime_error);
    manager.create_properties("r/b")->add_property(properties::PropertyPtr(new properties::Property("y", "2")));
    // The tree holds just the node added after the failed load, so saving it would lose everything
    // in the unread file.
    EXPECT_FALSE(manager.save());
    EXPECT_TRUE(manager.is_modified());
  }
  // The destructor's save was refused as well.
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(dir.read("properties.xml"), "<r><a x=\"1\"/></r>");
  // A refused save stops before the backup as well.
  EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

TEST_F(PropertyFiles, AMalformedFileIsKeptAsideBeforeItIsReplaced) {
  const std::string malformed = "<r><a x=\"1\"></r>";
  {
    LarkPropertyManager manager;
    dir.write("properties.xml", malformed);
    EXPECT_THROW(manager.load(path), std::runtime_error);
    manager.create_properties("r/b")->add_property(properties::PropertyPtr(new properties::Property("y", "2")));
    // Unlike a file that cannot be read, a malformed one can be copied, so the save goes ahead
    // once the copy is made.
    EXPECT_TRUE(manager.save());
    EXPECT_EQ(dir.read("properties.xml.damaged"), malformed);
    manager.find_properties("r/b")->property("y")->set_value("3");
    // Replaces the copy with a marker, so that a second copy made by the next save would show.
    dir.write("properties.xml.damaged", "first copy");
    EXPECT_TRUE(manager.save());
  }
  EXPECT_EQ(dir.read("properties.xml.damaged"), "first copy");
  EXPECT_NE(dir.read("properties.xml").find("y=\"3\""), std::string::npos);
}

TEST_F(PropertyFiles, TextWithoutXmlLoadsEmptyAndOutlivesTwoSavesAsDamaged) {
  struct Case {
    std::string bytes;
    bool kept;
  };
  // The strings with NUL bytes are given a length, since a plain literal would end at the first
  // one. The UTF-16 text has 18 bytes: 2 for the byte order mark and 2 for each of the 8
  // characters of the comment. The flag tells whether a .damaged copy is expected.
  const Case cases[] = {
      {"these are no settings\n", true},
      {"\x01\x02\xfe\xff\x80 bytes", true},
      // What a crash can leave in a file's first block: the parser stops at a NUL.
      {std::string(512, '\0'), true},
      {std::string(512, '\0') + "<r><a x=\"1\"/></r>", true},
      // UTF-16 text holds NUL bytes of its own.
      {std::string("\xFF\xFE<\0!\0-\0-\0 \0-\0-\0>\0", 18), false},
      // What an emptied tree saves, with a comment: a document, only empty.
      {std::string(bom) + "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", false},
  };
  for (const Case& c : cases) {
    // A copy left by the case before would make this one look kept.
    std::filesystem::remove(path + ".damaged");
    {
      LarkPropertyManager manager;
      Load(manager, c.bytes);
      EXPECT_TRUE(manager.nodes().empty());
      manager.create_properties("r/b")->add_property(properties::PropertyPtr(new properties::Property("y", "2")));
      EXPECT_TRUE(manager.save());
      manager.find_properties("r/b")->property("y")->set_value("3");
      // The second save replaces the sound output of the first. Were that copied as damaged, the
      // original bytes would be lost.
      EXPECT_TRUE(manager.save());
    }
    EXPECT_EQ(std::filesystem::exists(path + ".damaged"), c.kept) << c.bytes;
    if (c.kept) {
      EXPECT_EQ(dir.read("properties.xml.damaged"), c.bytes);
    }
    EXPECT_NE(dir.read("properties.xml").find("y=\"3\""), std::string::npos);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PropertyFiles, AFileOfDeeplyNestedElementsRaisesAtOnce) {
  std::string nested;
  std::size_t open = 0;
  // Counts the opened elements so that the loop below closes exactly as many. The text is well
  // formed, and its depth of about 116,500 is the only reason left to refuse it.
  for (; nested.size() < (1u << 20); ++open) nested += "<e x=\"1\">";
  while (open-- > 0) nested += "</e>";
  LarkPropertyManager manager;
  dir.write("properties.xml", nested);
  try {
    manager.load(path);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Error loading " + path), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("nested deeper than 256"), std::string::npos) << e.what();
  }
  // Nothing is kept from the levels read before the limit was reached.
  EXPECT_TRUE(manager.nodes().empty());
}

TEST_F(PropertyFiles, SavingThroughALinkLeavesWhatItPointsTo) {
  dir.write("elsewhere/target.xml", "<r><a x=\"1\"/></r>");
  std::filesystem::permissions(dir.path() / "elsewhere/target.xml", std::filesystem::perms::owner_read);
  // The path becomes a link to a read-only file outside the usual place, so both the content and
  // the permissions of the target can be checked.
  std::filesystem::create_symlink(dir.path() / "elsewhere/target.xml", path);
  LarkPropertyManager manager;
  manager.load(path);
  manager.find_properties("r/a")->property("x")->set_value("2");
  EXPECT_TRUE(manager.save());
  EXPECT_EQ(std::filesystem::status(dir.path() / "elsewhere/target.xml").permissions(),
            std::filesystem::perms::owner_read);
  EXPECT_EQ(dir.read("elsewhere/target.xml"), "<r><a x=\"1\"/></r>");
  // The path gives the new text while the target keeps the old, so the save put a file of its own
  // in place of the link.
  EXPECT_NE(dir.read("properties.xml").find("x=\"2\""), std::string::npos);
}

TEST_F(PropertyFiles, AMissingFileLoadsEmptyAndIsCreatedWithItsFolders) {
  const std::string nested = dir / "xml/deeper/properties.xml";
  {
    LarkPropertyManager manager;
    manager.load(nested);
    EXPECT_TRUE(manager.nodes().empty());
    manager.create_properties("r")->add_property(properties::PropertyPtr(new properties::Property("x", "1")));
  }
  EXPECT_EQ(dir.read("xml/deeper/properties.xml"), std::string(bom) + "<?xml version=\"1.0\"?>\n<r x=\"1\" />\n");
  // There was no earlier file, so there is nothing to back up.
  EXPECT_FALSE(std::filesystem::exists(nested + ".bak"));
}

TEST_F(PropertyFiles, ATreeEmptiedByRemovalsIsSavedAndLoadsBackEmpty) {
  {
    LarkPropertyManager manager;
    Load(manager, "<r><a x=\"1\"/></r>");
    // Removing a node counts as a change, so the destructor saves a tree that is now empty.
    manager.remove_properties("r/a");
  }
  EXPECT_EQ(dir.read("properties.xml"), std::string(bom) + "<?xml version=\"1.0\"?>\n");
  LarkPropertyManager reloaded;
  // A declaration without a root element is what an empty tree looks like on disk, so it must not
  // be taken for a malformed file.
  EXPECT_NO_THROW(reloaded.load(path));
  EXPECT_TRUE(reloaded.nodes().empty());
}

TEST_F(PropertyFiles, AMalformedFileRaisesAndIsNeverOverwritten) {
  {
    LarkPropertyManager manager;
    // Set before the load to show that a failed load clears it. Otherwise the destructor would
    // save the empty tree, although nothing was changed after the error.
    manager.set_modified();
    dir.write("properties.xml", "<r><a x=\"1\"></r>");
    try {
      manager.load(path);
      FAIL() << "no error";
    } catch (const std::runtime_error& e) {
      // rfind with position 0 tests for a prefix, so the offset after it is left open.
      EXPECT_EQ(std::string(e.what()).rfind("Error loading " + path + " error offset: ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(manager.is_modified());
  }
  EXPECT_EQ(dir.read("properties.xml"), "<r><a x=\"1\"></r>");
}

}  // namespace
}  // namespace nurax::lark
