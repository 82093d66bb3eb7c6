// Mixing 32 voices (mono and stereo, 11025 to 48000 Hz, pitched, panned) into
// one 1024-frame block of 44.1 kHz stereo: our mixer ("mix/ours") beside SDL
// on the same voices, resampled by SDL_AudioStream and summed by
// SDL_MixAudioFormat ("mix/sdl_stream"), and SDL_MixAudioFormat alone on
// blocks resampled beforehand ("mix/sdl_mix_only", no resampling or pan).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/sound/mixer.h"

namespace {

// Each benchmark builds its voices from the same fixed table, and Tone turns a table row into
// looped test samples, so the three timings cover equal work. Voices, tones and streams are made
// before the timed loop, which then produces one output block per iteration. The SDL benchmarks
// share SdlVoices and must top a stream up with Fill before they take a block from it. Throughput
// is counted in voice frames, 1024 * 32 = 32768 an iteration, so the results compare directly.
constexpr std::size_t block_frames = 1024;
constexpr int voice_count = 32;

struct VoiceSpec {
  std::uint32_t rate;
  std::uint16_t channels;
  double frequency;  // the rate with its pitch
  float left;
  float right;
};

// Rate and channel count step together: even voices are mono at 11025 or 44100 Hz, odd ones stereo
// at 22050 or 48000 Hz.
std::vector<VoiceSpec> Specs() {
  const std::uint32_t rates[] = {11025, 22050, 44100, 48000};
  std::vector<VoiceSpec> specs;
  for (int i = 0; i < voice_count; ++i) {
    VoiceSpec s;
    s.rate = rates[i % 4];
    s.channels = static_cast<std::uint16_t>(1 + i % 2);
    // Pitch runs from -5 to +7 semitones. Voice 3 is 48000 Hz at -2 semitones, about 42763 Hz.
    s.frequency = s.rate * std::pow(2.0, (i % 13 - 5) / 12.0);
    // The two gains add up to 1.5 for every voice; left climbs from 0.5 to 0.965 while right falls
    // from 1.0 to 0.535.
    s.left = 0.5f + 0.015f * static_cast<float>(i);
    s.right = 1.0f - 0.015f * static_cast<float>(i);
    specs.push_back(s);
  }
  return specs;
}

// A second of a tone, 16-bit.
std::shared_ptr<nurax::platform::PcmData> Tone(const VoiceSpec& s, int index) {
  auto data = std::make_shared<nurax::platform::PcmData>();
  data->rate = s.rate;
  data->channels = s.channels;
  data->bits = 16;
  for (std::uint32_t f = 0; f < s.rate; ++f) {
    // A whole number of cycles fits the second (200 Hz for voice 0, 1347 Hz for voice 31), so
    // wrapping to the start makes no click.
    const auto v = static_cast<std::int16_t>(2000 * std::sin(2 * std::numbers::pi * (200 + 37 * index) * f / s.rate));
    for (int c = 0; c < s.channels; ++c) {
      // Low byte first; a stereo frame repeats the same sample.
      data->bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
      data->bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
  }
  return data;
}

void MixOurs(benchmark::State& state) {
  nurax::platform::Mixer mixer;
  std::vector<std::shared_ptr<nurax::platform::Voice>> voices;
  int index = 0;
  for (const VoiceSpec& s : Specs()) {
    auto voice = std::make_shared<nurax::platform::Voice>(nurax::platform::pcm_source(Tone(s, index++)));
    voice->set_frequency(s.frequency);
    voice->set_gains(s.left, s.right);
    voice->play(true);
    mixer.add(voice);
    voices.push_back(voice);
  }
  std::vector<std::int16_t> out(block_frames * 2);
  for (auto _ : state) {
    mixer.render(out.data(), block_frames);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block_frames) * voice_count);
}

// One voice through SDL: its samples fed to an audio stream that converts
// them to the output rate (the pitch as a changed input rate) and layout.
struct SdlVoice {
  std::shared_ptr<nurax::platform::PcmData> data;
  // Copies of the struct share this pointer and no destructor frees it, so each benchmark frees
  // its streams once.
  SDL_AudioStream* stream = nullptr;
  std::size_t at = 0;  // byte position in the data
  int volume = SDL_MIX_MAXVOLUME;

  // Converted data beyond the request stays in the stream for the next block. The data must not be
  // empty, since the wrap divides by its size.
  void Fill(std::size_t bytes) {
    while (SDL_AudioStreamAvailable(stream) < static_cast<int>(bytes)) {
      // The last piece is shorter, so it ends on a whole frame: 22050 bytes go in as 21 pieces of
      // 1024 and one of 546, then the position is 0 again.
      const std::size_t piece = std::min<std::size_t>(1024, data->bytes.size() - at);
      SDL_AudioStreamPut(stream, data->bytes.data() + at, static_cast<int>(piece));
      at = (at + piece) % data->bytes.size();
    }
  }
};

std::vector<SdlVoice> SdlVoices() {
  std::vector<SdlVoice> voices;
  int index = 0;
  for (const VoiceSpec& s : Specs()) {
    SdlVoice v;
    v.data = Tone(s, index++);
    v.stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(s.channels),
                                  static_cast<int>(std::lround(s.frequency)), AUDIO_S16SYS, 2, 44100);
    // One volume serves both channels, so pan is lost: the mean gain of 0.75 gives about 96 of
    // 128.
    v.volume = static_cast<int>(SDL_MIX_MAXVOLUME * (s.left + s.right) / 2);
    voices.push_back(v);
  }
  return voices;
}

void MixSdlStream(benchmark::State& state) {
  std::vector<SdlVoice> voices = SdlVoices();
  // Two channels of two bytes each.
  const std::size_t bytes = block_frames * 4;
  std::vector<Uint8> out(bytes);
  std::vector<Uint8> converted(bytes);
  for (auto _ : state) {
    // SDL_MixAudioFormat adds to what the buffer holds, so without this the previous block would
    // stay in the sum.
    SDL_memset(out.data(), 0, bytes);
    for (SdlVoice& v : voices) {
      v.Fill(bytes);
      SDL_AudioStreamGet(v.stream, converted.data(), static_cast<int>(bytes));
      SDL_MixAudioFormat(out.data(), converted.data(), AUDIO_S16SYS, static_cast<Uint32>(bytes), v.volume);
    }
    benchmark::DoNotOptimize(out.data());
  }
  for (SdlVoice& v : voices) SDL_FreeAudioStream(v.stream);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block_frames) * voice_count);
}

void MixSdlOnly(benchmark::State& state) {
  std::vector<SdlVoice> voices = SdlVoices();
  const std::size_t bytes = block_frames * 4;
  std::vector<std::vector<Uint8>> blocks;
  for (SdlVoice& v : voices) {
    v.Fill(bytes);
    blocks.emplace_back(bytes);
    SDL_AudioStreamGet(v.stream, blocks.back().data(), static_cast<int>(bytes));
    // The converted block is already copied out; later only the volume is read from the voice.
    SDL_FreeAudioStream(v.stream);
  }
  std::vector<Uint8> out(bytes);
  for (auto _ : state) {
    SDL_memset(out.data(), 0, bytes);
    for (std::size_t i = 0; i < voices.size(); ++i) {
      SDL_MixAudioFormat(out.data(), blocks[i].data(), AUDIO_S16SYS, static_cast<Uint32>(bytes), voices[i].volume);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block_frames) * voice_count);
}

BENCHMARK(MixOurs)->Name("mix/ours");
BENCHMARK(MixSdlStream)->Name("mix/sdl_stream");
BENCHMARK(MixSdlOnly)->Name("mix/sdl_mix_only");

}  // namespace

BENCHMARK_MAIN();
