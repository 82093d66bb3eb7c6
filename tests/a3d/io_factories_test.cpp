/*
 * Checks that the names listed for stored objects lead to factories once these are registered, and
 * that older names still work. An object created by an older name is of the current class and is
 * saved under the current name, so loading and saving moves data to the new names.
 */
#include "a3d/io_factories.h"

#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "a3d/a3d_test_support.h"
#include "a3d/controllers/visibility_controller.h"
#include "foundation/stream/factory.h"

namespace nurax::lark::a3d {
namespace {

TEST(IoFactories, AllThirtyNineNamesFindAFactoryThatCreatesTheirClass) {
  register_io_factories();
  // A set drops repeats, so a name listed twice would lower the count below 39.
  std::set<std::string> distinct(io_factory_names.begin(), io_factory_names.end());
  EXPECT_EQ(distinct.size(), 39u);
  for (const char* name : io_factory_names) {
    AbstractFactory* factory = AbstractFactory::find(name);
    ASSERT_NE(factory, nullptr) << name;
    std::unique_ptr<io::Object> object(static_cast<io::Object*>(factory->create()));
    ASSERT_NE(object, nullptr) << name;
    // The created class answers a primary name that finds a factory again.
    const char* primary = io::stream_name_of(*object);
    ASSERT_NE(primary, nullptr) << name;
    EXPECT_NE(AbstractFactory::find(primary), nullptr) << primary;
  }
}

TEST(IoFactories, OlderNamesCreateTheCurrentClassAndAreSavedUnderItsName) {
  // Registered here as well, so this test can run alone; when both run in one process the call is
  // repeated.
  register_io_factories();
  const auto created = [](const char* name) {
    return std::unique_ptr<io::Object>(static_cast<io::Object*>(AbstractFactory::find(name)->create()));
  };
  // Depends on the order of the table: entry 20 is an older name for the class whose current name
  // is entry 19.
  const auto old_color = created(io_factory_names[20]);
  EXPECT_NE(dynamic_cast<MaterialColorController*>(old_color.get()), nullptr);
  EXPECT_STREQ(io::stream_name_of(*old_color), io_factory_names[19]);
  const auto old_visibility = created("class nurax::g::VisibilityController");
  EXPECT_NE(dynamic_cast<VisibilityController*>(old_visibility.get()), nullptr);

  a3d_test::MemoryOut memory;
  memory.out.write_object(old_color.get(), io::stream_name_of(*old_color));
  const std::string bytes = memory.bytes();
  EXPECT_NE(bytes.find(io_factory_names[19]), std::string::npos);
  // The older colour type's name must not remain anywhere in the record; the current spelling does
  // not contain this text.
  EXPECT_EQ(bytes.find("struct nurax::g::RgbaF"), std::string::npos);
}

}  // namespace
}  // namespace nurax::lark::a3d
