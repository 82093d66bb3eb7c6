/*
 * Builds WAV files in memory as strings, from the inside out: fields form chunk bodies, Chunk
 * prefixes each with its id and size, and Riff wraps the finished chunks.
 */
#include "framework/sound/wav_writer.h"

namespace Lark::wav_file {

std::string U16(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string U32(std::uint32_t value) { return U16(value & 0xFFFF) + U16(value >> 16); }

std::string Pcm16(const std::vector<std::int16_t>& samples) {
  std::string out;
  out.reserve(samples.size() * 2);
  // The unsigned cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF.
  for (const std::int16_t s : samples) out += U16(static_cast<std::uint16_t>(s));
  return out;
}

std::string FmtChunk(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, bool eighteen,
                     std::uint16_t formatTag) {
  // Bytes per frame: 2 channels of 16 bits give 4, so 44100 Hz makes 176400 bytes per second.
  const std::uint32_t align = channels * bits / 8u;
  std::string body = U16(formatTag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
  if (eighteen) body += U16(0);
  return Chunk("fmt ", body);
}

std::string Chunk(const std::string& id, const std::string& body) {
  return id + U32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string Riff(const std::string& chunks) {
  // The added 4 counts "WAVE"; "RIFF" and the size field itself are left out.
  return "RIFF" + U32(static_cast<std::uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

std::string Wav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const std::string& pcm) {
  return Riff(FmtChunk(channels, rate, bits) + Chunk("data", pcm));
}

}  // namespace Lark::wav_file
