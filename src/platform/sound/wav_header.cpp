/*
 * Decodes the fixed RIFF WAVE fields from bytes the caller has already read, assembling the
 * little-endian numbers byte by byte. The public readers check the length first, since the number
 * helpers do not.
 */
#include "platform/sound/wav_header.h"

#include <algorithm>

namespace nurax::platform {
namespace {

std::uint32_t wav_u32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to an unsigned byte prevents sign extension: 44 AC 00 00 in hexadecimal gives 44100.
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
  return v;
}

std::uint16_t wav_u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

}  // namespace

bool is_wav_file_header(std::string_view bytes) {
  return bytes.size() >= wav_file_header_bytes && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

std::optional<WavChunkHeader> wav_chunk_header(std::string_view bytes) {
  if (bytes.size() < wav_chunk_header_bytes) return std::nullopt;
  return WavChunkHeader{bytes.substr(0, 4), wav_u32(bytes, 4)};
}

std::optional<WavFormat> wav_format(std::string_view bytes) {
  if (bytes.size() < wav_format_bytes) return std::nullopt;
  // Bytes 8 to 13 (byte rate, block alignment) follow from the others.
  return WavFormat{wav_u16(bytes, 0), wav_u16(bytes, 2), wav_u32(bytes, 4), wav_u16(bytes, 14)};
}

std::uint32_t wav_data_bytes(std::uint32_t declared, std::uint64_t present, std::uint32_t block_align) {
  if (block_align == 0) return 0;
  // Compared in 64 bits before narrowing; the result never exceeds declared, so it fits. Declared
  // 0xFFFFFFFF with 1003 bytes present and 4-byte frames gives 1000.
  const auto bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(declared, present));
  return bytes / block_align * block_align;
}

}  // namespace nurax::platform
