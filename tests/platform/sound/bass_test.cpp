#include "platform/sound/bass.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sound/sound_fixture.h"
#include "testkit/temp_dir.h"

namespace nurax::platform::test {
namespace {

// The entry points as the music back end takes them from the library.
struct Bass {
  template <typename F>
  static F* get(const char* name) {
    void* address = bass_entry_point(name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<F*>(address);
  }
  BOOL (*init)(int, DWORD, DWORD, HWND, const void*) = get<BOOL(int, DWORD, DWORD, HWND, const void*)>("BASS_Init");
  BOOL (*free)() = get<BOOL()>("BASS_Free");
  DWORD (*set_config)(DWORD, DWORD) = get<DWORD(DWORD, DWORD)>("BASS_SetConfig");
  using StreamCreate = DWORD(BOOL, const void*, QWORD, QWORD, DWORD);
  using MusicLoad = DWORD(BOOL, const void*, QWORD, DWORD, DWORD, DWORD);
  StreamCreate* stream_create = get<StreamCreate>("BASS_StreamCreateFile");
  MusicLoad* music_load = get<MusicLoad>("BASS_MusicLoad");
  BOOL (*play)(DWORD, BOOL) = get<BOOL(DWORD, BOOL)>("BASS_ChannelPlay");
  BOOL (*pause)(DWORD) = get<BOOL(DWORD)>("BASS_ChannelPause");
  BOOL (*stop)(DWORD) = get<BOOL(DWORD)>("BASS_ChannelStop");
  DWORD (*is_active)(DWORD) = get<DWORD(DWORD)>("BASS_ChannelIsActive");
  BOOL (*set_attributes)(DWORD, int, int, int) = get<BOOL(DWORD, int, int, int)>("BASS_ChannelSetAttributes");
  BOOL (*set_flags)(DWORD, DWORD) = get<BOOL(DWORD, DWORD)>("BASS_ChannelSetFlags");
  BOOL (*set_position)(DWORD, QWORD) = get<BOOL(DWORD, QWORD)>("BASS_ChannelSetPosition");
  BOOL (*stream_free)(DWORD) = get<BOOL(DWORD)>("BASS_StreamFree");
  BOOL (*music_free)(DWORD) = get<BOOL(DWORD)>("BASS_MusicFree");
  int (*error)() = get<int()>("BASS_ErrorGetCode");
};

// A four-channel module: one looping square-wave sample played on row 0.
std::string tiny_module() {
  std::string mod(20, '\0');  // title
  for (int s = 0; s < 31; ++s) {
    std::string header(30, '\0');
    if (s == 0) {
      header[22] = 0, header[23] = 32;  // length in words (big-endian)
      header[25] = 64;                  // volume
      header[26] = 0, header[27] = 0;   // loop start
      header[28] = 0, header[29] = 32;  // loop length
    } else {
      header[29] = 1;
    }
    mod += header;
  }
  mod += static_cast<char>(1);    // song length
  mod += static_cast<char>(127);  // restart
  mod += std::string(128, '\0');  // order list: pattern 0
  mod += "M.K.";
  std::string pattern(64 * 4 * 4, '\0');
  const int period = 428;  // C-2
  pattern[0] = static_cast<char>((1 & 0xF0) | (period >> 8));
  pattern[1] = static_cast<char>(period & 0xFF);
  pattern[2] = static_cast<char>((1 & 0x0F) << 4);
  mod += pattern;
  for (int i = 0; i < 64; ++i) mod += static_cast<char>(i < 32 ? 100 : -100);
  return mod;
}

std::string fixture(const char* name) {
  std::ifstream in(nurax::test::source_dir() / "tests/platform/sound/fixtures" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BassTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_TRUE(bass_.init(1, 44100, 0, nullptr, nullptr));
    bass_.set_config(BASS_CONFIG_BUFFER, 2000);
  }
  void TearDown() override { bass_.free(); }
  Bass bass_;
};

TEST_F(BassTest, AnOggStreamPlaysFromMemory) {
  const std::string ogg = fixture("tone_440hz.ogg");
  ASSERT_FALSE(ogg.empty());
  const DWORD stream = bass_.stream_create(TRUE, ogg.data(), 0, ogg.size(), 0);
  ASSERT_NE(stream, 0u) << bass_.error();
  bass_.set_attributes(stream, -1, 100, -101);
  EXPECT_EQ(bass_.is_active(stream), BASS_ACTIVE_STOPPED);
  ASSERT_TRUE(bass_.play(stream, TRUE));
  EXPECT_EQ(bass_.is_active(stream), BASS_ACTIVE_PLAYING);
  const auto out = render(4410);
  EXPECT_GT(peak(out, 0), 8000);          // half level
  EXPECT_NEAR(crossings(out, 0), 88, 3);  // 440 Hz for a tenth of a second
  // The quarter second ends; not looping, the stream stops.
  render(44100 / 4);
  EXPECT_EQ(bass_.is_active(stream), BASS_ACTIVE_STOPPED);
  EXPECT_TRUE(bass_.stream_free(stream));
  EXPECT_FALSE(bass_.stream_free(stream));
  EXPECT_EQ(bass_.error(), BASS_ERROR_HANDLE);
}

TEST_F(BassTest, ATrackerModulePlaysAndPausesAndTheMusicVolumeApplies) {
  const std::string mod = tiny_module();
  const DWORD music = bass_.music_load(TRUE, mod.data(), 0, static_cast<DWORD>(mod.size()), 0x204, 0);
  ASSERT_NE(music, 0u) << bass_.error();
  bass_.set_attributes(music, -1, 100, -101);
  bass_.set_position(music, 0x80000000u);  // order 0, row 0
  bass_.set_flags(music, BASS_MUSIC_POSRESET | BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP);
  ASSERT_TRUE(bass_.play(music, FALSE));
  const double loud = peak(render(4410), 0);
  EXPECT_GT(loud, 500);
  EXPECT_TRUE(bass_.pause(music));
  EXPECT_EQ(bass_.is_active(music), BASS_ACTIVE_PAUSED);
  EXPECT_EQ(peak(render(441), 0), 0);
  EXPECT_TRUE(bass_.play(music, FALSE));
  bass_.set_config(BASS_CONFIG_GVOL_MUSIC, 50);
  render(441);  // past the old level's samples in flight
  EXPECT_NEAR(peak(render(4410), 0), loud / 2, loud * 0.05);
  EXPECT_TRUE(bass_.stop(music));
  EXPECT_TRUE(bass_.music_free(music));
}

TEST_F(BassTest, FilesTheLibraryCannotReadAreRefused) {
  const std::string junk = "not a sound at all";
  EXPECT_EQ(bass_.stream_create(TRUE, junk.data(), 0, junk.size(), 0), 0u);
  EXPECT_EQ(bass_.error(), BASS_ERROR_FILEFORM);
  EXPECT_EQ(bass_.music_load(TRUE, junk.data(), 0, static_cast<DWORD>(junk.size()), 4, 0), 0u);
  // A module in memory needs its size: there is no end to find otherwise.
  const std::string mod = tiny_module();
  EXPECT_EQ(bass_.music_load(TRUE, mod.data(), 0, 0, 4, 0), 0u);
  EXPECT_EQ(bass_.error(), BASS_ERROR_ILLPARAM);
  EXPECT_EQ(bass_entry_point("BASS_NoSuchCall"), nullptr);
  EXPECT_NE(bass_entry_point("BASS_SampleLoad"), nullptr);  // looked up, never called
}

// A PCM WAV file whose "data" chunk declares `declared` bytes and holds `samples`.
std::string pcm_wav(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint32_t declared,
                    const std::string& samples) {
  const auto u32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  const auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
  const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
  return "RIFF" + u32(static_cast<std::uint32_t>(4 + 8 + 16 + 8 + samples.size())) + "WAVE" + "fmt " + u32(16) +
         u16(1) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits) + "data" + u32(declared) +
         samples;
}

TEST_F(BassTest, AWavStreamLoops) {
  // 100 frames of 8-bit mono at 11025 Hz, a square wave.
  std::string samples;
  for (int i = 0; i < 100; ++i) samples += static_cast<char>(i % 10 < 5 ? 228 : 28);
  const std::string wav = pcm_wav(11025, 1, 8, 100, samples);
  const DWORD stream = bass_.stream_create(TRUE, wav.data(), 0, wav.size(), BASS_SAMPLE_LOOP);
  ASSERT_NE(stream, 0u) << bass_.error();
  bass_.set_attributes(stream, -1, 100, -101);
  bass_.play(stream, TRUE);
  const auto out = render(44100);  // a second: 110 times the sound
  EXPECT_GT(peak(out, 0, 40000), 20000);
  EXPECT_EQ(bass_.is_active(stream), BASS_ACTIVE_PLAYING);
  bass_.stream_free(stream);
}

// A streaming encoder that cannot seek back leaves the data size at
// 0xFFFFFFFF; a cut file claims more than it has. Either plays the whole
// frames it holds, and not one more.
TEST_F(BassTest, AWavStreamPlaysTheFramesItHoldsWhateverItsDataSizeClaims) {
  struct Case {
    std::uint32_t declared;
    std::size_t extra_bytes;  // a frame cut short at the end
  };
  constexpr std::size_t frames = 1000;
  for (const Case c : {Case{0xFFFFFFFFu, 0}, Case{0xFFFFFFFFu, 3}, Case{frames * 4 + 40, 1}}) {
    SCOPED_TRACE(c.declared);
    // 16-bit stereo at the mixer's rate, so that each frame is one frame out.
    std::string samples;
    for (std::size_t i = 0; i < frames * 2; ++i) samples += std::string{'\x00', '\x40'};
    samples += std::string(c.extra_bytes, '\x40');
    const std::string wav = pcm_wav(44100, 2, 16, c.declared, samples);
    const DWORD stream = bass_.stream_create(TRUE, wav.data(), 0, wav.size(), 0);
    ASSERT_NE(stream, 0u) << bass_.error();
    bass_.set_attributes(stream, -1, 100, 0);
    bass_.play(stream, TRUE);
    const auto out = render(frames - 1);
    EXPECT_GT(peak(out, 0), 8000);
    EXPECT_EQ(bass_.is_active(stream), BASS_ACTIVE_PLAYING);
    render(1);
    EXPECT_EQ(bass_.is_active(stream), BASS_ACTIVE_STOPPED);
    bass_.stream_free(stream);
  }
}

}  // namespace
}  // namespace nurax::platform::test
