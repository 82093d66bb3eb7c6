/*
 * Keeps one SDL audio device open while at least one user wants sound, and lets its callback pull
 * frames from the mixer. acquire and release count the users under one mutex: acquire opens the
 * device if it is not open yet, and the last release closes it. Manual mode keeps it closed, and
 * the two volume functions work on the same mixer either way.
 */
#include "platform/sound/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nurax::platform {
namespace {

void pull(void* user, Uint8* stream, int length) {
  auto* mixer = static_cast<Mixer*>(user);
  // A frame is two 16-bit samples, 4 bytes, so 4096 bytes ask for 1024 frames.
  mixer->render(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 4);
}

bool open_subsystem() {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  // No sound card: the dummy driver keeps time without one.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioOutput::acquire() {
  std::lock_guard lock(mutex_);
  // Counted before anything can fail, so even a failed acquire needs its release.
  ++users_;
  if (manual_ || device_ != 0) return device_ != 0 || manual_;
  if (!open_subsystem()) {
    std::fprintf(stderr, "sound: no audio output (%s)\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(output_rate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = pull;
  wanted.userdata = &mixer_;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "sound: the audio device does not open (%s)\n", SDL_GetError());
    return false;
  }
  // SDL opens a device paused; the callback runs only from here on.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::release() {
  std::lock_guard lock(mutex_);
  // A release without a user is ignored.
  if (users_ == 0 || --users_ != 0) return;
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void AudioOutput::set_manual(bool manual) {
  std::lock_guard lock(mutex_);
  manual_ = manual;
  if (manual_ && device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

AudioOutput& audio_output() {
  static AudioOutput output;
  return output;
}

std::uint32_t wave_output_volume() {
  return static_cast<std::uint32_t>(std::lround(audio_output().mixer().master_volume() * 65535.0));
}

void set_wave_output_volume(std::uint32_t level) {
  audio_output().mixer().set_master_volume(std::min<std::uint32_t>(level, 65535) / 65535.0);
}

}  // namespace nurax::platform
