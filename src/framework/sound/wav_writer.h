// WAV files byte by byte: little-endian fields, RIFF chunks and a whole PCM
// file, for the data generators and the tests that make sound files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lark::wav_file {

std::string U16(std::uint32_t value);
std::string U32(std::uint32_t value);

// 16-bit samples as little-endian bytes.
std::string Pcm16(const std::vector<std::int16_t>& samples);

// "fmt " chunk of PCM (size 16, or 18 with the extra-size field).
std::string FmtChunk(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, bool eighteen = false,
                     std::uint16_t formatTag = 1);
std::string Chunk(const std::string& id, const std::string& body);
// "RIFF" size "WAVE" and the chunks.
std::string Riff(const std::string& chunks);
std::string Wav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const std::string& pcm);

}  // namespace Lark::wav_file
