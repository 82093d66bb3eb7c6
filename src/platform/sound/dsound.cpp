/*
 * Implements reference-counted sound objects and buffers on top of the shared mixer. A sound
 * object keeps the audio output acquired while it lives, and each buffer holds a reference on its
 * sound object, so the output outlasts the buffers. A buffer with samples owns one voice in the
 * mixer; the primary buffer has neither samples nor voice, and the methods branch on that null. A
 * cooperative level must be set before buffers can be created. Calls that read or change a voice
 * already in the mixer do so under the mixer lock.
 */
#include "platform/sound/dsound.h"

#include <algorithm>
#include <cstring>

#include "platform/sound/audio_output.h"
#include "platform/sound/mixer.h"

namespace nurax::platform {

// The sound object.

IDirectSound::IDirectSound() { audio_output().acquire(); }

IDirectSound::~IDirectSound() { audio_output().release(); }

ULONG IDirectSound::AddRef() { return ++references_; }

// The count is copied to a local because the object no longer exists after the delete. It starts
// at 1, so the creator owes one Release.
ULONG IDirectSound::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// Zero is never accepted here, which lets CreateSoundBuffer read a level_ of 0 as "not set yet".
// The window is ignored.
HRESULT IDirectSound::SetCooperativeLevel(HWND, DWORD level) {
  if (level != DSSCL_NORMAL && level != DSSCL_PRIORITY && level != 3 /* exclusive */ &&
      level != 4 /* write primary */) {
    return DSERR_INVALIDPARAM;
  }
  level_ = level;
  return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) {
  if (buffer == nullptr) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  // 20 bytes is five 4-byte fields, the size of this structure with 32-bit pointers; the larger
  // 64-bit layout passes as well. The result pointer is already null here, so a failed call leaves
  // no stale buffer in it.
  if (desc == nullptr || outer != nullptr || desc->dwSize < 20) return DSERR_INVALIDPARAM;
  if (level_ == 0) return DSERR_UNINITIALIZED;
  if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0) {
    // A primary buffer owns no samples, so a size or a format in the description is an error.
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
    *buffer = new IDirectSoundBuffer(this, desc->dwFlags, nullptr);
    return DS_OK;
  }
  const WAVEFORMATEX* f = desc->lpwfxFormat;
  // The block alignment must agree with the other fields, since the size below is divided by it:
  // 16-bit stereo needs 2 * 16 / 8 = 4.
  if (f == nullptr || f->wFormatTag != WAVE_FORMAT_PCM || (f->nChannels != 1 && f->nChannels != 2) ||
      (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec < DSBFREQUENCY_MIN ||
      f->nSamplesPerSec > DSBFREQUENCY_MAX || f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) {
    return DSERR_BADFORMAT;
  }
  // At least one whole frame is required, so the storage is never empty.
  if (desc->dwBufferBytes < f->nBlockAlign || desc->dwBufferBytes > 0x0FFFFFFF) return DSERR_INVALIDPARAM;
  // The size is rounded down to whole frames: 1003 bytes of 16-bit stereo become 1003 / 4 * 4 =
  // 1000.
  auto data = std::make_shared<PcmData>();
  data->rate = f->nSamplesPerSec;
  data->channels = f->nChannels;
  data->bits = f->wBitsPerSample;
  // Silence until written: 0 for 16-bit samples, 128 for unsigned 8-bit ones.
  data->bytes.assign(desc->dwBufferBytes / f->nBlockAlign * f->nBlockAlign, f->wBitsPerSample == 8 ? 128 : 0);
  *buffer = new IDirectSoundBuffer(this, desc->dwFlags, std::move(data));
  return DS_OK;
}

HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) {
  if (original == nullptr || duplicate == nullptr) return DSERR_INVALIDPARAM;
  return original->duplicate_into(this, duplicate);
}

HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer) {
  if (sound == nullptr || device != nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
  *sound = new IDirectSound();
  return DS_OK;
}

// Buffers.

IDirectSoundBuffer::IDirectSoundBuffer(IDirectSound* owner, DWORD flags, std::shared_ptr<PcmData> data)
    : owner_(owner), flags_(flags), data_(std::move(data)) {
  owner_->AddRef();
  if (data_) {
    voice_ = std::make_shared<Voice>(pcm_source(data_));
    audio_output().mixer().add(voice_);
  }
}

IDirectSoundBuffer::~IDirectSoundBuffer() {
  // The voice must leave the mixer before the owner is released, because that may be the last
  // reference and give up the audio output.
  if (voice_) audio_output().mixer().remove(voice_);
  owner_->Release();
}

ULONG IDirectSoundBuffer::AddRef() { return ++references_; }

ULONG IDirectSoundBuffer::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

// The copy shares data_ but gets a voice of its own, so samples written through either buffer are
// heard in both while playback stays separate. The playing state is not carried over.
HRESULT IDirectSoundBuffer::duplicate_into(IDirectSound* owner, IDirectSoundBuffer** duplicate) {
  if (!data_) return DSERR_INVALIDCALL;  // the primary buffer
  auto* copy = new IDirectSoundBuffer(owner, flags_, data_);
  {
    std::lock_guard lock(audio_output().mixer().lock());
    copy->voice_->set_frequency(voice_->frequency());
  }
  // Volume and pan are copied as fields rather than through the setters, which would refuse them
  // without the control flags. apply_gains takes the mixer lock itself, so it runs after the block
  // above has let go.
  copy->volume_ = volume_;
  copy->pan_ = pan_;
  copy->apply_gains();
  *duplicate = copy;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                                 DWORD flags) {
  if (!data_ || part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDCALL;
  const auto size = static_cast<DWORD>(data_->bytes.size());
  if ((flags & DSBLOCK_ENTIREBUFFER) != 0) {
    offset = 0;
    bytes = size;
  }
  // A range past the end is cut, not wrapped: with 1000 bytes, offset 900 and length 200 give a
  // first part of 100. Callers must write only the returned count.
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // The samples are written before the buffer plays (static buffers), so
  // the lock hands out the shared storage itself.
  *part1 = data_->bytes.data() + offset;
  *bytes1 = std::min(bytes, size - offset);
  if (part2 != nullptr) *part2 = nullptr;
  if (bytes2 != nullptr) *bytes2 = 0;
  return DS_OK;
}

// Writes went straight into the storage, so there is nothing to copy back.
HRESULT IDirectSoundBuffer::Unlock(void*, DWORD, void*, DWORD) { return data_ ? DS_OK : DSERR_INVALIDCALL; }

HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  if (!voice_) return DS_OK;  // the primary buffer always plays
  std::lock_guard lock(audio_output().mixer().lock());
  voice_->play((flags & DSBPLAY_LOOPING) != 0);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
  if (!voice_) return DS_OK;
  std::lock_guard lock(audio_output().mixer().lock());
  voice_->stop();
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
  if (!voice_) return DSERR_INVALIDCALL;
  if (position >= data_->bytes.size()) return DSERR_INVALIDPARAM;
  std::lock_guard lock(audio_output().mixer().lock());
  // Bytes become frames, rounding down: byte 10 of 16-bit stereo is frame 2.
  voice_->seek(position / data_->block_align());
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  if (!voice_) return DSERR_INVALIDCALL;
  std::lock_guard lock(audio_output().mixer().lock());
  // The voice counts frames and callers expect bytes. Both cursors report the same place.
  const auto position = static_cast<DWORD>(voice_->position() * data_->block_align());
  if (play != nullptr) *play = position;
  if (write != nullptr) *write = position;
  return DS_OK;
}

// Both gains depend on volume and pan together, so they are worked out again from the two stored
// values whenever either changes.
void IDirectSoundBuffer::apply_gains() {
  if (!voice_) return;
  const StereoGain gain = stereo_gain(volume_, pan_);
  std::lock_guard lock(audio_output().mixer().lock());
  voice_->set_gains(gain.left, gain.right);
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  // The control must have been requested at creation; this is checked before the value.
  if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  volume_ = volume;
  apply_gains();
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) {
  if (volume == nullptr) return DSERR_INVALIDPARAM;
  *volume = volume_;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
  if ((flags_ & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  pan_ = pan;
  apply_gains();
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan) {
  if (pan == nullptr) return DSERR_INVALIDPARAM;
  *pan = pan_;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
  if ((flags_ & DSBCAPS_CTRLFREQUENCY) == 0 || !voice_) return DSERR_CONTROLUNAVAIL;
  // The zero marker is replaced by the buffer's own rate before the range check, which would
  // otherwise reject it.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = data_->rate;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard lock(audio_output().mixer().lock());
  voice_->set_frequency(frequency);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency) {
  if (frequency == nullptr || !voice_) return DSERR_INVALIDPARAM;
  std::lock_guard lock(audio_output().mixer().lock());
  *frequency = static_cast<DWORD>(voice_->frequency());
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  *status = 0;
  if (!voice_) return DS_OK;
  std::lock_guard lock(audio_output().mixer().lock());
  // The looping bit appears only along with the playing bit: a looping voice gives 1 | 4 = 5, a
  // stopped one 0.
  if (voice_->playing()) *status = DSBSTATUS_PLAYING | (voice_->looping() ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
  if (format == nullptr || size < 16) return DSERR_INVALIDPARAM;
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  if (data_) {
    f.nChannels = data_->channels;
    f.nSamplesPerSec = data_->rate;
    f.wBitsPerSample = data_->bits;
  } else {
    f.nChannels = 2;
    f.nSamplesPerSec = output_rate;
    f.wBitsPerSample = 16;
  }
  // Derived here rather than stored: 16-bit stereo at 44100 Hz gives 4 bytes a frame and 176400 a
  // second.
  f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  *format = f;
  if (written != nullptr) *written = 18;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (data_) return DSERR_INVALIDCALL;  // secondary buffers keep their format
  if (format == nullptr || format->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  // Only the checks matter: an accepted format is not stored and leaves the mixer as it is.
  if (owner_->level() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
  return DS_OK;
}

}  // namespace nurax::platform
