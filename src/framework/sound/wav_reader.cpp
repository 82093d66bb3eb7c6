/*
 * Walks the chunks of a RIFF WAVE file in file order, collecting format, source check and key
 * until "data" is reached. Only then is the sink asked for memory, so a stale cache file or a bad
 * format is turned away before any sound buffer is created. Since "data" ends the walk, the other
 * chunks count only when they come before it.
 */
#include "framework/sound/wav_reader.h"

#include <algorithm>
#include <string_view>

#include "framework/sound/sound_log.h"
#include "platform/sound/wav_header.h"

namespace Lark {
namespace {

// A "dep " record's source path is at most this long.
constexpr std::uint16_t max_source_path = 255;

// Built byte by byte, so the result does not depend on the host's byte order: 0x22, 0x56 gives
// 0x5622, or 22050.
bool ReadU16(SoundByteSource& file, std::uint16_t& value) {
  std::uint8_t b[2];
  if (file.Read(b, 2) != 2) return false;
  value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ReadU32(SoundByteSource& file, std::uint32_t& value) {
  std::uint8_t b[4];
  if (file.Read(b, 4) != 4) return false;
  // Each byte is widened before its shift, so a high top byte never lands in the sign bit of an
  // int.
  value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

// Up to count bytes; fewer at the end of the file.
template <std::size_t count>
std::string_view ReadBytes(SoundByteSource& file, char (&buffer)[count]) {
  return {buffer, file.Read(buffer, count)};
}

// Always returns false, so a caller can log and leave in one statement.
bool Refuse(const std::string& name, const char* why) {
  sound_warning_log.message() << "not a usable WAV file: " << name << " (" << why << ")";
  return false;
}

}  // namespace

bool ReadWavSound(SoundByteSource& file, const PcmSink& sink, const SourceTimeCheck& sourceCheck,
                  const std::string& name) {
  char header[nurax::platform::wav_file_header_bytes];
  if (!nurax::platform::is_wav_file_header(ReadBytes(file, header))) return Refuse(name, "no RIFF WAVE header");
  SoundFormat format;  // a file without "fmt " is 22050 Hz mono 16-bit
  std::uint8_t key = 0;
  for (;;) {
    char chunkHeader[nurax::platform::wav_chunk_header_bytes];
    const auto chunk = nurax::platform::wav_chunk_header(ReadBytes(file, chunkHeader));
    if (!chunk) break;
    const std::uint32_t size = chunk->size;
    const std::uint32_t body = file.Tell();
    // Sizes are bounded by what the file holds.
    const std::uint32_t left = file.Size() - std::min(body, file.Size());
    if (chunk->id == "fmt ") {
      char fields[nurax::platform::wav_format_bytes];
      const auto read = size < sizeof fields ? std::nullopt : nurax::platform::wav_format(ReadBytes(file, fields));
      if (!read) return Refuse(name, "short format chunk");
      if (read->tag != nurax::platform::wav_format_pcm) return Refuse(name, "not PCM");
      format.channels = read->channels;
      format.rate = read->rate;
      format.bits = read->bits;
      if (!IsPlayableFormat(format)) return Refuse(name, "unsupported channels, bits or rate");
    } else if (chunk->id == "dep ") {
      std::uint16_t length = 0;
      if (!ReadU16(file, length)) break;
      length = std::min(length, max_source_path);
      std::string path(length, '\0');
      PakFileTime time;
      if (file.Read(path.data(), length) != length || !ReadU32(file, time.low) || !ReadU32(file, time.high)) break;
      // A changed source is decoded again: not an error.
      if (!sourceCheck || !sourceCheck(path, time)) return false;
    } else if (chunk->id == "xor ") {
      if (size < 1 || file.Read(&key, 1) != 1) break;
    } else if (chunk->id == "data") {
      const std::uint32_t bytes = nurax::platform::wav_data_bytes(size, left, format.BlockAlign());
      if (bytes == 0) return Refuse(name, "no samples");
      if (bytes > max_sound_bytes) return Refuse(name, "too long");
      std::uint8_t* pcm = sink(format, bytes);
      if (pcm == nullptr) return false;
      if (file.Read(pcm, bytes) != bytes) return Refuse(name, "samples cut short");
      // Key 0, also the value without an "xor " chunk, leaves the samples as read.
      if (key != 0) {
        for (std::uint32_t i = 0; i < bytes; ++i) pcm[i] ^= key;
      }
      return true;
    }
    // Chunks follow each other without padding.
    if (size > left || !file.Seek(body + size)) break;
  }
  return Refuse(name, "no data chunk");
}

}  // namespace Lark
