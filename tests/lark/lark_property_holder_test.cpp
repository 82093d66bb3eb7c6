/*
 * Checks how a property holder reads from one of several property files, and how those files are
 * registered, replaced and saved. A holder names its file by id or by a flag; reading through the
 * common file's holder first brings over a value kept in the language file, then answers from its
 * own file or with the default. The selecter is reached through one instance, which is there while
 * a PropertyManagers object lives.
 */
#include "lark/lark_property_holder.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "lark/property_managers.h"

namespace nurax::lark {
namespace {

using test::PropertyManagers;

TEST(LarkPropertyHolder, AReadMovesALanguageOnlyPropertyIntoTheCommonFile) {
  PropertyManagers files("", "<menu><main caption=\"Play\"/></menu>");
  LarkPropertyHolder holder("menu/main", true);
  EXPECT_EQ(holder.manager_id(), common_property_manager_id);
  EXPECT_EQ(holder.value("caption", "default"), "Play");
  EXPECT_EQ(PropertyManagers::stored(files.common(), "menu/main", "caption"), "Play");
  // The caption was the node's only property, so the emptied node goes too.
  EXPECT_EQ(files.lang().find_properties("menu/main"), nullptr);
  EXPECT_TRUE(files.common().is_modified());
  EXPECT_TRUE(files.lang().is_modified());
}

TEST(LarkPropertyHolder, TheOwnFilesValueWinsAndTheOtherCopyGoes) {
  PropertyManagers files("<menu><main caption=\"Common\"/></menu>",
                         "<menu><main caption=\"Lang\" other=\"1\"/></menu>");
  LarkPropertyHolder holder(common_property_manager_id, "menu/main");
  EXPECT_EQ(holder.value("caption", "default"), "Common");
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main", "caption"), "<none>");
  // Only the property that was read is removed; its neighbour keeps the node in place.
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "menu/main", "other"), "1");
}

TEST(LarkPropertyHolder, OtherIdsMoveNothingAndUnknownIdsReadDefaults) {
  PropertyManagers files("<menu><main caption=\"Common\"/></menu>");
  auto selecter = PropertyManagerSelecter::instance();
  selecter->register_property_manager("extra", files.dir / "extra.xml");
  LarkPropertyHolder extra("extra", "menu/main");
  // The move works between the common and the language file; a holder of a third file leaves the
  // common value where it is.
  EXPECT_EQ(extra.value("caption", "own"), "own");
  EXPECT_EQ(PropertyManagers::stored(files.common(), "menu/main", "caption"), "Common");
  LarkPropertyHolder unknown("nobody", "menu/main");
  EXPECT_EQ(unknown.node(), nullptr);
  EXPECT_EQ(unknown.value("caption", "own"), "own");
}

TEST(LarkPropertyHolder, WithoutASelecterThereAreNoManagers) {
  EXPECT_EQ(PropertyManagerSelecter::instance(), nullptr);
  EXPECT_EQ(common_property_manager(), nullptr);
  EXPECT_EQ(property_manager(true), nullptr);
  LarkPropertyHolder holder("menu/main", false);
  EXPECT_EQ(holder.get<int>("x", 4), 4);
  move_property("menu/main", "x", true);
}

TEST(PropertyManagerSelecter, ReplacingAndUnregisteringTouchOnlyTheFirstEntries) {
  test::PropertyManagers files;
  PropertyManagerSelecter& selecter = *PropertyManagerSelecter::instance();
  LarkPropertyManager* first = selecter.find(lang_property_manager_id);
  selecter.register_property_manager(lang_property_manager_id, files.dir / "second.xml");
  LarkPropertyManager* second = selecter.find(lang_property_manager_id);
  EXPECT_NE(first, second);
  // The replaced manager stays in the list, so first still points to a live object, but find() now
  // leads to second.
  ASSERT_EQ(selecter.managers().size(), 3u);
  EXPECT_EQ(selecter.managers()[1].get(), first);

  selecter.unregister_property_manager(lang_property_manager_id);
  // The id leads nowhere now: the older manager does not step back in, although the list still
  // holds it.
  EXPECT_EQ(selecter.find(lang_property_manager_id), nullptr);
  ASSERT_EQ(selecter.managers().size(), 2u);
  EXPECT_EQ(selecter.managers()[1].get(), first);
  // The first file naming the id goes; the other stays.
  EXPECT_EQ(selecter.files().size(), 2u);
  selecter.unregister_property_manager("never registered");
  EXPECT_EQ(selecter.managers().size(), 2u);
}

TEST(PropertyManagerSelecter, AManagerNobodyHoldsIsSavedWhenReleased) {
  test::PropertyManagers files;
  files.lang()
      .create_properties("menu/main")
      ->add_property(properties::PropertyPtr(new properties::Property("caption", "Play")));
  // This drops the last hold on the manager, so files.lang() must not be used from here on; the
  // result is read from the file.
  PropertyManagerSelecter::instance()->unregister_property_manager(lang_property_manager_id);
  EXPECT_NE(files.dir.read("properties_en.xml").find("caption=\"Play\""), std::string::npos);
}

TEST(PropertyManagerSelecter, AMalformedFileRaisesOutOfRegistration) {
  nurax::test::TempDir dir;
  dir.write("bad.xml", "<r>");
  PropertyManagerSelecter selecter;
  EXPECT_THROW(selecter.register_property_manager("bad", dir / "bad.xml"), std::runtime_error);
  // A failed registration leaves no entry behind, and the file keeps its text instead of being
  // saved over.
  EXPECT_EQ(selecter.find("bad"), nullptr);
  EXPECT_EQ(dir.read("bad.xml"), "<r>");
}

}  // namespace
}  // namespace nurax::lark
