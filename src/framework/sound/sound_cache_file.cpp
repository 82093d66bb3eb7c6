/*
 * Builds WAV images in memory and the paths they are cached under; writing them to disk is left to
 * the caller. Numbers go out byte by byte, lowest first, as RIFF requires on any host.
 */
#include "framework/sound/sound_cache_file.h"

#include <algorithm>

#include "foundation/files/data_path.h"
#include "framework/app/app_data_dir.h"
#include "platform/app_data_folders.h"

namespace Lark {
namespace {

void PutU16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

}  // namespace

std::string DefaultSoundCacheFolder() {
  std::string prefix = GetAppDataDir();
  if (prefix.empty()) prefix = GetAppDataFolder();
  if (prefix.empty()) return {};
  return prefix + "cached";
}

std::string SoundCachePath(const std::string& cacheFolder, const std::string& name) {
  // The length test comes first so that both indexed characters exist.
  if (cacheFolder.empty() || name.size() <= 2 || name[0] == '\\' || name[0] == '/' || name[1] == ':') return {};
  return nurax::resolve_data_path(cacheFolder, name + ".wav").value_or(std::string{});
}

std::string BuildWavFile(const SoundFormat& format, const std::uint8_t* pcm, std::uint32_t bytes) {
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  PutU32(out, bytes + 36);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, format.channels);
  PutU32(out, format.rate);
  PutU32(out, format.BytesPerSecond());
  PutU16(out, format.BlockAlign());
  PutU16(out, format.bits);
  out += "data";
  PutU32(out, bytes);
  out.append(reinterpret_cast<const char*>(pcm), bytes);
  return out;
}

std::string BuildSoundCacheFile(const SoundFormat& format, const std::string& sourcePath, const PakFileTime& sourceTime,
                                const std::uint8_t* pcm, std::uint32_t bytes) {
  // The reader takes at most 255 bytes of path; a longer one never matches.
  const auto k = static_cast<std::uint32_t>(std::min<std::size_t>(sourcePath.size(), 0xFFFF));
  std::string out;
  out.reserve(71 + k + bytes);
  out += "RIFF";
  // Counts 4 for "WAVE", 24 for the format chunk, 18 + k for "dep ", 9 for "xor " and 8 for the
  // data header, 63 + k in all. The reserve above adds the 8-byte RIFF header.
  PutU32(out, 63 + k + bytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, format.channels);
  PutU32(out, format.rate);
  PutU32(out, format.BytesPerSecond());
  PutU16(out, format.BlockAlign());
  PutU16(out, format.bits);
  out += "dep ";
  // Two bytes of path length, k of path and 8 of file time.
  PutU32(out, k + 10);
  PutU16(out, k);
  out.append(sourcePath, 0, k);
  PutU32(out, sourceTime.low);
  PutU32(out, sourceTime.high);
  out += "xor ";
  PutU32(out, 1);
  out += static_cast<char>(sound_cache_key);
  out += "data";
  PutU32(out, bytes);
  // Combining with the same key again restores the PCM.
  for (std::uint32_t i = 0; i < bytes; ++i) out += static_cast<char>(pcm[i] ^ sound_cache_key);
  return out;
}

}  // namespace Lark
