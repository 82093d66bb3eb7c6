// Sound files made by the tests: WAV and AU files byte by byte, Ogg Vorbis
// through the encoder, a small tracker module; and tones to put in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lark::test {

std::string U16(std::uint32_t value);
std::string U32(std::uint32_t value);
std::string BigU32(std::uint32_t value);

// 16-bit samples as little-endian bytes.
std::string Pcm16(const std::vector<std::int16_t>& samples);
// A sine of the frequency at half level, `frames` mono frames at `rate`.
std::vector<std::int16_t> Tone(double hertz, std::uint32_t rate, std::uint32_t frames);

// "fmt " chunk of PCM (size 16, or 18 with the extra-size field).
std::string FmtChunk(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, bool eighteen = false,
                     std::uint16_t formatTag = 1);
std::string Chunk(const std::string& id, const std::string& body);
// "RIFF" size "WAVE" and the chunks.
std::string Riff(const std::string& chunks);
std::string Wav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const std::string& pcm);

// ".snd" header of 24 bytes, then the data.
std::string Au(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels, const std::string& data,
               std::uint32_t offset = 24, std::uint32_t size = 0xFFFFFFFF);

// Mono or stereo (the tone on both channels) Ogg Vorbis.
std::string Ogg(const std::vector<std::int16_t>& mono, std::uint32_t rate, int channels = 1);

// A four-channel module of two orders: order 0 plays pattern 0, which is
// silent; order 1 plays pattern 1, which starts a looping square wave.
std::string TwoOrderModule();

}  // namespace Lark::test
