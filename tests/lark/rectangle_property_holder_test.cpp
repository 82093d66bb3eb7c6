/*
 * Checks a holder that keeps a rectangle as two text properties, position and dimensions, of one
 * node. Making a holder fills in the properties that are missing, its getters read the text back
 * as numbers and its setters write it. While it lives, a holder is also listed in the overlay
 * manager, if one is installed. The property managers have to stand before the first holder is
 * made.
 */
#include "lark/rectangle_property_holder.h"

#include <gtest/gtest.h>

#include "config/property_manager_events.h"
#include "lark/lark_visual_holders_manager.h"
#include "lark/property_managers.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;
using test::PropertyManagers;

// Counts the changes a manager reports, so a test can tell a write from a skipped one.
class ChangeCounter : public properties::PropertyManagerEvents {
 public:
  void on_property_changed(properties::Property&) override { ++changes; }
  int changes = 0;
};

TEST(RectanglePropertyHolder, CreatesBothPropertiesFromItsDefaults) {
  PropertyManagers files;
  RectanglePropertyHolder plain("gui/a", true);
  // A width of 0 gives way to the default 50 while the height 30 is kept.
  RectanglePropertyHolder given("gui/b", Point2<int>(10, 20), Dimensions2<int>(0, 30), lang_property_manager_id);
  EXPECT_EQ(PropertyManagers::stored(files.common(), "gui/a", "position"), "0; 0");
  EXPECT_EQ(PropertyManagers::stored(files.common(), "gui/a", "dimensions"), "50; 50");
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "gui/b", "position"), "10; 20");
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "gui/b", "dimensions"), "50; 30");
  EXPECT_EQ(given.dimensions(), Dimensions2<int>(50, 30));
  EXPECT_EQ(given.absolute_position(), Point2<int>(10, 20));
  EXPECT_TRUE(given.visible());
}

TEST(RectanglePropertyHolder, SettingWritesThePropertyOnlyWhenItChanges) {
  // Commas are read as well as semicolons, and the third number is ignored.
  PropertyManagers files("<gui><a position=\"1; 2\" dimensions=\"3, 4, 5\"/></gui>");
  RectanglePropertyHolder holder("gui/a", true);
  ChangeCounter counter;
  files.common().add_listener(&counter);
  EXPECT_EQ(holder.position(), Point2<int>(1, 2));
  EXPECT_EQ(holder.dimensions(), Dimensions2<int>(3, 4));
  holder.set_position({1, 2});
  EXPECT_EQ(counter.changes, 0);
  holder.set_position({5, 6});
  holder.set_dimensions({7, 8});
  EXPECT_EQ(counter.changes, 2);
  EXPECT_EQ(PropertyManagers::stored(files.common(), "gui/a", "position"), "5; 6");
  // files outlives the counter, so the listener has to be taken out before this scope ends.
  files.common().remove_listener(&counter);

  // Text that is no rectangle reads as the defaults.
  files.common().find_properties("gui/a")->property("position")->set_value("7");
  EXPECT_EQ(holder.position(), Point2<int>(0, 0));
}

TEST(RectanglePropertyHolder, TheOverlayListsHoldersWhileTheyLive) {
  PropertyManagers files;
  LarkVisualHoldersManager overlay;
  LarkVisualHoldersManager::set_instance(&overlay);
  {
    RectanglePropertyHolder first("gui/a", true);
    RectanglePropertyHolder second("gui/b", true);
    ASSERT_EQ(overlay.holders().size(), 2u);
    // Adding a listed holder moves it to the end: first, second becomes second, first.
    overlay.add_holder(&first);
    EXPECT_EQ(overlay.holders().back(), &first);
    EXPECT_EQ(overlay.holders().size(), 2u);
  }
  EXPECT_TRUE(overlay.holders().empty());
  // overlay is a local object, so the shared pointer is cleared before it goes.
  LarkVisualHoldersManager::set_instance(nullptr);
  RectanglePropertyHolder unlisted("gui/c", true);
  EXPECT_TRUE(overlay.holders().empty());
}

}  // namespace
}  // namespace nurax::lark
