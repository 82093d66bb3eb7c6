// Sound cache files: decoded sounds written back as RIFF WAVE files with a
// "dep " chunk (source path and its last-write time) and an "xor " chunk
// (the key the data bytes are combined with), under the cache folder.
#pragma once

#include <cstdint>
#include <string>

#include "framework/sound/sound_format.h"
#include "pak/pak_format.h"

namespace Lark {

// Any value works: readers take it from the file.
inline constexpr std::uint8_t sound_cache_key = 0x5A;

// The application's writable-file prefix (the user's product folder when
// none is set) followed by "cached"; empty when neither is known. Decoded
// copies never go into the data or installation folders.
std::string DefaultSoundCacheFolder();

// folder + "/" + name + ".wav" for a relative name of more than 2
// characters; empty for an empty folder, an absolute name or a name with a
// ".." component, so that the path never leaves the folder.
std::string SoundCachePath(const std::string& cacheFolder, const std::string& name);

// A plain WAV file of the PCM.
std::string BuildWavFile(const SoundFormat& format, const std::uint8_t* pcm, std::uint32_t bytes);

// The whole cache file of the PCM.
std::string BuildSoundCacheFile(const SoundFormat& format, const std::string& sourcePath, const PakFileTime& sourceTime,
                                const std::uint8_t* pcm, std::uint32_t bytes);

}  // namespace Lark
