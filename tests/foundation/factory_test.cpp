/*
 * Checks the registry that finds a factory by class name and uses it to create, copy and destroy
 * objects. A factory can be found from its construction until its destruction, so the locals and
 * unique_ptrs here also set how long a name is known. Objects pass through the factory as void
 * pointers, and the tests cast them back to io::Object.
 */
#include "foundation/stream/factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/stream/refs_io_factory.h"
#include "stream_test_classes.h"

namespace nurax {
namespace {

using test::Leaf;

// The factories register under the short spelling, and the lookup maps "graphics" to "g" and
// "windows" to "win". A name that differs in any other way finds nothing.
TEST(Factory, LegacyNamespaceSpellingsFindTheShortNames) {
  Factory<Leaf> short_name("class nurax::g::Probe");
  Factory<Leaf> both("class nurax::win::g::Probe");
  EXPECT_EQ(AbstractFactory::find("class nurax::graphics::Probe"), &short_name);
  EXPECT_EQ(AbstractFactory::find("class nurax::windows::graphics::Probe"), &both);
  EXPECT_EQ(AbstractFactory::find_cstr("class nurax::g::Probe"), &short_name);
  EXPECT_EQ(AbstractFactory::find("class nurax::Probe"), nullptr);
  EXPECT_EQ(AbstractFactory::find("class nurax::graphics::Other"), nullptr);
}

// Factories of one name form a chain with the newest in front. Removing the third uncovers the
// second, and removing the first, at the far end, must not disturb that.
TEST(Factory, NewestFactoryOfANameWinsUntilItGoes) {
  const std::string name = "class nurax::test::Twice";
  auto first = std::make_unique<Factory<Leaf>>(name.c_str());
  auto second = std::make_unique<Factory<Leaf>>(name.c_str());
  auto third = std::make_unique<Factory<Leaf>>(name.c_str());
  EXPECT_EQ(AbstractFactory::find(name), third.get());
  third.reset();
  EXPECT_EQ(AbstractFactory::find(name), second.get());
  first.reset();  // out of order: the chain closes over it
  EXPECT_EQ(AbstractFactory::find(name), second.get());
  second.reset();
  EXPECT_EQ(AbstractFactory::find(name), nullptr);
}

TEST(Factory, CreatesCopiesAndDestroysObjects) {
  AbstractFactory* factory = AbstractFactory::find(Leaf::stream_name);
  ASSERT_NE(factory, nullptr);
  Leaf original(5);
  void* storage = factory->allocate();
  // A void pointer keeps no type, so the argument is converted to io::Object* first, the same type
  // the result is cast back to.
  auto* copy = static_cast<io::Object*>(factory->uninitialized_copy(storage, static_cast<io::Object*>(&original)));
  EXPECT_EQ(dynamic_cast<Leaf&>(*copy).value, 5);
  factory->destroy(copy);

  io::Object* made = static_cast<io::Object*>(factory->create());
  EXPECT_NE(dynamic_cast<Leaf*>(made), nullptr);
  factory->destroy(made);
}

TEST(Factory, ObjectsAnswerTheNameOfTheirClass) {
  const Leaf leaf;
  const test::Node node;
  EXPECT_STREQ(io::stream_name_of(leaf), "class nurax::test::Leaf");
  EXPECT_STREQ(io::stream_name_of(node), "class nurax::test::Node");
  // Derives from a registered class but has no factory itself; the null result shows that the
  // base's name is not used in its place.
  class Unregistered : public Leaf {
  } other;
  EXPECT_EQ(io::stream_name_of(other), nullptr);
}

TEST(Factory, CountsFactoryCannotCopy) {
  RefsIoFactory<Leaf> factory;
  Leaf leaf;
  try {
    // Null storage does no harm here because the call throws instead of copying.
    factory.uninitialized_copy(nullptr, &leaf);
    FAIL() << "no throw";
  } catch (const FactoryExc& e) {
    EXPECT_STREQ(e.what(),
                 "Factory<n::Factory::uninitialized_copy(): The factory does not support this "
                 "method.> not found");
  }
  EXPECT_EQ(factory.name(), "");
}

}  // namespace
}  // namespace nurax
