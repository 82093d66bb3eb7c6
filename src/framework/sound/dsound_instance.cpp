/*
 * Plays one instance of a sound on its own duplicate of a shared DirectSound buffer, so that the
 * same samples can sound several times at once. Volume and pan are stored first and then pushed to
 * the buffer; an instance without a buffer is silent but keeps its state. The owner has to call
 * UpdateFade for fades to move and IsReleased for finished sounds to be let go.
 */
#include "framework/sound/dsound_instance.h"

#include <cmath>

#include "framework/sound/dsound_manager.h"
#include "framework/sound/sound_attenuation.h"
#include "framework/sound/sound_log.h"

namespace Lark {

using namespace nurax::platform;

DSoundInstance::DSoundInstance(DSoundManager* manager) : mManager(manager) {}

DSoundInstance::DSoundInstance(DSoundManager* manager, IDirectSoundBuffer* source) : mManager(manager) {
  IDirectSound* sound = manager->GetDirectSound();
  if (sound == nullptr || source == nullptr) return;
  IDirectSoundBuffer* duplicate = nullptr;
  const HRESULT result = sound->DuplicateSoundBuffer(source, &duplicate);
  if (FAILED(result) || duplicate == nullptr) {
    // Never fatal: this sound stays silent.
    sound_warning_log.message() << "a sound buffer cannot be duplicated (0x" << std::hex
                                << static_cast<std::uint32_t>(result) << std::dec << "): the sound is silent";
    return;
  }
  mSourceBuffer = source;
  mBuffer = duplicate;
  mBuffer->GetFormat(&mFormat, sizeof(mFormat), nullptr);
  DWORD frequency = 0;
  // AdjustPitch counts from this rate, so its calls replace one another instead of adding up.
  if (SUCCEEDED(mBuffer->GetFrequency(&frequency))) mNativeFrequency = frequency;
  ApplyAttenuation();
}

DSoundInstance::~DSoundInstance() {
  if (mBuffer != nullptr) mBuffer->Release();
}

void DSoundInstance::ApplyAttenuation() {
  if (mBuffer == nullptr) return;
  // The factors multiply: 0.5 * 0.5 * 1 asks for 0.25. The manager's volume is read now, so a
  // later change of it is heard only when this runs again.
  mBuffer->SetVolume(SoundAttenuation(mVolume * mBaseVolume * mManager->GetEffectVolume()));
}

void DSoundInstance::ApplyPan() {
  if (mBuffer != nullptr) mBuffer->SetPan(mBasePan + mPan);
}

// Only stops and marks; the buffer lives on until the destructor.
void DSoundInstance::Release() {
  Stop();
  mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume) {
  mBaseVolume = volume;
  ApplyAttenuation();
}

void DSoundInstance::SetBasePan(std::int32_t pan) {
  mBasePan = pan;
  ApplyPan();
}

void DSoundInstance::StartFadeOut(bool stopWhenSilent, double speed, bool autoRelease) {
  mFadeRate = -speed;
  mStopWhenSilent = stopWhenSilent;
  mAutoRelease = autoRelease;
}

void DSoundInstance::StartFadeIn(double speed) {
  mVolume = 0;
  mFadeRate = speed;
  ApplyAttenuation();
}

void DSoundInstance::SetPosition(float seconds) {
  // The negated comparison also sends NaN back to the start.
  if (mBuffer == nullptr || mFormat.nBlockAlign == 0 || !(seconds > 0)) {
    if (mBuffer != nullptr) mBuffer->SetCurrentPosition(0);
    return;
  }
  const double bytes = std::trunc(static_cast<double>(mFormat.nAvgBytesPerSec) * static_cast<double>(seconds));
  if (bytes >= mByteLength) return;  // past the end: the buffer refuses it
  // Whole sample blocks only.
  const auto cursor = static_cast<DWORD>(bytes);
  // With 4-byte blocks at 176400 bytes per second, 0.0001 seconds gives 17, which is rounded down
  // to 16.
  mBuffer->SetCurrentPosition(cursor / mFormat.nBlockAlign * mFormat.nBlockAlign);
}

// Taken from the format, so a pitch change doesn't alter it.
float DSoundInstance::GetDuration() {
  if (mBuffer == nullptr || mFormat.nAvgBytesPerSec == 0) return 0;
  return static_cast<float>(mByteLength) / static_cast<float>(mFormat.nAvgBytesPerSec);
}

void DSoundInstance::AdjustPitch(double semitones) {
  if (mBuffer != nullptr) mBuffer->SetFrequency(PitchedFrequency(mNativeFrequency, semitones));
}

void DSoundInstance::SetVolume(double volume) {
  mVolume = volume;
  ApplyAttenuation();
}

void DSoundInstance::SetPan(std::int32_t pan) {
  mPan = pan;
  ApplyPan();
}

bool DSoundInstance::Play(bool looping, bool autoRelease) {
  // Stop clears mAutoRelease, so it must come before the flag is set.
  Stop();
  // Set even without a buffer: a silent sound then counts as finished, and IsReleased can let it
  // go.
  mPlayed = true;
  mAutoRelease = autoRelease;
  if (mBuffer == nullptr) return false;
  return SUCCEEDED(mBuffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

void DSoundInstance::Stop() {
  if (mBuffer != nullptr) {
    mBuffer->Stop();
    mBuffer->SetCurrentPosition(0);
  }
  mAutoRelease = false;
}

bool DSoundInstance::IsPlaying() {
  if (!mPlayed || mBuffer == nullptr) return false;
  DWORD status = 0;
  return SUCCEEDED(mBuffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}

// Not a plain query: it releases a sound that has ended and was marked for automatic release.
// mPlayed keeps one that hasn't started yet from counting as ended.
bool DSoundInstance::IsReleased() {
  if (!mReleased && mAutoRelease && mPlayed && !IsPlaying()) Release();
  return mReleased;
}

void DSoundInstance::UpdateFade() {
  if (mFadeRate == 0) return;
  mVolume += mFadeRate;
  // Going past the limit ends a fade, not reaching it: from 0 at 0.25 per call with a base of 1,
  // the fourth call gives 1, and the fifth clamps back to 1 and clears the rate.
  if (mVolume > mBaseVolume) {
    mVolume = mBaseVolume;
    mFadeRate = 0;
  } else if (mVolume < 0) {
    mVolume = 0;
    mFadeRate = 0;
    if (mStopWhenSilent) Stop();
  }
  ApplyAttenuation();
}

}  // namespace Lark
