#include "framework/sound/wav_reader.h"

#include <algorithm>
#include <cstring>

#include "framework/sound/sound_log.h"

namespace Lark {
namespace {

constexpr std::uint16_t wave_format_pcm = 1;
// A "dep " record's source path is at most this long.
constexpr std::uint16_t max_source_path = 255;

bool ReadU16(SoundByteSource& file, std::uint16_t& value) {
  std::uint8_t b[2];
  if (file.Read(b, 2) != 2) return false;
  value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ReadU32(SoundByteSource& file, std::uint32_t& value) {
  std::uint8_t b[4];
  if (file.Read(b, 4) != 4) return false;
  value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

bool ReadTag(SoundByteSource& file, char (&tag)[4]) { return file.Read(tag, 4) == 4; }

bool Is(const char (&tag)[4], const char* text) { return std::memcmp(tag, text, 4) == 0; }

bool Refuse(const std::string& name, const char* why) {
  sound_warning_log.message() << "not a usable WAV file: " << name << " (" << why << ")";
  return false;
}

}  // namespace

bool ReadWavSound(SoundByteSource& file, const PcmSink& sink, const SourceTimeCheck& sourceCheck,
                  const std::string& name) {
  char tag[4];
  std::uint32_t ignored = 0;
  if (!ReadTag(file, tag) || !Is(tag, "RIFF") || !ReadU32(file, ignored) || !ReadTag(file, tag) || !Is(tag, "WAVE")) {
    return Refuse(name, "no RIFF WAVE header");
  }
  SoundFormat format;  // a file without "fmt " is 22050 Hz mono 16-bit
  std::uint8_t key = 0;
  for (;;) {
    std::uint32_t size = 0;
    if (!ReadTag(file, tag) || !ReadU32(file, size)) break;
    const std::uint32_t body = file.Tell();
    // Sizes are bounded by what the file holds.
    const std::uint32_t left = file.Size() - std::min(body, file.Size());
    if (Is(tag, "fmt ")) {
      std::uint16_t formatTag = 0;
      std::uint32_t bytesPerSecond = 0;
      std::uint16_t blockAlign = 0;
      if (size < 16 || !ReadU16(file, formatTag) || !ReadU16(file, format.channels) || !ReadU32(file, format.rate) ||
          !ReadU32(file, bytesPerSecond) || !ReadU16(file, blockAlign) || !ReadU16(file, format.bits)) {
        return Refuse(name, "short format chunk");
      }
      if (formatTag != wave_format_pcm) return Refuse(name, "not PCM");
      if (!IsPlayableFormat(format)) return Refuse(name, "unsupported channels, bits or rate");
    } else if (Is(tag, "dep ")) {
      std::uint16_t length = 0;
      if (!ReadU16(file, length)) break;
      length = std::min(length, max_source_path);
      std::string path(length, '\0');
      PakFileTime time;
      if (file.Read(path.data(), length) != length || !ReadU32(file, time.low) || !ReadU32(file, time.high)) break;
      // A changed source is decoded again: not an error.
      if (!sourceCheck || !sourceCheck(path, time)) return false;
    } else if (Is(tag, "xor ")) {
      if (size < 1 || file.Read(&key, 1) != 1) break;
    } else if (Is(tag, "data")) {
      // Whole sample blocks within the file.
      const std::uint32_t bytes = std::min(size, left) / format.BlockAlign() * format.BlockAlign();
      if (bytes == 0) return Refuse(name, "no samples");
      if (bytes > max_sound_bytes) return Refuse(name, "too long");
      std::uint8_t* pcm = sink(format, bytes);
      if (pcm == nullptr) return false;
      if (file.Read(pcm, bytes) != bytes) return Refuse(name, "samples cut short");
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
