// The DirectSound calls the sound manager makes, over the mixer: a primary
// buffer, static PCM buffers (8 or 16 bit, mono or stereo, any rate) and
// their duplicates, which share the samples and play on their own with
// volume (hundredths of a decibel), pan, frequency, position and status.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound/decibels.h"
#include "platform/sound/frame_source.h"
#include "platform/win_types.h"

namespace nurax::platform {

class Voice;

inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000A);
inline constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001E);
inline constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057);
inline constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032);
inline constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046);
inline constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064);
inline constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078);
inline constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AA);

inline constexpr DWORD DSSCL_NORMAL = 1;
inline constexpr DWORD DSSCL_PRIORITY = 2;

inline constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
inline constexpr DWORD DSBCAPS_STATIC = 0x00000002;
inline constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
inline constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
inline constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
inline constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
inline constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;

inline constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
inline constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
inline constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
inline constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;
inline constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
inline constexpr DWORD DSBFREQUENCY_MIN = 100;
inline constexpr DWORD DSBFREQUENCY_MAX = 200000;

inline constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  WORD cbSize = 0;
};

struct DSBUFFERDESC {
  DWORD dwSize = sizeof(DSBUFFERDESC);
  DWORD dwFlags = 0;
  DWORD dwBufferBytes = 0;
  DWORD dwReserved = 0;
  const WAVEFORMATEX* lpwfxFormat = nullptr;
};

class IDirectSound;

class IDirectSoundBuffer {
 public:
  ULONG AddRef();
  ULONG Release();

  // Static buffers lock whole or in part; the second part is always empty.
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD flags);
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT Stop();
  HRESULT SetCurrentPosition(DWORD position);
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
  HRESULT SetVolume(LONG volume);
  HRESULT GetVolume(LONG* volume);
  HRESULT SetPan(LONG pan);
  HRESULT GetPan(LONG* pan);
  HRESULT SetFrequency(DWORD frequency);
  HRESULT GetFrequency(DWORD* frequency);
  HRESULT GetStatus(DWORD* status);
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written);
  // The primary buffer's output format (the mixer's own stays 44.1 kHz stereo).
  HRESULT SetFormat(const WAVEFORMATEX* format);

  // Made by IDirectSound.
  IDirectSoundBuffer(IDirectSound* owner, DWORD flags, std::shared_ptr<PcmData> data);
  ~IDirectSoundBuffer();
  HRESULT duplicate_into(IDirectSound* owner, IDirectSoundBuffer** duplicate);

 private:
  void apply_gains();

  IDirectSound* owner_;
  DWORD flags_;
  std::shared_ptr<PcmData> data_;  // null for the primary buffer
  std::shared_ptr<Voice> voice_;
  LONG volume_ = 0;
  LONG pan_ = 0;
  ULONG references_ = 1;
};

class IDirectSound {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer);
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate);

  IDirectSound();
  ~IDirectSound();
  DWORD level() const { return level_; }

 private:
  DWORD level_ = 0;
  ULONG references_ = 1;
};

// Opens the sound output (the default device; SDL's dummy driver when there
// is none). The device argument must be null (the default device).
HRESULT DirectSoundCreate(const void* device, IDirectSound** sound, void* outer);

}  // namespace nurax::platform
