// A sound manager with sound on, working in a fresh folder that is the
// current folder of the test (sound names are relative to it), its cache
// folder inside; the mixer is rendered by the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "framework/sound/dsound_manager.h"
#include "framework/sound/sound_files.h"
#include "platform/sound/sound_fixture.h"
#include "testkit/temp_dir.h"

namespace Lark::test {

// Any non-null window turns sound on; the sound device never looks at it.
inline nurax::platform::HWND SoundWindow() {
  static int stand_in = 0;
  return reinterpret_cast<nurax::platform::HWND>(&stand_in);
}

class ManagerTest : public nurax::platform::test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    mOldFolder = std::filesystem::current_path();
    std::filesystem::current_path(mDir.path());
    mManager = std::make_unique<DSoundManager>(SoundWindow(), false);
    mManager->SetCacheFolder(mDir / "cache");
  }
  void TearDown() override {
    mManager.reset();
    std::filesystem::current_path(mOldFolder);
  }

  // A looping-friendly sine of 1 s at 44100 Hz mono 16-bit as name + ".wav".
  void WriteTone(const std::string& name, double hertz, std::uint32_t rate = 44100, std::uint32_t frames = 44100) {
    mDir.write(name + ".wav", Wav(1, rate, 16, Pcm16(Tone(hertz, rate, frames))));
  }
  // The id of a new tone sound.
  unsigned LoadTone(const std::string& name, double hertz) {
    WriteTone(name, hertz);
    const int id = mManager->FindOrLoadSound(name);
    EXPECT_GE(id, 0) << name;
    return static_cast<unsigned>(id);
  }

  nurax::test::TempDir mDir;
  std::filesystem::path mOldFolder;
  std::unique_ptr<DSoundManager> mManager;
};

}  // namespace Lark::test
