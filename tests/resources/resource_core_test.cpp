/*
 * Covers the parts the group manager builds on: descriptor keys, the plain ResourceManager with
 * its loaders and path localizer, and the listeners of a resource. The plain manager asks the
 * loader registered for the exact type name on each request and keeps no table. A localizer
 * changes the id before the loader sees it, and an empty result leads to a second try with the
 * original id.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/fake_resources.h"
#include "resources/resource_descriptor.h"
#include "resources/resource_manager.h"

namespace nurax::resources {
namespace {

using test::FakeLoader;

TEST(ResourceDescriptorTest, KeyJoinsTypeIdAndExtraWithoutEscaping) {
  EXPECT_EQ(ResourceDescriptor("lark::image", "data/a.png", "").key(), "lark::image_f?_data/a.png_o?_");

  struct Case {
    ResourceDescriptor a;
    ResourceDescriptor b;
    bool same;
  };
  // Equality follows the joined key, type + "_f?_" + id + "_o?_" + extra. In the third case both
  // sides become "image_f?_a_o?_x_o?_", so code that uses keys cannot tell such triples apart.
  const Case cases[] = {
      {{"image", "a", ""}, {"image", "a", "x"}, false},
      {{"Image", "a", ""}, {"image", "a", ""}, false},
      // Separators inside the texts make different triples one key.
      {{"image", "a_o?_x", ""}, {"image", "a", "x_o?_"}, true},
      {{"image_f?_a", "", ""}, {"image", "a_f?_", ""}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.same) << c.a.key() << " / " << c.b.key();
  }
  // A key that is a prefix of another sorts first.
  EXPECT_LT(ResourceDescriptor("image", "a", ""), ResourceDescriptor("image", "a", "b"));
}

TEST(ResourceManagerTest, TheLastLoaderOfATypeCreatesEveryTime) {
  ResourceManager manager;
  auto first = std::make_shared<FakeLoader>();
  auto second = std::make_shared<FakeLoader>();
  manager.register_loader("image", first);
  // Registering a type again replaces its loader; `first` is not asked even once.
  manager.register_loader("image", second);

  const auto a = manager.get("image", "a.png", "");
  const auto b = manager.get("image", "a.png", "");
  // Both pointers are still held, so different addresses do mean two objects.
  EXPECT_NE(a, b);  // the plain manager caches nothing
  EXPECT_EQ(first->creations("a.png"), 0);
  EXPECT_EQ(second->creations("a.png"), 2);
  EXPECT_EQ(a->id(), "a.png");
}

TEST(ResourceManagerTest, TypeNamesAreCaseSensitive) {
  ResourceManager manager;
  manager.register_loader("image", std::make_shared<FakeLoader>());
  try {
    static_cast<void>(manager.get("Image", "a.png", ""));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no loader for typeImage");
  }
}

// Maps "data/" onto "data_fr/".
class FrenchLocalizer : public PathLocalizer {
 public:
  // `deleted` is set by the destructor and must outlive the localizer; null means that nobody is
  // watching.
  explicit FrenchLocalizer(bool* deleted = nullptr) : deleted_(deleted) {}
  ~FrenchLocalizer() override {
    if (deleted_ != nullptr) *deleted_ = true;
  }
  std::string localize(const std::string& path) override {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "data/a.png" loses its first 5 characters and becomes "data_fr/a.png".
    return path.rfind("data/", 0) == 0 ? "data_fr/" + path.substr(5) : path;
  }

 private:
  bool* deleted_;
};

TEST(ResourceManagerTest, AnEmptyLocalizedResourceFallsBackToTheIdOnce) {
  struct Case {
    const char* name;
    bool localized;
    std::string id;
    std::set<std::string> empty_ids;
    std::vector<std::string> calls;
  };
  // The second try happens only if the localized result is empty and the path really changed:
  // "other/a.png" stays as it is and is asked for once. When both are empty, the second, empty
  // resource is returned.
  const Case cases[] = {
      {"no localizer", false, "data/a.png", {}, {"data/a.png"}},
      {"localized copy exists", true, "data/a.png", {}, {"data_fr/a.png"}},
      {"localized copy empty", true, "data/a.png", {"data_fr/a.png"}, {"data_fr/a.png", "data/a.png"}},
      {"both empty", true, "data/a.png", {"data_fr/a.png", "data/a.png"}, {"data_fr/a.png", "data/a.png"}},
      {"path unchanged", true, "other/a.png", {"other/a.png"}, {"other/a.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResourceManager manager;
    auto loader = std::make_shared<FakeLoader>();
    loader->empty_ids = c.empty_ids;
    manager.register_loader("image", loader);
    // The manager takes ownership and deletes the localizer, so nothing is freed here.
    if (c.localized) manager.set_path_localizer(new FrenchLocalizer);
    const auto resource = manager.get("image", c.id, "");
    EXPECT_EQ(loader->calls(), c.calls);
    EXPECT_EQ(resource->id(), c.calls.back());
  }
}

TEST(ResourceManagerTest, AReplacedLocalizerIsDeletedButNotTheSameOneSetAgain) {
  bool first_deleted = false;
  bool second_deleted = false;
  {
    ResourceManager manager;
    auto* first = new FrenchLocalizer(&first_deleted);
    manager.set_path_localizer(first);
    // Setting the same pointer again must not delete it, or the manager would go on using a
    // destroyed localizer.
    manager.set_path_localizer(first);
    EXPECT_FALSE(first_deleted);
    manager.set_path_localizer(new FrenchLocalizer(&second_deleted));
    EXPECT_TRUE(first_deleted);
    // The block ends the manager's life before the last check, because its destructor is what
    // deletes the current localizer. The flags are declared outside so that they are still there
    // to be written.
    EXPECT_FALSE(second_deleted);
  }
  EXPECT_TRUE(second_deleted);
}

TEST(ResourceTest, ListenersRunInTheOrderTheyWereAdded) {
  test::FakeResource resource("a", "", 0, false);
  std::vector<int> ran;
  resource.add_listener([&] { ran.push_back(0); });
  const std::int32_t removed = resource.add_listener([&] { ran.push_back(1); });
  resource.add_listener([&] { ran.push_back(2); });
  // Removal goes by the number that add_listener() returned and leaves the order of the others
  // alone.
  resource.remove_listener(removed);
  resource.notify_listeners();
  EXPECT_EQ(ran, (std::vector<int>{0, 2}));

  resource.add_listener(nullptr);
  // An empty function is accepted when added and throws only when its turn comes, after the
  // listeners before it have run.
  EXPECT_THROW(resource.notify_listeners(), std::bad_function_call);
}

}  // namespace
}  // namespace nurax::resources
