/*
 * Feeds text to a color property and compares two ways out of it: the value a later get returns,
 * and the value handed to the updater when the text is set. The two can differ for the same text.
 */
#include "lark/color_property_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/properties.h"
#include "config/property.h"
#include "config/property_holder.h"
#include "config/property_manager.h"
#include "framework/color.h"

namespace nurax::properties {
namespace {

TEST(ColorProperty, ReadsTakeFullIntsAndUpdatersTheLowEightBits) {
  struct Case {
    const char* text;
    Lark::Color read;
    bool updates;
    Lark::Color updated;
  };
  // 300 is read back whole, but the updater gets 300 - 256 = 44. Three numbers leave alpha at 255,
  // a fifth is ignored, and fewer than three read as opaque black without calling the updater.
  const Case cases[] = {
      {"300; 20; 30", {300, 20, 30, 255}, true, {44, 20, 30, 255}},
      {"1,2,3,4,5", {1, 2, 3, 4}, true, {1, 2, 3, 4}},
      {"1;2", {0, 0, 0, 255}, false, {}},
      {"", {0, 0, 0, 255}, false, {}},
  };
  PropertyManager manager;
  PropertyHolder holder(&manager, "gui/label");
  std::vector<Lark::Color> updates;
  holder.get<Lark::Color>("color", Lark::Color(1, 2, 3, 4),
                          make_value_updater<Lark::Color>([&](const Lark::Color& c) { updates.push_back(c); }));
  EXPECT_EQ(holder.node()->property("color")->value(), "1; 2; 3; 4");
  for (const Case& c : cases) {
    updates.clear();
    holder.node()->property("color")->set_value(c.text);
    // The default given here matches no expected result, so a bad text that fell back to it would
    // show up.
    EXPECT_EQ(holder.get<Lark::Color>("color", Lark::Color(9, 9, 9)), c.read) << c.text;
    EXPECT_EQ(updates, c.updates ? std::vector<Lark::Color>{c.updated} : std::vector<Lark::Color>{}) << c.text;
  }
}

}  // namespace
}  // namespace nurax::properties
