/*
 * Exercises the caches a Skin keeps for images, frame tables, animations and fonts, along with its
 * lookups by resource id and by skin node. The application object records each image path
 * requested through it, so a test can tell a cached answer from a new request by taking the
 * recorded list before and after a call. The fixture writes its files, registers an animation
 * loader and only then builds the skin over the application's manifest. The last test repeats the
 * requests from four threads while the caches are being cleared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "a3d/animation.h"
#include "a3d/render/animation_render.h"
#include "framework/graphics/font.h"
#include "framework/graphics/memory_image.h"
#include "framework/resource/resource_test_support.h"
#include "lark/gui/animation_data.h"
#include "lark/gui/skin.h"
#include "lark/gui/skin_settings.h"
#include "lark/property_managers.h"
#include "lark/resource/resource_a3d.h"

namespace nurax::lark {
namespace {

// Records every image path the skin asks the application for.
class CountingApp : public Lark::test::ResourceApp {
 public:
  // The lock covers only the recording. The base class call runs outside it, so requests from
  // several threads are not forced into single file by the recorder.
  boost::shared_ptr<Lark::Image> GetImage(const std::string& id, bool flag) override {
    {
      const std::lock_guard<std::mutex> lock(mAskedLock);
      mAsked.push_back(id);
    }
    return ResourceApp::GetImage(id, flag);
  }
  // Hands over the list and leaves it empty, so each check sees only the requests made since the
  // previous call.
  std::vector<std::string> TakeAsked() {
    const std::lock_guard<std::mutex> lock(mAskedLock);
    return std::exchange(mAsked, {});
  }

 private:
  std::mutex mAskedLock;
  std::vector<std::string> mAsked;
};

// The nodes also cover failures: none.a3d is a file the fixture does not write, Nope is a font id
// the manifest does not list, and the empty node has neither path nor id.
const char* const skin_caches_skin_xml =
    "<ui>"
    "<logo path=\"images/logo.png\"/><named path=\"images/%name%.png\"/>"
    "<climbing path=\"../outside.png\"/><rooted path=\"/etc/passwd\"/><empty/>"
    "<title id=\"Title\"/><unknown_font id=\"Nope\"/>"
    "<spin path=\"spin.a3d\"/><no_spin path=\"none.a3d\"/>"
    "</ui>";

// A data root with images, a frame table, an animation and a manifest; the
// main skin over the application's manifest manager, in English.
class SkinCachesTest : public Lark::test::ResourceTest {
 protected:
  SkinCachesTest() {
    set_resources_file(mManifest);
    set_localized_resources_file("");
    set_localization("en");
    WritePng("data/images/logo.png", 4, 4, 0xFF336699);
    WritePng("data/images/plain.png", 8, 8, 0xFF000000);
    // The same name exists in the language folder and in the plain one with different sizes, 2 and
    // 4 pixels, so the width tells which file was loaded.
    WritePng("data/en/images/local.png", 2, 2, 0xFFFFFFFF);
    WritePng("data/images/local.png", 4, 4, 0xFF000000);
    WritePng("data/x/explosion.png", 64, 32, 0xFFFF0000);
    WritePng("data/group/one.png", 4, 4, 0xFF00FF00);
    // Two frames with a frame size of 40 by 32 cannot be mistaken for the single whole-image frame
    // that a picture without a table gets.
    AnimationOptimizedData table;
    table.add_frame({1, 2, 0, 0, 30, 30});
    table.add_frame({0, 0, 30, 0, 64, 32});
    table.set_frame_size(40, 32);
    EXPECT_TRUE(table.save((mDir / "data/x/explosion_anim.dat")));
    mDir.write("data/spin.a3d", "a3d");
    mDir.write("data/Skin.xml", skin_caches_skin_xml);
    WriteManifest(
        "<Resources id='Init'><Image id='Logo' path='data/group/one.png'/>"
        "<Font id='Title' path='!sys:DejaVu Sans' size='9'/></Resources>\n");

    A3dFunctions functions;
    // Any existing file counts as an animation and its content is not read, which is why the text
    // "a3d" is enough for spin.a3d. A missing file gives null.
    functions.load = [](const std::string& path) -> std::shared_ptr<a3d::Animation> {
      return std::filesystem::exists(path) ? std::make_shared<a3d::Animation>() : nullptr;
    };
    mApp.Group().register_loader(ResourceA3d::type_name, std::make_shared<ResourceA3dLoader>(functions));
    mSkin = std::make_unique<Skin>(Skin::Kind::main, &mApp.Manifest(), "data/Skin.xml", "en");
  }
  ~SkinCachesTest() override {
    // The skin was given a pointer to the manifest inside mApp, so it goes first, while mApp is
    // still alive. The settings below are shared by the whole program and must not leak into other
    // tests.
    mSkin.reset();
    set_resources_file("properties/resources.xml");
    set_localization("");
  }

  test::PropertyManagers mProperties;
  CountingApp mApp;
  std::unique_ptr<Skin> mSkin;
};

TEST_F(SkinCachesTest, ImagesAreCachedByPathMissesToo) {
  const auto logo = mSkin->get_image("data/images/logo.png");
  ASSERT_NE(logo, nullptr);
  // A first request tries the language's folder and then the plain path. Only the second name
  // exists here, so both are recorded.
  EXPECT_EQ(mApp.TakeAsked(), (std::vector<std::string>{"data/en/images/logo.png", "data/images/logo.png"}));
  EXPECT_EQ(mSkin->get_image("data/images/logo.png"), logo);
  EXPECT_EQ(mSkin->image_by_path("data/images/logo.png"), logo);
  EXPECT_TRUE(mApp.TakeAsked().empty());

  // A file that does not exist costs the same two requests once. The null result is then
  // remembered and the repeat asks for nothing.
  EXPECT_EQ(mSkin->get_image("data/images/gone.png"), nullptr);
  EXPECT_EQ(mApp.TakeAsked().size(), 2u);
  EXPECT_EQ(mSkin->get_image("data/images/gone.png"), nullptr);
  EXPECT_TRUE(mApp.TakeAsked().empty());

  // Uncached: both names are tried on every call.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(mSkin->get_image("data/images/other.png", true), nullptr);
  EXPECT_EQ(mApp.TakeAsked().size(), 4u);

  // Clearing forgets the miss.
  mSkin->clear_image_cache();
  EXPECT_EQ(mSkin->get_image("data/images/gone.png"), nullptr);
  EXPECT_EQ(mApp.TakeAsked().size(), 2u);
}

TEST_F(SkinCachesTest, TheLanguagesImageComesFirst) {
  const auto local = mSkin->get_image("data/images/local.png");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->GetWidth(), 2);
  // The search stops at the first hit, so the plain name is not requested at all.
  EXPECT_EQ(mApp.TakeAsked(), std::vector<std::string>{"data/en/images/local.png"});
}

TEST_F(SkinCachesTest, FrameTablesComeFromTheAnimDatFileOrTheGrid) {
  const auto explosion = mSkin->get_image("data/x/explosion.png");
  ASSERT_NE(explosion, nullptr);
  const auto table = mSkin->animation_data(*explosion);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->frame_count(), 2u);
  EXPECT_EQ(table->frame(0), (AnimationFrame{1, 2, 0, 0, 30, 30}));
  EXPECT_EQ(table->frame_size(), (math::Dimensions2<std::int32_t>{40, 32}));
  // Asking by image and asking by path lead to the same cached table, so the pointers are equal.
  EXPECT_EQ(mSkin->animation_data(*explosion), table);
  EXPECT_EQ(mSkin->animation_data("data/x/explosion.png"), table);

  const auto plain = mSkin->animation_data("data/images/plain.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->frame_count(), 1u);
  // With no table file beside it the picture becomes one frame that covers it whole, here 8 by 8
  // pixels.
  EXPECT_EQ(plain->frame(0), (AnimationFrame{0, 0, 0, 0, 8, 8}));
  EXPECT_EQ(mSkin->animation_data(*mSkin->get_image("data/images/plain.png")), plain);

  // Uncached tables are new each time.
  EXPECT_NE(mSkin->animation_data("data/images/logo.png", true), mSkin->animation_data("data/images/logo.png", true));
  // Without an image there is nothing to derive a grid from, so the result is null.
  EXPECT_EQ(mSkin->animation_data("data/images/none.png"), nullptr);

  // An image made in memory has no file: a new grid each time.
  Lark::MemoryImage made;
  made.Create(10, 6);
  const auto grid = mSkin->animation_data(made);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->frame(0), (AnimationFrame{0, 0, 0, 0, 10, 6}));
  EXPECT_NE(mSkin->animation_data(made), grid);
}

TEST_F(SkinCachesTest, AnimationsAreCachedByPath) {
  const auto spin = mSkin->get_a3d_animation("data/spin.a3d");
  ASSERT_NE(spin, nullptr);
  // The skin shares the object with the resource lookup and does not make a copy of its own.
  EXPECT_EQ(spin.get(), get_a3d_resource("data/spin.a3d").get());
  EXPECT_EQ(mSkin->get_a3d_animation("data/spin.a3d"), spin);
  EXPECT_EQ(mSkin->get_a3d_animation("data/none.a3d"), nullptr);

  // The cache holds the animation, not only the resource manager.
  mSkin->clear_animation_cache();
  // The same object must come back after the clear, here while spin still holds a reference to it.
  EXPECT_EQ(mSkin->get_a3d_animation("data/spin.a3d").get(), spin.get());
}

TEST_F(SkinCachesTest, ResourcesByIdRaiseWhenMissing) {
  EXPECT_EQ(mSkin->find_image("nope"), nullptr);
  EXPECT_EQ(mSkin->find_font("nope"), nullptr);
  // Runs a read and returns the text of its exception. A read that does not throw gives "no
  // error", so the comparison fails with a readable value.
  const auto message = [](auto read) {
    try {
      read();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { static_cast<void>(mSkin->image("nope")); }), "Image resource not found: nope");
  EXPECT_EQ(message([&] { static_cast<void>(mSkin->font("nope")); }), "Font resource not found: nope");
  // Not loaded yet counts as missing.
  EXPECT_THROW(static_cast<void>(mSkin->image("Logo")), std::runtime_error);

  // The ids in the manifest can be found only once their group is loaded, which is what turns the
  // failure above into a hit.
  mSkin->load_resources("Init");
  EXPECT_NE(mSkin->image("Logo"), nullptr);
  EXPECT_EQ(mSkin->font("Title"), mSkin->find_font("Title"));
  EXPECT_NE(mSkin->font_at("ui/title"), nullptr);

  // In group-resource mode the manager loads on demand.
  mSkin->delete_resources("Init");
  set_skin_uses_group_resources(true);
  // The group was deleted just above, so this hit must come from a new load.
  EXPECT_NE(mSkin->find_image("Logo"), nullptr);
  // The mode is a shared setting that the fixture's destructor does not reset, so the test
  // switches it back itself.
  set_skin_uses_group_resources(false);
}

TEST_F(SkinCachesTest, NodesNameFilesInsideTheDataFolder) {
  EXPECT_EQ(mSkin->image_at("ui/logo"), mSkin->get_image("data/images/logo.png"));
  StrMap variables;
  // The variable turns images/%name%.png into images/plain.png, which is then looked up under
  // data/.
  variables.set("%name%", "plain");
  EXPECT_EQ(mSkin->image_at("ui/named", variables), mSkin->get_image("data/images/plain.png"));
  EXPECT_EQ(mSkin->image_at("ui/empty"), nullptr);
  EXPECT_EQ(mSkin->font_at("ui/empty"), nullptr);
  // An id that is given but unknown raises an error, while a node without an id, as in the line
  // above, gives null.
  EXPECT_THROW(static_cast<void>(mSkin->font_at("ui/unknown_font")), std::runtime_error);

  // Names that leave the data folder are never asked for.
  mApp.TakeAsked();
  EXPECT_EQ(mSkin->image_at("ui/climbing"), nullptr);
  EXPECT_EQ(mSkin->image_at("ui/rooted"), nullptr);
  EXPECT_TRUE(mApp.TakeAsked().empty());

  const auto spin = mSkin->animation_render_at("ui/spin");
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->animation().get(), get_a3d_resource("data/spin.a3d").get());
  // A render object comes back in each failing case: a missing file, no path, and a path that
  // leaves the data folder. Callers test has_animation and not the pointer.
  for (const char* node : {"ui/no_spin", "ui/empty", "ui/climbing"}) {
    const auto render = mSkin->animation_render_at(node);
    ASSERT_NE(render, nullptr) << node;
    EXPECT_FALSE(render->has_animation()) << node;
  }
}

TEST_F(SkinCachesTest, FontsByPathAreNormalised) {
  mSkin->load_resources("Init");
  // Has to follow load_resources, since the cache is filled from fonts that are already loaded.
  mSkin->fill_font_cache();
  const auto title = mSkin->find_font("Title");
  ASSERT_NE(title, nullptr);
  // The manifest path is "!sys:DejaVu Sans". The lookup finds it without the prefix and with
  // different letter case.
  EXPECT_EQ(mSkin->get_font_by_path("DEJAVU Sans"), title);
  EXPECT_EQ(mSkin->get_font_by_path(""), nullptr);
  mSkin->clear_font_cache();
  // With the cache cleared, the name no longer leads to the manifest's font object.
  EXPECT_NE(mSkin->get_font_by_path("dejavu sans"), title);
}

// Loader threads share the caches with the main thread: each kind of
// request from its own thread at once.
TEST_F(SkinCachesTest, CachesServeConcurrentThreads) {
  constexpr int rounds = 40;
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    // Over the 40 rounds the path alternates, every third round bypasses the cache and every tenth
    // clears it, so hits, misses and clears overlap with the other threads.
    for (int i = 0; i < rounds; ++i) {
      EXPECT_NE(mSkin->get_image(i % 2 ? "data/images/logo.png" : "data/images/plain.png", i % 3 == 0), nullptr);
      if (i % 10 == 0) mSkin->clear_image_cache();
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < rounds; ++i) {
      EXPECT_NE(mSkin->get_a3d_animation("data/spin.a3d", i % 3 == 0), nullptr);
      if (i % 10 == 0) mSkin->clear_animation_cache();
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < rounds; ++i) {
      // Cached and uncached reads must both show two frames, so a table seen half filled would
      // fail here.
      EXPECT_EQ(mSkin->animation_data("data/x/explosion.png", i % 3 == 0)->frame_count(), 2u);
      EXPECT_NE(mSkin->animation_data(i % 2 ? "data/images/logo.png" : "data/images/plain.png"), nullptr);
    }
  });
  // Loads and deletes a manifest group throughout. The other threads ask by file path, so their
  // results must not depend on whether the group is present.
  threads.emplace_back([&] {
    for (int i = 0; i < rounds; ++i) {
      mSkin->load_resources("Init");
      mSkin->delete_resources("Init");
    }
  });
  // The threads use the skin and local variables by reference, and destroying a thread that was
  // not joined would end the program.
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace nurax::lark
