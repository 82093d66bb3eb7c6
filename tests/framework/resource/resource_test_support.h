// A current folder of the test's own with an application whose resources
// are the framework's (a group resource manager sharing images by path),
// PNG files written on request, and a sound manager that keeps its loads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "framework/app/lark_app_base.h"
#include "framework/graphics/image_files/image_lib_image.h"
#include "framework/graphics/image_files/png_writer.h"
#include "framework/resource/framework_resources.h"
#include "framework/resource/resource_manager.h"
#include "framework/sound/sound_manager.h"
#include "pak/pak_test_support.h"
#include "resources/group_resource_manager.h"
#include "testkit/temp_dir.h"

namespace Lark::test {

// Sounds "load" when their file exists; ids are handed out from 0.
class FakeSoundManager : public SoundManager {
 public:
  bool Initialized() override { return true; }
  int FindOrLoadSound(const std::string&) override { return -1; }
  bool LoadSound(unsigned id, const std::string& name) override {
    if (!std::filesystem::exists(name)) return false;
    mLoaded[id] = name;
    return true;
  }
  void ReleaseSound(unsigned id) override { mLoaded.erase(id); }
  float GetSoundDuration(unsigned) override { return 0; }
  std::uint32_t GetSoundSize(unsigned) override { return 0; }
  void SetVolume(double) override {}
  bool SetBaseVolume(unsigned id, double volume) override {
    mVolumes[id] = volume;
    return true;
  }
  bool SetBasePan(unsigned id, std::int32_t pan) override {
    mPans[id] = pan;
    return true;
  }
  SoundInstance* GetSoundInstance(unsigned) override { return nullptr; }
  void ReleaseSounds() override { mLoaded.clear(); }
  void ReleaseChannels() override {}
  double GetMasterVolume() override { return 1; }
  void SetMasterVolume(double) override {}
  void Update() override {}
  void Idle() override {}
  void SetCooperativeWindow(nurax::platform::HWND, bool) override {}
  void StopAllSounds() override {}
  int GetFreeSoundId() override {
    if (mOutOfIds) return -1;
    for (unsigned id = 0; id < sound_id_count; ++id) {
      if (!mLoaded.contains(id)) return static_cast<int>(id);
    }
    return -1;
  }
  int GetNumSounds() override { return static_cast<int>(mLoaded.size()); }
  void GetChannelInfo(int& total, int& free, int& playing) override { total = free = playing = 0; }

  std::map<unsigned, std::string> mLoaded;
  std::map<unsigned, double> mVolumes;
  std::map<unsigned, std::int32_t> mPans;
  bool mOutOfIds = false;
};

// An application over the framework's resources, the group resource
// manager made and its loaders registered as Init does.
class ResourceApp : public LarkAppBase {
 public:
  ResourceApp() {
    SetSoundManager(std::make_unique<FakeSoundManager>());
    auto resources = std::make_unique<FrameworkResources>(this);
    resources->SetResourceManager(std::make_unique<nurax::resources::GroupResourceManager>());
    SetResources(std::move(resources));
    CreateResourceManager();
    RegisterResourceLoaders();
  }
  ~ResourceApp() override { Group().shutdown(); }

  FrameworkResources& Resources() { return static_cast<FrameworkResources&>(*GetResources()); }
  ResourceManager& Manifest() { return *Resources().GetFrameworkManager(); }
  nurax::resources::GroupResourceManager& Group() {
    return static_cast<nurax::resources::GroupResourceManager&>(*Resources().GetResourceManager());
  }
  FakeSoundManager& Sounds() { return static_cast<FakeSoundManager&>(*mSoundManager); }
};

class ResourceTest : public testing::Test {
 protected:
  // A PNG of one colour (0xAARRGGBB) in the test's folder.
  void WritePng(const std::string& name, int width, int height, std::uint32_t color) const {
    ImageLib::Image image;
    ASSERT_TRUE(image.Allocate(width, height));
    for (std::size_t i = 0; i < image.PixelCount(); ++i) image.mBits[i] = color;
    std::filesystem::create_directories(std::filesystem::path(mDir / name).parent_path());
    ASSERT_TRUE(ImageLib::WritePNGImage(mDir / name, image));
  }
  // The manifest "data/resources.xml" with the sections given (single
  // quotes become double ones).
  void WriteManifest(std::string sections) const {
    // The framework's reader takes double quotes only; tests write single
    // ones.
    std::replace(sections.begin(), sections.end(), '\'', '"');
    mDir.write(mManifest, "<?xml version=\"1.0\"?>\n<ResourceManifest>\n" + sections + "</ResourceManifest>\n");
  }
  // Parses "data/resources.xml".
  [[nodiscard]] bool Parse(ResourceManager& manager) const { return manager.ParseResourcesFile(mManifest); }

  const nurax::test::TempDir mDir;
  const ScopedCurrentFolder mFolder{mDir.path().string()};
  const std::string mManifest = "data/resources.xml";
};

}  // namespace Lark::test
