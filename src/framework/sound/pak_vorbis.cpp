/*
 * Adapts fread-style callbacks to the PakFile calls, whose sizes and offsets are signed 32-bit; a
 * null file gives 0 or -1.
 */
#include "framework/sound/pak_vorbis.h"

#include <limits>

#include "pak/pak_functions.h"

namespace Lark {

std::size_t PakVorbisRead(void* destination, std::size_t size, std::size_t count, void* file) {
  if (file == nullptr || size == 0 || count == 0) return 0;
  constexpr std::size_t most = std::numeric_limits<std::int32_t>::max();
  if (size > most) return 0;
  // Keeps size times wanted within 32 bits: size 4 with count 1000000000 asks for 536870911 items,
  // and the caller sees a short read.
  const std::size_t wanted = count > most / size ? most / size : count;
  const std::int32_t got = PakFRead(destination, static_cast<std::int32_t>(size), static_cast<std::int32_t>(wanted),
                                    static_cast<PakFile*>(file));
  return got < 0 ? 0 : static_cast<std::size_t>(got);
}

int PakVorbisSeek(void* file, std::int64_t offset, int origin) {
  if (file == nullptr || offset < std::numeric_limits<std::int32_t>::min() ||
      offset > std::numeric_limits<std::int32_t>::max()) {
    return -1;
  }
  return PakFSeek(static_cast<PakFile*>(file), static_cast<std::int32_t>(offset), origin);
}

int PakVorbisClose(void* file) { return file == nullptr ? -1 : PakFClose(static_cast<PakFile*>(file)); }

long PakVorbisTell(void* file) { return file == nullptr ? -1 : PakFTell(static_cast<PakFile*>(file)); }

}  // namespace Lark
