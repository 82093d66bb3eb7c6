/*
 * Loads and deletes named resource groups through the shared skin that create_skin makes, and
 * checks the outcome in the application's manifest manager. The file settings and both lists have
 * to be in place before create_skin, so the fixture prepares them and each test then creates the
 * skin in the mode it needs.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/resource/resource_test_support.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"

namespace nurax::lark {
namespace {

// A data root of the test's own: "data/resources.xml" and its English list,
// the main skin built over the application's manifest manager.
class SkinGroupsTest : public Lark::test::ResourceTest {
 protected:
  SkinGroupsTest() {
    set_skin_file("");
    set_localized_skin_file("");
    set_resources_file(mManifest);
    set_localized_resources_file("");
    set_localization("en");
    WritePng("data/images/logo.png", 4, 4, 0xFF336699);
    WriteManifest(
        "<Resources id='Init'><Image id='Logo' path='data/images/logo.png'/></Resources>\n"
        "<Resources id='Broken'><Image id='Gone' path='data/images/gone.png'/></Resources>\n");
    // With no localized list configured, its name follows from the main list and the language:
    // resources.xml with "en" gives resources_en.xml.
    mDir.write("data/resources_en.xml",
               "<ResourceManifest><Resources id=\"Menu\"><Font id=\"Title\" path=\"!sys:DejaVu Sans\" size=\"9\"/>"
               "</Resources></ResourceManifest>");
  }
  ~SkinGroupsTest() override {
    // The skin is shared by the whole program but points at this fixture's manifest, so it must go
    // before mApp does.
    destroy_skin();
    set_resources_file("properties/resources.xml");
    set_localization("");
    set_skin_uses_group_resources(false);
  }

  Lark::ResourceManager& Manifest() { return mApp.Manifest(); }

  Lark::test::ResourceApp mApp;
};

TEST_F(SkinGroupsTest, LoadsItsGroupsFromTheListsOfTheDataRoot) {
  create_skin(&Manifest(), "Init");
  ASSERT_NE(skin(), nullptr);
  EXPECT_NE(Manifest().GetImage("Logo"), nullptr);
  EXPECT_TRUE(Manifest().IsGroupLoaded("Init"));

  // The localized list adds its groups.
  skin()->load_resources("Menu");
  EXPECT_NE(Manifest().GetFont("Title"), nullptr);

  skin()->delete_resources("Init");
  EXPECT_EQ(Manifest().GetImage("Logo"), nullptr);
}

TEST_F(SkinGroupsTest, FailedGroupRaisesTheManagersError) {
  create_skin(&Manifest());
  try {
    // The group names a picture that the fixture does not write, so the load has to fail.
    skin()->load_resources("Broken");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to load image: data/images/gone.png");
  }
  // The next load starts without the old error.
  EXPECT_NO_THROW(skin()->load_resources("Init"));
}

TEST_F(SkinGroupsTest, GroupResourceModeLoadsNothing) {
  set_skin_uses_group_resources(true);
  create_skin(&Manifest(), "Init");
  EXPECT_EQ(Manifest().GetImage("Logo"), nullptr);
  // Loading is skipped entirely in this mode, so even the group with the missing picture raises
  // nothing.
  EXPECT_NO_THROW(skin()->load_resources("Broken"));
}

}  // namespace
}  // namespace nurax::lark
