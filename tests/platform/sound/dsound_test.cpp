/*
 * Plays generated sine tones through the DirectSound interface and measures the rendered output.
 * The fixture creates a sound object for each test, tone fills a buffer with known samples, and
 * render advances the output by a number of frames, so levels, zero crossings and play positions
 * can be worked out beforehand. Each test releases its buffers before TearDown releases the sound
 * object they came from.
 */
#include "platform/sound/dsound.h"

#include <cstring>
#include <numbers>

#include "platform/sound/sound_fixture.h"

namespace nurax::platform::test {
namespace {

constexpr DWORD all_controls = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                               DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;

class DirectSoundTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound_, nullptr), DS_OK);
    ASSERT_EQ(sound_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override { sound_->Release(); }

  // A 16-bit mono buffer of a sine tone at half level.
  IDirectSoundBuffer* tone(double hertz, std::uint32_t frames, DWORD flags = all_controls) {
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = 88200;
    DSBUFFERDESC desc;
    desc.dwSize = 20;
    desc.dwFlags = flags;
    desc.dwBufferBytes = frames * 2;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    void* data = nullptr;
    DWORD bytes = 0;
    // Locking from 0 over the full length cannot wrap round the end, so the second region is not
    // asked for.
    EXPECT_EQ(buffer->Lock(0, frames * 2, &data, &bytes, nullptr, nullptr, 0), DS_OK);
    auto* samples = static_cast<std::int16_t*>(data);
    for (std::uint32_t i = 0; i < frames; ++i) {
      // 16384 is half of the 16-bit peak. At 1000 Hz, 441 frames hold exactly ten cycles, so a
      // looping buffer joins up without a jump.
      samples[i] = static_cast<std::int16_t>(std::lround(16384 * std::sin(2 * std::numbers::pi * hertz * i / 44100.0)));
    }
    buffer->Unlock(data, bytes, nullptr, 0);
    // The caller owns this buffer and has to Release it.
    return buffer;
  }

  IDirectSound* sound_ = nullptr;
};

TEST_F(DirectSoundTest, VolumeAndPanGiveTheExpectedGainOnEachChannel) {
  IDirectSoundBuffer* buffer = tone(1000, 44100);
  ASSERT_EQ(buffer->SetVolume(-600), DS_OK);
  ASSERT_EQ(buffer->SetPan(10000), DS_OK);
  buffer->Play(0, 0, 0);
  const auto out = render(4410);
  // Volume is in hundredths of a decibel: 10^(-600/2000) is about 0.501, so the peak should be
  // near 8211.
  EXPECT_NEAR(peak(out, 1), 16384 * std::pow(10.0, -600 / 2000.0), 16384 * 0.01);  // -6 dB on the right
  EXPECT_LT(peak(out, 0), 2);                                                      // the left is 106 dB down: silent
  buffer->Release();
}

TEST_F(DirectSoundTest, ALoopingBufferLoopsAndAPlainOneEnds) {
  IDirectSoundBuffer* looping = tone(1000, 441);
  IDirectSoundBuffer* once = tone(1000, 441);
  once->SetPan(-10000);    // the plain one on the left only
  looping->SetPan(10000);  // the looping one on the right only
  looping->Play(0, 0, DSBPLAY_LOOPING);
  once->Play(0, 0, 0);
  // Ten times the buffer's 441 frames, so frame 4000 falls in the tenth pass.
  const auto out = render(4410);
  EXPECT_GT(peak(out, 1, 4000), 8000);  // still sounding after nine loops
  EXPECT_GT(peak(out, 0), 8000);
  EXPECT_EQ(peak(out, 0, 500), 0);  // silent once its 441 frames are over
  DWORD status = 0;
  looping->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  once->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  looping->Release();
  once->Release();
}

TEST_F(DirectSoundTest, AFrequencyChangeChangesThePitch) {
  IDirectSoundBuffer* buffer = tone(1000, 44100);
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  const int before = crossings(render(4410), 0);
  // Two crossings a cycle make 200. Doubling the rate to 88200 below reads the samples twice as
  // fast, giving 200 cycles and 400 crossings.
  EXPECT_NEAR(before, 200, 2);  // 100 cycles in a tenth of a second
  ASSERT_EQ(buffer->SetFrequency(88200), DS_OK);
  EXPECT_NEAR(crossings(render(4410), 0), 400, 2);
  DWORD frequency = 0;
  buffer->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 88200u);
  buffer->SetFrequency(DSBFREQUENCY_ORIGINAL);
  buffer->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 44100u);
  buffer->Release();
}

TEST_F(DirectSoundTest, DuplicatesShareTheSamplesAndPlayOnTheirOwn) {
  IDirectSoundBuffer* original = tone(1000, 44100);
  original->SetVolume(-1000);
  IDirectSoundBuffer* duplicate = nullptr;
  ASSERT_EQ(sound_->DuplicateSoundBuffer(original, &duplicate), DS_OK);
  LONG volume = 0;
  duplicate->GetVolume(&volume);
  EXPECT_EQ(volume, -1000);  // the settings come along
  duplicate->SetVolume(0);
  duplicate->Play(0, 0, 0);
  // The duplicate was never locked or filled, so this level also shows that it plays the
  // original's samples; with -1000 still in force the peak would be about 5181.
  EXPECT_NEAR(peak(render(4410), 0), 16384, 200);  // only the duplicate plays, at full level
  DWORD play = 0;
  duplicate->GetCurrentPosition(&play, nullptr);
  // Positions are in bytes: 4410 frames of 2 bytes make 8820.
  EXPECT_EQ(play, 4410u * 2);
  ASSERT_EQ(duplicate->SetCurrentPosition(100), DS_OK);
  duplicate->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 100u);
  duplicate->Stop();
  EXPECT_EQ(peak(render(441), 0), 0);
  original->Release();
  duplicate->Release();
}

TEST_F(DirectSoundTest, BadRequestsAreRefused) {
  IDirectSoundBuffer* buffer = tone(1000, 100);
  // Volume runs from -10000 to 0 and pan from -10000 to 10000, so these values are one step
  // outside.
  EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetFrequency(50), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetCurrentPosition(200), DSERR_INVALIDPARAM);  // past the 200 bytes' end
  void* data = nullptr;
  DWORD bytes = 0;
  EXPECT_EQ(buffer->Lock(200, 1, &data, &bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  buffer->Release();

  IDirectSoundBuffer* plain = tone(1000, 100, DSBCAPS_STATIC);
  // Without DSBCAPS_CTRLVOLUME the request fails even though -100 is within range.
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  plain->Release();

  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 22050;
  format.wBitsPerSample = 12;
  // Two 12-bit samples do fill 3 bytes, and 300 bytes are 100 whole frames, so the sizes agree and
  // the sample width is the odd value.
  format.nBlockAlign = 3;
  DSBUFFERDESC desc;
  desc.dwSize = 20;
  desc.dwFlags = all_controls;
  desc.dwBufferBytes = 300;
  desc.lpwfxFormat = &format;
  IDirectSoundBuffer* bad = nullptr;
  EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &bad, nullptr), DSERR_BADFORMAT);
  EXPECT_EQ(bad, nullptr);
}

TEST_F(DirectSoundTest, ThePrimaryBufferTakesTheOutputFormat) {
  DSBUFFERDESC desc;
  desc.dwSize = 20;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  format.nAvgBytesPerSec = 176400;
  format.nBlockAlign = 4;
  format.wBitsPerSample = 16;
  EXPECT_EQ(primary->SetFormat(&format), DS_OK);
  WAVEFORMATEX read;
  // 18 is the size of WAVEFORMATEX in bytes, the room offered for the answer.
  ASSERT_EQ(primary->GetFormat(&read, 18, nullptr), DS_OK);
  EXPECT_EQ(read.nAvgBytesPerSec, 176400u);
  void* data = nullptr;
  DWORD bytes = 0;
  // DSSCL_PRIORITY, asked for in SetUp, allows the format to be set; as in DirectSound, it gives
  // no access to the primary buffer's samples.
  EXPECT_EQ(primary->Lock(0, 4, &data, &bytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
  primary->Release();
}

}  // namespace
}  // namespace nurax::platform::test
