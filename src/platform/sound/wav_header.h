// The fixed parts of a RIFF WAVE file: the file header, each chunk's header
// and the PCM fields of the "fmt " chunk, read alike by the sound-effect
// reader and the music back ends. Walking the chunks stays with each reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace nurax::platform {

inline constexpr std::size_t wav_file_header_bytes = 12;  // "RIFF", size, "WAVE"
inline constexpr std::size_t wav_chunk_header_bytes = 8;  // id, size
inline constexpr std::size_t wav_format_bytes = 16;       // the fields every "fmt " chunk has
inline constexpr std::uint16_t wav_format_pcm = 1;

// "RIFF", a size (nobody relies on it), "WAVE".
bool is_wav_file_header(std::string_view bytes);

struct WavChunkHeader {
  std::string_view id;  // into the bytes given
  std::uint32_t size = 0;
};

// Null when fewer than wav_chunk_header_bytes are given.
std::optional<WavChunkHeader> wav_chunk_header(std::string_view bytes);

struct WavFormat {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;  // the block alignment and byte rate are worked out, not trusted
};

// Null when fewer than wav_format_bytes are given.
std::optional<WavFormat> wav_format(std::string_view bytes);

// The bytes of a "data" chunk to read: its declared size, but no more than
// the file holds after its header (a streaming encoder that cannot seek back
// leaves 0xFFFFFFFF there), cut to whole frames of block_align bytes.
std::uint32_t wav_data_bytes(std::uint32_t declared, std::uint64_t present, std::uint32_t block_align);

}  // namespace nurax::platform
