/*
 * Checks that animations are loaded through functions the program supplies and are then shared by
 * path. The fixture registers a loader built from three such functions with the application's
 * resource group; get_a3d_resource is served from there, and check_and_reload reads a file again
 * when its write time has changed.
 */
#include "lark/resource/resource_a3d.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "framework/resource/resource_test_support.h"

// The animation layer's class is not part of this program: a stand-in
// that counts its reads.
namespace nurax::lark::a3d {
class Animation {
 public:
  // Starts at 1 because loading is the first read.
  int mReads = 1;
};
}  // namespace nurax::lark::a3d

namespace nurax::lark {
namespace {

class ResourceA3dTest : public Lark::test::ResourceTest {
 protected:
  ResourceA3dTest() {
    A3dFunctions functions;
    // Null stands for a failed load; the group then answers with an empty resource.
    functions.load = [](const std::string& path) -> std::shared_ptr<a3d::Animation> {
      return std::filesystem::exists(path) ? std::make_shared<a3d::Animation>() : nullptr;
    };
    // Works on the object already handed out, so pointers held by callers see the new data.
    functions.reload = [](a3d::Animation& animation, const std::string&) { ++animation.mReads; };
    functions.memory_size = [](const a3d::Animation&) { return 1234u; };
    mApp.Group().register_loader(ResourceA3d::type_name, std::make_shared<ResourceA3dLoader>(functions));
  }

  Lark::test::ResourceApp mApp;
};

TEST_F(ResourceA3dTest, ServedByPathAndReadAgainWhenChanged) {
  mDir.write("data/spin.a3d", "a3d");
  const std::shared_ptr<a3d::Animation> animation = get_a3d_resource("data/spin.a3d");
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(get_a3d_resource("data/spin.a3d"), animation);
  const std::shared_ptr<resources::Resource> resource = mApp.Group().get(ResourceA3d::type_name, "data/spin.a3d", "");
  EXPECT_EQ(resource->memory_size(), 1234u);
  EXPECT_TRUE(resource->is_data_in_use());

  mApp.Group().check_and_reload();
  EXPECT_EQ(animation->mReads, 1);
  // Moved by a full second so that a coarse file clock still shows a change.
  std::filesystem::last_write_time(mDir / "data/spin.a3d",
                                   std::filesystem::last_write_time(mDir / "data/spin.a3d") + std::chrono::seconds(1));
  mApp.Group().check_and_reload();
  EXPECT_EQ(animation->mReads, 2);
  EXPECT_EQ(get_a3d_resource("data/spin.a3d"), animation);
}

TEST_F(ResourceA3dTest, MissingFileGivesNothing) {
  EXPECT_EQ(get_a3d_resource("data/none.a3d"), nullptr);
  EXPECT_TRUE(mApp.Group().get(ResourceA3d::type_name, "data/none.a3d", "")->is_empty());
  EXPECT_EQ(get_a3d_resource(nullptr, "data/none.a3d"), nullptr);
}

}  // namespace
}  // namespace nurax::lark
