/*
 * Checks that DirectSoundCreate starts SDL's audio subsystem even without a sound card, and that
 * the wave output volume reads back and is capped at 65535.
 */
#include "platform/sound/audio_output.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sound/dsound.h"

namespace nurax::platform {
namespace {

TEST(AudioOutput, ADeviceOpensEvenWithoutASoundCard) {
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  audio_output().set_manual(false);
  IDirectSound* sound = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  sound->Release();

  set_wave_output_volume(32768);
  EXPECT_NEAR(wave_output_volume(), 32768u, 1);
  set_wave_output_volume(70000);  // beyond the top: full
  EXPECT_EQ(wave_output_volume(), 65535u);
}

}  // namespace
}  // namespace nurax::platform
