/*
 * Checks the sound manager mostly by ear: tones are written as files, loaded and played, then the
 * mix is rendered by the test and measured by its peak or its zero crossings. Playback moves on
 * only as the test renders, while fades move one step with each Update, so the two can be stepped
 * apart. The attenuation and pitch functions are checked alone first, and the volume tests then
 * use the same attenuation to predict what is heard. The last test runs a manager without a
 * window, which makes no sound.
 */
#include "framework/sound/dsound_manager.h"

#include <cmath>

#include "framework/sound/manager_fixture.h"
#include "framework/sound/sound_attenuation.h"

namespace Lark::test {
namespace {

constexpr double full = 16384;  // the tones' peak

// Turns hundredths of a decibel into a linear gain: -605 gives 10^(-0.3025), about 0.498.
double GainOf(std::int32_t hundredths) { return std::pow(10.0, hundredths / 2000.0); }

TEST(SoundAttenuationTest, VolumeProductsGiveTheirLevelsAndTheCutOff) {
  // The curve is not the plain 20 * log10, which would give -2000 for 0.1. Between 0.05 and 0.04
  // it drops straight to -10000, where zero and negative products also end; products above 1 give
  // no boost.
  const struct {
    double product;
    std::int32_t hundredths;
  } cases[] = {{1.0, 0},       {0.5, -605}, {0.1, -1682},   {0.05, -1956},
               {0.04, -10000}, {0, -10000}, {-0.5, -10000}, {2.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(SoundAttenuation(c.product), c.hundredths) << c.product;
}

TEST(SoundAttenuationTest, SemitonesScaleTheFrequencyWithinItsRange) {
  // Twelve semitones double the rate. 24 would give four times 44100, and -120 divides it by 1024,
  // so both meet the limits of 100 and 100000. A pitch that is not a number leaves the rate alone.
  EXPECT_EQ(PitchedFrequency(44100, 12), 88200u);
  EXPECT_EQ(PitchedFrequency(44100, 0), 44100u);
  EXPECT_EQ(PitchedFrequency(44100, 24), 100000u);  // 176400 clamps
  EXPECT_EQ(PitchedFrequency(44100, -120), 100u);   // about 43 clamps
  EXPECT_EQ(PitchedFrequency(22050, std::nan("")), 22050u);
}

TEST_F(ManagerTest, VolumesReachTheMixerAsTheirAttenuation) {
  const unsigned id = LoadTone("tone", 1000);
  // The last two volumes lie on either side of the cut-off.
  for (const double volume : {1.0, 0.5, 0.05, 0.04}) {
    SoundInstance* instance = mManager->GetSoundInstance(id);
    ASSERT_NE(instance, nullptr);
    instance->SetVolume(volume);
    ASSERT_TRUE(instance->Play(true, false));
    const double heard = peak(render(4410), 0);
    if (volume == 0.04) {
      EXPECT_EQ(heard, 0);
    } else {
      EXPECT_NEAR(heard, full * GainOf(SoundAttenuation(volume)), full * 0.01) << volume;
    }
    // The tone loops, so without this the next pass would measure two voices mixed together.
    instance->Release();
  }
  // The effect volume multiplies: 0.5 x 0.1 is heard as 0.05.
  SoundInstance* instance = mManager->GetSoundInstance(id);
  instance->SetVolume(0.5);
  instance->Play(true, false);
  // Set while the instance plays: the change must reach voices already started, not just later
  // ones.
  mManager->SetVolume(0.1);
  EXPECT_NEAR(peak(render(4410), 0), full * GainOf(-1956), full * 0.01);
}

TEST_F(ManagerTest, BasePanAndPanAddUp) {
  const unsigned id = LoadTone("tone", 1000);
  ASSERT_TRUE(mManager->SetBasePan(id, -1000));
  // Ids run from 0 to 511, so 512 is the first one out of range.
  EXPECT_FALSE(mManager->SetBasePan(512, 0));
  SoundInstance* instance = mManager->GetSoundInstance(id);
  instance->SetPan(-2000);  // -3000 in all: the right channel loses 30 dB
  instance->Play(true, false);
  const auto out = render(4410);
  EXPECT_NEAR(peak(out, 0), full, full * 0.01);
  EXPECT_NEAR(peak(out, 1), full * GainOf(-3000), full * 0.01);
}

TEST_F(ManagerTest, PitchChangesThePlaybackRateWithinItsRange) {
  // 4410 Hz at 44100 Hz: ten samples a cycle.
  const unsigned id = LoadTone("tone", 4410);
  SoundInstance* instance = mManager->GetSoundInstance(id);
  instance->Play(true, false);
  // 4410 Hz for a tenth of a second is 441 cycles, each crossing zero twice.
  EXPECT_NEAR(crossings(render(4410), 0), 882, 4);
  instance->AdjustPitch(12);
  EXPECT_NEAR(crossings(render(4410), 0), 1764, 4);
  instance->AdjustPitch(24);  // 100000 Hz, not 176400
  // The clamped rate turns the tone into 4410 * 100000 / 44100 = 10000 Hz, so 2000 crossings.
  EXPECT_NEAR(crossings(render(4410), 0), 2000, 6);
  instance->AdjustPitch(-120);  // 100 Hz: a 10 Hz tone
  // A whole second is rendered here, as a tenth of one would hold just two crossings.
  EXPECT_NEAR(crossings(render(44100), 0), 20, 2);
}

TEST_F(ManagerTest, AThirtyThirdVoiceIsRefusedUntilAnAutoReleasedOneEnds) {
  const unsigned id = LoadTone("tone", 1000);
  SoundInstance* first = nullptr;
  for (int i = 0; i < sound_channel_count; ++i) {
    SoundInstance* instance = mManager->GetSoundInstance(id);
    ASSERT_NE(instance, nullptr) << i;
    // Only the first voice is started with the auto-release flag; the other 31 stay with their
    // holder even when stopped.
    instance->Play(true, i == 0);
    if (i == 0) first = instance;
  }
  EXPECT_EQ(mManager->GetSoundInstance(id), nullptr);
  int total = 0;
  int free = 0;
  int playing = 0;
  mManager->GetChannelInfo(total, free, playing);
  EXPECT_EQ(total, 32);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(playing, 32);
  // Stopping keeps the auto-release flag: that channel is free again.
  mManager->StopAllSounds();
  mManager->GetChannelInfo(total, free, playing);
  EXPECT_EQ(free, 1);
  EXPECT_EQ(playing, 0);
  // The manager has taken this instance back, so the pointer must not be used any more.
  EXPECT_FALSE(mManager->HoldsInstance(first));
  EXPECT_NE(mManager->GetSoundInstance(id), nullptr);
  // The call before took the one free channel.
  EXPECT_EQ(mManager->GetSoundInstance(id), nullptr);
  EXPECT_EQ(mManager->GetSoundInstance(512), nullptr);
}

TEST_F(ManagerTest, FadesStopAtTheBaseVolumeAndAtSilence) {
  const unsigned id = LoadTone("tone", 1000);
  mManager->SetBaseVolume(id, 0.5);
  SoundInstance* instance = mManager->GetSoundInstance(id);
  instance->Play(true, false);
  instance->StartFadeIn(0.01);
  EXPECT_EQ(instance->GetVolume(), 0);
  // 50 steps of 0.01 reach the base volume; the other 50 show that the fade does not go past it.
  for (int i = 0; i < 100; ++i) mManager->Update();
  EXPECT_DOUBLE_EQ(instance->GetVolume(), 0.5);
  // The base volume counts twice: as the limit of the fade and as a factor, so 0.5 * 0.5 = 0.25 is
  // heard.
  EXPECT_NEAR(peak(render(4410), 0), full * GainOf(SoundAttenuation(0.25)), full * 0.01);

  instance->StartFadeOut(true, 0.2, false);
  // Steps of 0.2 go from 0.5 to 0.3 and 0.1; the third would pass 0, so it clamps there and stops
  // the sound.
  for (int i = 0; i < 2; ++i) mManager->Update();
  EXPECT_TRUE(instance->IsPlaying());
  mManager->Update();
  EXPECT_EQ(instance->GetVolume(), 0);
  EXPECT_FALSE(instance->IsPlaying());

  // Without stop-when-silent it keeps playing at silence.
  SoundInstance* other = mManager->GetSoundInstance(id);
  other->Play(true, false);
  other->StartFadeOut(false, 1.0, false);
  mManager->Update();
  EXPECT_TRUE(other->IsPlaying());
  EXPECT_EQ(peak(render(4410), 0), 0);
}

TEST_F(ManagerTest, PositionsAreWholeSampleBlocksAndDurationsFollowTheFormat) {
  // 22050 Hz mono 16-bit: 44100 bytes a second.
  WriteTone("slow", 441, 22050, 22050 * 2);
  const int id = mManager->FindOrLoadSound("slow");
  ASSERT_GE(id, 0);
  EXPECT_EQ(mManager->GetSoundSize(static_cast<unsigned>(id)), 88200u);
  EXPECT_FLOAT_EQ(mManager->GetSoundDuration(static_cast<unsigned>(id)), 2.0f);
  EXPECT_EQ(mManager->GetSoundDuration(600), 0);
  SoundInstance* instance = mManager->GetSoundInstance(static_cast<unsigned>(id));
  EXPECT_FLOAT_EQ(instance->GetDuration(), 2.0f);
  // Not looped, or the tone would start again and fill the part expected to be silent.
  instance->Play(false, false);
  instance->SetPosition(1.99f);  // 87759 bytes: block 87758, 221 frames before the end
  const auto out = render(1000);
  EXPECT_GT(peak(out, 0), 0);
  EXPECT_EQ(peak(out, 0, 450), 0);  // 221 source frames are 442 output frames
}

TEST_F(ManagerTest, SoundsAreFoundByPathAndIdsFillFromTheTop) {
  WriteTone("a", 1000);
  WriteTone("b", 1000);
  EXPECT_EQ(mManager->FindOrLoadSound("a"), 511);
  EXPECT_EQ(mManager->FindOrLoadSound("a"), 511);
  EXPECT_EQ(mManager->FindOrLoadSound("b"), 510);
  EXPECT_EQ(mManager->GetNumSounds(), 2);
  // Unlike loading, this search starts from the bottom, so it gives 0 while 511 and 510 are taken.
  EXPECT_EQ(mManager->GetFreeSoundId(), 0);
  EXPECT_EQ(mManager->GetSoundPath(510), "b");
  mManager->ReleaseSound(510);
  EXPECT_EQ(mManager->GetSoundPath(510), "");
  EXPECT_EQ(mManager->GetNumSounds(), 1);
  // A failed load keeps its path recorded with the id it tried.
  EXPECT_EQ(mManager->FindOrLoadSound("missing"), -1);
  EXPECT_EQ(mManager->GetSoundPath(510), "missing");
  EXPECT_FALSE(mManager->LoadSound(512, "a"));
  // Nothing is loaded under 3, yet the call succeeds: only an id out of range is refused.
  EXPECT_TRUE(mManager->FadeOutSound(3, true, 0.1));
  EXPECT_FALSE(mManager->FadeOutSound(512, true, 0.1));
}

TEST_F(ManagerTest, TheMasterVolumeIsTheMixersOwnGain) {
  const unsigned id = LoadTone("tone", 1000);
  mManager->GetSoundInstance(id)->Play(true, false);
  mManager->SetMasterVolume(0.5);
  EXPECT_NEAR(mManager->GetMasterVolume(), 0.5, 1e-4);
  EXPECT_NEAR(peak(render(4410), 0), full / 2, full * 0.01);
  // The gain belongs to the mixer and not to this manager, so it is put back to full.
  mManager->SetMasterVolume(1.0);
}

TEST(SilentManagerTest, WithoutAWindowEverythingAnswersAndNothingSounds) {
  DSoundManager manager(nullptr, false);
  EXPECT_FALSE(manager.Initialized());
  // Loading reports success even for a file that does not exist, so callers need no special case
  // for silence; the sound count still stays 0.
  EXPECT_TRUE(manager.LoadSound(3, "nothing/at/all"));
  EXPECT_EQ(manager.GetNumSounds(), 0);
  SoundInstance* instance = manager.GetSoundInstance(511);
  // An id in range still gives an instance that can be called, though Play answers false; out of
  // range stays null.
  ASSERT_NE(instance, nullptr);
  EXPECT_FALSE(instance->Play(false, false));
  EXPECT_FALSE(instance->IsPlaying());
  EXPECT_EQ(instance->GetDuration(), 0);
  EXPECT_EQ(manager.GetSoundInstance(512), nullptr);
}

}  // namespace
}  // namespace Lark::test
