/*
 * Checks typed reads and updaters on top of properties that are stored as text. A read through the
 * holder creates a missing property from the default's text, or converts the text already there.
 * An updater given with the read runs at once and again when the text changes. Reads and updaters
 * differ in strictness for points, which is why the same texts are tried on both.
 */
#include "config/property_holder.h"

#include <gtest/gtest.h>

#include <boost/function/function_base.hpp>
#include <vector>

#include "config/properties.h"
#include "config/property.h"
#include "config/property_manager.h"

namespace nurax::properties {
namespace {

using math::Dimensions2;
using math::Point2;

class TypedReads : public ::testing::Test {
 protected:
  // The stored text of a property of the holder's node.
  std::string Stored(const std::string& name) {
    const Property* property = holder.node()->property(name);
    return property ? property->value() : "<missing>";
  }
  // A missing property is created with the text itself, so set_value then finds nothing to change;
  // an existing one gets the new text and its updaters run.
  void Store(const std::string& name, const std::string& text) { holder.property(name, text)->set_value(text); }

  PropertyManager manager;
  // Declared after the manager so that it is destroyed first, while the manager it is registered
  // with still exists.
  PropertyHolder holder{&manager, "gui/main"};
};

TEST_F(TypedReads, AMissingPropertyIsCreatedWithTheDefaultsText) {
  EXPECT_EQ(holder.get<Point2<int>>("position", {0, 0}), Point2<int>(0, 0));
  EXPECT_EQ(Stored("position"), "0; 0");
  EXPECT_EQ(holder.get<Dimensions2<int>>("dimensions", {640, 480}), Dimensions2<int>(640, 480));
  EXPECT_EQ(Stored("dimensions"), "640; 480");
  EXPECT_EQ(holder.get<int>("count", -3), -3);
  EXPECT_EQ(Stored("count"), "-3");
  EXPECT_EQ(holder.get<float>("speed", 0.1f), 0.1f);
  EXPECT_EQ(Stored("speed"), "0.1");
  EXPECT_EQ(holder.get<std::string>("caption", "Play"), "Play");
  EXPECT_TRUE(manager.is_modified());
}

TEST_F(TypedReads, StoredTextsReadByTheirTypesRules) {
  struct IntCase {
    const char* text;
    int value;
  };
  // A text without a number gives 0 and not the default 5, and a number too large for an int is
  // held at the largest int.
  const IntCase cases[] = {{"12ab", 12}, {"abc", 0}, {"  -7", -7}, {"99999999999", 2147483647}};
  for (const IntCase& c : cases) {
    Store("n", c.text);
    EXPECT_EQ(holder.get<int>("n", 5), c.value) << c.text;
  }
  Store("f", "2.5e1x");
  EXPECT_EQ(holder.get<float>("f", 1), 25.0f);
  // More numbers are ignored; fewer than two give the default.
  Store("position", "15, 25, 35");
  EXPECT_EQ(holder.get<Point2<int>>("position", {1, 2}), Point2<int>(15, 25));
  Store("position", "15");
  EXPECT_EQ(holder.get<Point2<int>>("position", {1, 2}), Point2<int>(1, 2));
  EXPECT_EQ(holder.get_offset("position", {3, 4}), Point2<int>(3, 4));
}

TEST_F(TypedReads, FloatsThatSixDigitsWouldChangeAreStoredInFull) {
  // Six digits would store 1.23457e+06, which reads back as 1234570.
  EXPECT_EQ(holder.get<float>("big", 1234567.0f), 1234567.0f);
  EXPECT_EQ(Stored("big"), "1234567");
  // The different default shows that the value comes from the stored text.
  EXPECT_EQ(holder.get<float>("big", 0), 1234567.0f);
  EXPECT_EQ(holder.get<float>("small", 1.5f), 1.5f);
  EXPECT_EQ(Stored("small"), "1.5");
}

TEST_F(TypedReads, AnUpdaterTakesOnlyTextsOfItsForm) {
  std::vector<Point2<int>> moves;
  auto updater = make_value_updater<Point2<int>>([&](const Point2<int>& p) { moves.push_back(p); });
  holder.get<Point2<int>>("position", {0, 0}, updater);
  Store("position", "15, 25, 35");
  Store("position", "7");
  Store("position", "8;9");
  // The first entry comes from registering. "15, 25, 35" is refused here although a plain read
  // takes 15 and 25 from it.
  EXPECT_EQ(moves, (std::vector<Point2<int>>{{0, 0}, {8, 9}}));
}

TEST_F(TypedReads, UpdatersOfPlainTypesConvertLikeTheReads) {
  std::vector<int> ints;
  std::vector<float> floats;
  holder.value("n", "1", PropertyValueUpdaterPtr(new PropertyValueUpdater<int>([&](int v) { ints.push_back(v); })));
  holder.value("f", "1",
               PropertyValueUpdaterPtr(new PropertyValueUpdater<float>([&](float v) { floats.push_back(v); })));
  Store("n", "12ab");
  Store("f", "x");
  EXPECT_EQ(ints, (std::vector<int>{1, 12}));
  EXPECT_EQ(floats, (std::vector<float>{1, 0}));
}

TEST_F(TypedReads, AnEmptySetterRaisesBadFunctionCall) {
  // Registering runs the updater on "0; 0", which calls the empty function.
  auto updater = make_value_updater<Point2<int>>(boost::function<void(const Point2<int>&)>());
  EXPECT_THROW(holder.get<Point2<int>>("position", {0, 0}, updater), boost::bad_function_call);
  // A text the updater does not take never reaches the setter.
  EXPECT_NO_THROW(updater->update("1"));
}

TEST_F(TypedReads, AHolderWithoutNodeReturnsDefaultsAndCreatesNothing) {
  // Removing the node unbinds the holder, so the next read has nowhere to create a property.
  manager.remove_properties("gui/main");
  EXPECT_EQ(holder.get<Point2<int>>("position", {4, 5}), Point2<int>(4, 5));
  EXPECT_EQ(manager.find_properties("gui/main"), nullptr);
  PropertyHolder unmanaged(nullptr, "x");
  EXPECT_EQ(unmanaged.value("a", "b"), "b");
}

}  // namespace
}  // namespace nurax::properties
