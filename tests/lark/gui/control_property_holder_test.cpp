/*
 * Ties a control's rectangle to the position and dimensions properties stored under a path and
 * checks the traffic in both directions: stored values reach the control, and changes to the
 * control reach the store. PropertyManagers supplies the common and language files, and a holder
 * built over a control does the linking from its constructor on. CountingControl counts the hooks,
 * which shows when a request changed nothing. The last tests check the control's own rules on
 * hooks, clamping and parent links.
 */
#include "lark/gui/control_property_holder.h"

#include <gtest/gtest.h>

#include "lark/gui/control.h"
#include "lark/property_managers.h"

namespace nurax::lark {
namespace {

using math::Dimensions2;
using math::Point2;
using test::PropertyManagers;

// Counts its hooks; adjust_position can turn requests back.
class CountingControl : public Control {
 public:
  int moves = 0;
  int resizes = 0;
  bool refuse_moves = false;

 protected:
  void adjust_position(Point2<int>& requested) override {
    // Writing the current position back into the request makes it a request for no change, so
    // on_moved does not run.
    if (refuse_moves) requested = position();
  }
  void on_moved() override { ++moves; }
  void on_resized() override { ++resizes; }
};

TEST(ControlPropertyHolder, AControlTakesTheStoredRectangleAndFollowsEdits) {
  PropertyManagers files("", "<gui><button position=\"30; 40\" dimensions=\"120; 20\"/></gui>");
  CountingControl control;
  ControlPropertyHolder holder(control, lang_property_manager_id, "gui/button");
  EXPECT_EQ(control.position(), Point2<int>(30, 40));
  EXPECT_EQ(control.dimensions(), Dimensions2<int>(120, 20));

  holder.set_position({31, 41});
  EXPECT_EQ(control.position(), Point2<int>(31, 41));
  // One move came from the holder's constructor, (0, 0) to (30, 40), and one from the call above.
  // Storing the same value again adds none.
  EXPECT_EQ(control.moves, 2);
  holder.set_position({31, 41});
  EXPECT_EQ(control.moves, 2);

  // Three numbers read as a position, but the updater does not move the control.
  files.lang().find_properties("gui/button")->property("position")->set_value("1; 2; 3");
  EXPECT_EQ(holder.position(), Point2<int>(1, 2));
  EXPECT_EQ(control.position(), Point2<int>(31, 41));

  control.set_dimensions({99, 9});
  EXPECT_EQ(holder.dimensions(), Dimensions2<int>(99, 9));
}

TEST(ControlPropertyHolder, MissingPropertiesAreCreatedAsZeroAndFifty) {
  PropertyManagers files;
  CountingControl control;
  control.set_position({5, 5});
  ControlPropertyHolder holder(control, common_property_manager_id, "gui/new");
  EXPECT_EQ(PropertyManagers::stored(files.common(), "gui/new", "position"), "0; 0");
  EXPECT_EQ(PropertyManagers::stored(files.common(), "gui/new", "dimensions"), "50; 50");
  EXPECT_EQ(control.position(), Point2<int>(0, 0));
  EXPECT_EQ(control.dimensions(), Dimensions2<int>(50, 50));
}

TEST(PropertyControlHolder, MissingPropertiesComeFromTheControlsRectangle) {
  PropertyManagers files;
  CountingControl control;
  control.set_position({10, 20});
  // The zero width counts as no size and becomes 50, while the height of 30 is kept, and the
  // control itself ends up at 50 by 30.
  control.set_dimensions({0, 30});
  PropertyControlHolder holder(control, "gui/text", false);
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "gui/text", "position"), "10; 20");
  EXPECT_EQ(PropertyManagers::stored(files.lang(), "gui/text", "dimensions"), "50; 30");
  EXPECT_EQ(control.dimensions(), Dimensions2<int>(50, 30));
}

TEST(ControlPropertyHolder, PositionsAreScreenPositionsAndNoScreenMeansNotVisible) {
  PropertyManagers files;
  CountingControl parent;
  parent.set_position({100, 200});
  CountingControl child;
  parent.add_child(&child);
  child.set_visually_editable(true);
  ControlPropertyHolder holder(child, lang_property_manager_id, "gui/child");
  child.set_position({1, 2});
  // The parent's (100, 200) plus the child's own (1, 2).
  EXPECT_EQ(holder.absolute_position(), Point2<int>(101, 202));
  EXPECT_FALSE(holder.visible());
}

TEST(Control, HooksRunOnlyForRealChanges) {
  CountingControl control;
  control.set_position({0, 0});
  // The width is clamped from -5 to 0 first, so this asks for the size the control already has.
  control.set_dimensions({-5, 0});
  EXPECT_EQ(control.moves, 0);
  EXPECT_EQ(control.resizes, 0);
  control.refuse_moves = true;
  control.set_position({3, 3});
  EXPECT_EQ(control.moves, 0);
  control.set_dimensions({-5, 7});
  EXPECT_EQ(control.dimensions(), Dimensions2<int>(0, 7));
  EXPECT_EQ(control.resizes, 1);
}

TEST(Control, DestroyingAParentLeavesItsChildrenDetached) {
  CountingControl child;
  {
    CountingControl parent;
    parent.add_child(&child);
    EXPECT_EQ(child.parent(), &parent);
  }
  EXPECT_EQ(child.parent(), nullptr);
}

}  // namespace
}  // namespace nurax::lark
