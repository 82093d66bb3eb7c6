/*
 * Checks how sounds get from a file into a buffer, first through the WAV and AU readers alone and
 * then through the manager's whole loading chain. The reader tests run on bytes in memory and
 * collect the format and samples through the sink of a Captured. The chain tests write sources
 * into the fixture's folder, load them by a name without extension and judge the result by the
 * buffer size and by the file left in the cache folder. Several of them load the same id
 * repeatedly, so the order of their steps matters.
 */
#include <chrono>
#include <cstring>
#include <filesystem>

#include "framework/sound/au_reader.h"
#include "framework/sound/manager_fixture.h"
#include "framework/sound/sound_cache_file.h"
#include "framework/sound/wav_reader.h"
#include "pak/pak_builder.h"
#include "pak/pak_interface.h"

namespace Lark::test {
namespace {

// What a reader handed to its sink.
struct Captured {
  bool called = false;
  SoundFormat format;
  std::string pcm;

  // The sink stores the format, sizes pcm and returns its memory for the reader to fill. It
  // captures this, so the Captured must stay in place while the sink is in use. A later read
  // replaces format and pcm, but nothing sets called back to false.
  PcmSink Sink() {
    return [this](const SoundFormat& f, std::uint32_t bytes) {
      called = true;
      format = f;
      pcm.assign(bytes, '\0');
      return reinterpret_cast<std::uint8_t*>(pcm.data());
    };
  }
};

bool ReadWav(const std::string& bytes, Captured& out) {
  MemorySoundBytes file(bytes);
  return ReadWavSound(file, out.Sink(), nullptr, "test.wav");
}

bool ReadAu(const std::string& bytes, Captured& out) {
  MemorySoundBytes file(bytes);
  return ReadAuSound(file, out.Sink(), "test.au");
}

TEST(WavReaderTest, LayoutsThatLoad) {
  const std::string pcm = Pcm16({1, -1, 2, -2});
  Captured c;
  // An 18-byte "fmt " chunk and an odd chunk followed directly by the next.
  ASSERT_TRUE(ReadWav(Riff(FmtChunk(2, 44100, 16, true) + Chunk("junk", "abc") + Chunk("data", pcm)), c));
  EXPECT_EQ(c.format.channels, 2);
  EXPECT_EQ(c.format.rate, 44100u);
  EXPECT_EQ(c.pcm, pcm);

  // Without "fmt ": 22050 Hz mono 16-bit.
  ASSERT_TRUE(ReadWav(Riff(Chunk("data", pcm)), c));
  EXPECT_EQ(c.format.channels, 1);
  EXPECT_EQ(c.format.rate, 22050u);
  EXPECT_EQ(c.format.bits, 16);

  // A data size past the end of the file, odd for 16-bit stereo: the whole
  // sample blocks the file holds.
  ASSERT_TRUE(ReadWav(Riff(FmtChunk(2, 8000, 16)) + "data" + U32(1000) + pcm + "x", c));
  // Nine bytes follow the data header; with blocks of four bytes, two whole blocks or eight bytes
  // remain and the "x" is dropped.
  EXPECT_EQ(c.pcm, pcm);

  // The xor key of a cache file unscrambles the data.
  std::string scrambled = pcm;
  // Applying the same xor twice restores a byte, so the reader's pass with key 0x21 gives back
  // pcm.
  for (char& b : scrambled) b = static_cast<char>(b ^ 0x21);
  ASSERT_TRUE(ReadWav(Riff(Chunk("xor ", "\x21") + Chunk("data", scrambled)), c));
  EXPECT_EQ(c.pcm, pcm);
}

TEST(WavReaderTest, BadFilesAreRefusedBeforeAnythingIsAllocated) {
  const std::string pcm = Pcm16({1, 2, 3, 4});
  // Each entry breaks one rule. "less than a block" has three bytes where a stereo 16-bit block
  // needs four, and the size 0xFFFFFFF0 would wrap a 32-bit position to a small value that looks
  // valid.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"extensible format", Riff(FmtChunk(2, 44100, 16, true, 0xFFFE) + Chunk("data", pcm))},
      {"three channels", Riff(FmtChunk(3, 44100, 16) + Chunk("data", pcm))},
      {"no channels", Riff(FmtChunk(0, 44100, 16) + Chunk("data", pcm))},
      {"12 bits", Riff(FmtChunk(1, 44100, 12) + Chunk("data", pcm))},
      {"rate 50", Riff(FmtChunk(1, 50, 16) + Chunk("data", pcm))},
      {"rate 300000", Riff(FmtChunk(1, 300000, 16) + Chunk("data", pcm))},
      {"short fmt", Riff(Chunk("fmt ", std::string(10, '\1')) + Chunk("data", pcm))},
      {"empty data", Riff(FmtChunk(1, 44100, 16) + Chunk("data", ""))},
      {"less than a block", Riff(FmtChunk(2, 44100, 16) + Chunk("data", "abc"))},
      {"chunk past the end", Riff(FmtChunk(1, 44100, 16) + "junk" + U32(0xFFFFFFF0) + Chunk("data", pcm))},
      {"no data", Riff(FmtChunk(1, 44100, 16))},
      {"not RIFF", "RIFX" + U32(4) + "WAVE"},
      {"nothing", ""},
  };
  for (const auto& c : cases) {
    // A new Captured for each case, because called would otherwise stay true after one sink call
    // and blame the cases that follow.
    Captured out;
    EXPECT_FALSE(ReadWav(c.bytes, out)) << c.what;
    EXPECT_FALSE(out.called) << c.what;
  }
}

TEST(AuReaderTest, MuLawBytesBecomeSixteenBitSamples) {
  const struct {
    std::uint8_t byte;
    std::int16_t sample;
  } cases[] = {{0xFF, 0}, {0xF0, 120}, {0x80, 31616}, {0x00, -31616}, {0x7F, 0}, {0xE0, 368}};
  // The samples follow from the inverted byte: with e in bits 4 to 6 and m in the low four bits,
  // the size is ((m * 8 + 128) << e) - 128. 0xE0 inverts to 0x1F, so e = 1, m = 15 and (248 << 1)
  // - 128 = 368. A clear top bit in the file's byte makes the sample negative.
  for (const auto& c : cases) EXPECT_EQ(MuLawSample(c.byte), c.sample) << int{c.byte};

  Captured out;
  ASSERT_TRUE(ReadAu(Au(1, 8000, 1, "\xFF\xF0\x80"), out));
  EXPECT_EQ(out.format.bits, 16);
  EXPECT_EQ(out.format.rate, 8000u);
  EXPECT_EQ(out.pcm, Pcm16({0, 120, 31616}));

  // 8-bit linear: signed in the file, unsigned in the buffer.
  ASSERT_TRUE(ReadAu(Au(2, 8000, 2, std::string("\x00\x7F\x80\xFF", 4)), out));
  EXPECT_EQ(out.format.bits, 8);
  EXPECT_EQ(out.format.channels, 2);
  // Signed to unsigned adds 128 modulo 256, so 0x00 becomes 0x80 and 0x80 becomes 0x00. The
  // explicit length of 4 is needed because the strings contain zero bytes.
  EXPECT_EQ(out.pcm, std::string("\x80\xFF\x00\x7F", 4));

  // A size past the end of the file and an unknown size read what is there.
  ASSERT_TRUE(ReadAu(Au(1, 8000, 1, "\xFF\xFF", 24, 1000), out));
  EXPECT_EQ(out.pcm.size(), 4u);
  // A data offset past the header skips the bytes between.
  ASSERT_TRUE(ReadAu(Au(1, 8000, 1, "\xF0", 32, 1), out));
  // Au fills bytes 24 to 31 with zeros; read as samples, they would give -31616 instead of 120.
  EXPECT_EQ(out.pcm, Pcm16({120}));
}

TEST(AuReaderTest, BadFilesAreRefused) {
  // The two offset cases overwrite bytes 4 to 7 of a finished file. Passed to Au, an offset of 8
  // would cut the header and 1000 would pad the file until the offset was valid.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"encoding 3", Au(3, 8000, 1, "ab")},
      {"three channels", Au(1, 8000, 3, "abc")},
      {"rate 0", Au(1, 0, 1, "ab")},
      {"offset inside the header", Au(1, 8000, 1, "ab").replace(4, 4, BigU32(8))},
      {"offset past the end", Au(1, 8000, 1, "ab").replace(4, 4, BigU32(1000))},
      {"no samples", Au(1, 8000, 1, "")},
      {"short header", std::string(".snd") + BigU32(24)},
      {"not AU", "RIFF" + std::string(30, '\0')},
  };
  for (const auto& c : cases) {
    Captured out;
    EXPECT_FALSE(ReadAu(c.bytes, out)) << c.what;
    EXPECT_FALSE(out.called) << c.what;
  }
}

TEST(SoundCachePathTest, CachePathsNeverLeaveTheCacheFolder) {
  EXPECT_EQ(SoundCachePath("/c/cached", "snd\\shot"), "/c/cached/snd/shot.wav");
  EXPECT_EQ(SoundCachePath("/c/cached", "abc"), "/c/cached/abc.wav");
  // An empty result means that there is no cache path. Two characters are too few where three
  // pass; the other names are absolute, name a drive or climb with "..", written with either
  // slash.
  for (const char* name : {"ab", "/abs/shot", "\\abs\\shot", "c:shot", "../shot", "snd/../../shot", "snd\\..\\x"}) {
    EXPECT_EQ(SoundCachePath("/c/cached", name), "") << name;
  }
  EXPECT_EQ(SoundCachePath("", "snd/shot"), "");
}

using LoadChainTest = ManagerTest;

std::string CachePathIn(const nurax::test::TempDir& dir, const std::string& name) {
  return dir / ("cache/" + name + ".wav");
}

TEST_F(LoadChainTest, AnOggSoundIsDecodedCachedReusedAndRebuiltWhenItChanges) {
  const auto tone = Tone(440, 22050, 11025);
  mDir.write("snd/tone.ogg", Ogg(tone, 22050));
  ASSERT_TRUE(mManager->LoadSound(7, "snd/tone"));
  EXPECT_EQ(mManager->GetSoundSize(7), 22050u);  // 11025 frames of 16-bit mono
  const std::string cache = mDir.read("cache/snd/tone.wav");
  // The "dep " payload starts at 44 and the "xor " chunk at 66. Its single key byte at 74 has no
  // padding after it, so "data" stands at 75 and the samples start at 83, which is 71 plus the 12
  // characters of the source name.
  ASSERT_EQ(cache.size(), 71 + std::strlen("snd/tone.ogg") + 22050);
  EXPECT_EQ(cache.substr(36, 4), "dep ");
  EXPECT_EQ(cache.substr(46, 12), "snd/tone.ogg");
  EXPECT_EQ(cache.substr(66, 4), "xor ");
  EXPECT_EQ(cache.substr(75, 4), "data");

  // The cache is read while the source keeps its time: a damaged source
  // with the old time still loads.
  const auto source = mDir.path() / "snd/tone.ogg";
  const auto time = std::filesystem::last_write_time(source);
  mDir.write("snd/tone.ogg", "not Ogg at all");
  // Putting the old time back is what makes the cache count as current. The source can no longer
  // be decoded, so a successful load must have come from the cache.
  std::filesystem::last_write_time(source, time);
  ASSERT_TRUE(mManager->LoadSound(7, "snd/tone"));
  EXPECT_EQ(mManager->GetSoundSize(7), 22050u);

  // A new source (another time) is decoded again and the cache rewritten.
  mDir.write("snd/tone.ogg", Ogg(Tone(440, 22050, 5000), 22050));
  // The time is set explicitly so that it differs from the cached one however fast the test runs.
  std::filesystem::last_write_time(source, time + std::chrono::seconds(5));
  ASSERT_TRUE(mManager->LoadSound(7, "snd/tone"));
  EXPECT_EQ(mManager->GetSoundSize(7), 10000u);
  EXPECT_EQ(mDir.read("cache/snd/tone.wav").size(), 71 + std::strlen("snd/tone.ogg") + 10000);

  // The decoded samples play.
  mManager->GetSoundInstance(7)->Play(false, false);
  // The tone peaks at 16384, so a limit of 12000 leaves room for losses in encoding and mixing.
  EXPECT_GT(peak(render(4410), 0), 12000);
}

TEST_F(LoadChainTest, SoundsInsideTheArchiveLoadAndTheirCacheOutlivesIt) {
  PakBuilder builder;
  ASSERT_TRUE(builder.Add("arc/tone.ogg", Ogg(Tone(440, 22050, 4410), 22050)));
  ASSERT_TRUE(builder.Add("arc/beep.wav", Wav(1, 8000, 8, "abcd")));
  std::string error;
  ASSERT_TRUE(builder.Write(mDir / "main.pak", error)) << error;
  {
    // The archive is open only within this block; the loads after it have to do without.
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak"));
    ASSERT_TRUE(mManager->LoadSound(8, "arc/tone"));
    EXPECT_EQ(mManager->GetSoundSize(8), 8820u);
    ASSERT_TRUE(mManager->LoadSound(9, "arc/beep"));
    EXPECT_EQ(mManager->GetSoundSize(9), 4u);
  }
  // The source has no time on disk, and still none: the cache matches.
  ASSERT_TRUE(mManager->LoadSound(8, "arc/tone"));
  EXPECT_EQ(mManager->GetSoundSize(8), 8820u);
  // The WAV was loaded without being cached, so nothing is left to load once the archive is gone.
  EXPECT_FALSE(mManager->LoadSound(9, "arc/beep"));
}

TEST_F(LoadChainTest, Mp3FilesAreTriedOnlyWithTheSecondLibrary) {
  // The library decodes by content: a WAV named ".mp3" stands in for one.
  mDir.write("fmx.mp3", Wav(2, 22050, 16, Pcm16({1, 2, 3, 4, 5, 6})));
  EXPECT_FALSE(mManager->LoadSound(1, "fmx"));
  // Destroys the old manager first; assigning the new one directly would have both alive for a
  // moment.
  mManager.reset();
  mManager = std::make_unique<DSoundManager>(SoundWindow(), true);
  mManager->SetCacheFolder(mDir / "cache");
  ASSERT_TRUE(mManager->LoadSound(1, "fmx"));
  EXPECT_EQ(mManager->GetSoundSize(1), 12u);
  // 12 bytes at four bytes per stereo frame are three frames.
  EXPECT_FLOAT_EQ(mManager->GetSoundDuration(1), 12.0f / (22050 * 4));
  EXPECT_TRUE(std::filesystem::exists(CachePathIn(mDir, "fmx")));
}

TEST_F(LoadChainTest, WavFilesComeFirstAndAreNotCached) {
  WriteTone("both", 1000);
  mDir.write("both.au", Au(1, 8000, 1, "\xFF\xFF"));
  ASSERT_TRUE(mManager->LoadSound(1, "both"));
  // The AU file would give only four bytes, so the size tells which source was used.
  EXPECT_EQ(mManager->GetSoundSize(1), 88200u);
  EXPECT_FALSE(std::filesystem::exists(CachePathIn(mDir, "both")));
}

TEST_F(LoadChainTest, AuFilesDoubleInSizeAndAreCached) {
  mDir.write("au/beep.au", Au(1, 8000, 1, std::string(100, '\x80')));
  ASSERT_TRUE(mManager->LoadSound(2, "au/beep"));
  EXPECT_EQ(mManager->GetSoundSize(2), 200u);
  EXPECT_TRUE(std::filesystem::exists(CachePathIn(mDir, "au/beep")));
  mDir.write("bad.au", Au(3, 8000, 1, "ab"));
  EXPECT_FALSE(mManager->LoadSound(3, "bad"));
  EXPECT_EQ(mManager->GetSoundSize(3), 0u);
  EXPECT_EQ(mManager->GetFreeSoundId(), 0);
}

TEST_F(LoadChainTest, AbsoluteAndClimbingNamesLoadWithoutACache) {
  mDir.write("abs/beep.au", Au(1, 8000, 1, "\x80\x80"));
  ASSERT_TRUE(mManager->LoadSound(4, mDir / "abs/beep"));
  EXPECT_EQ(mManager->GetSoundSize(4), 4u);
  // The name leads to the same file as before, but its ".." rules out a cache path.
  ASSERT_TRUE(mManager->LoadSound(5, "abs/../abs/beep"));
  EXPECT_FALSE(std::filesystem::exists(mDir.path() / "cache"));
}

TEST_F(LoadChainTest, BrokenFilesFailWithoutCrashing) {
  mDir.write("broken.wav", Riff(FmtChunk(1, 44100, 16) + "data" + U32(0x7FFFFFFF)));
  mDir.write("broken.ogg", "OggS" + std::string(100, '\xFF'));
  // Both broken files share this name, so one load has to get past each of them.
  EXPECT_FALSE(mManager->LoadSound(6, "broken"));
  EXPECT_EQ(mManager->GetNumSounds(), 0);
  EXPECT_EQ(mManager->GetSoundPath(6), "broken");
}

}  // namespace
}  // namespace Lark::test
