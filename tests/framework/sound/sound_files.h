// Sound files made by the tests: WAV (through the sound layer's writer) and AU files
// byte by byte, Ogg Vorbis through the encoder, a small tracker module; and tones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/sound/wav_writer.h"

namespace Lark::test {

using wav_file::Chunk;
using wav_file::FmtChunk;
using wav_file::Pcm16;
using wav_file::Riff;
using wav_file::U16;
using wav_file::U32;
using wav_file::Wav;

std::string BigU32(std::uint32_t value);

// A sine of the frequency at half level, `frames` mono frames at `rate`.
std::vector<std::int16_t> Tone(double hertz, std::uint32_t rate, std::uint32_t frames);

// ".snd" header of 24 bytes, then the data.
std::string Au(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels, const std::string& data,
               std::uint32_t offset = 24, std::uint32_t size = 0xFFFFFFFF);

// Mono or stereo (the tone on both channels) Ogg Vorbis.
std::string Ogg(const std::vector<std::int16_t>& mono, std::uint32_t rate, int channels = 1);

// A four-channel module of two orders: order 0 plays pattern 0, which is
// silent; order 1 plays pattern 1, which starts a looping square wave.
std::string TwoOrderModule();

}  // namespace Lark::test
