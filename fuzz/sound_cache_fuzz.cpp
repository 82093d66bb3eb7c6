// A sound cache file over arbitrary bytes, loaded as the sound manager loads
// it: from disk, its recorded source checked on disk, into a sound buffer.
#include <cstddef>
#include <cstdint>

#include "framework/sound/dsound_manager.h"
#include "fuzz_input_file.h"
#include "platform/sound/audio_output.h"

namespace {

// The sound device never looks at the window; any non-null one turns sound on.
int window_stand_in = 0;

Lark::DSoundManager& Manager() {
  static Lark::DSoundManager* manager = [] {
    nurax::platform::audio_output().set_manual(true);
    return new Lark::DSoundManager(reinterpret_cast<nurax::platform::HWND>(&window_stand_in), false);
  }();
  return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile input(".wav");
  if (!input.Write(data, size)) return 0;
  Lark::DSoundManager& manager = Manager();
  if (manager.LoadWav(0, input.path())) {
    Lark::SoundInstance* instance = manager.GetSoundInstance(0);
    if (instance != nullptr) instance->Release();
    manager.ReleaseSound(0);
  }
  return 0;
}
