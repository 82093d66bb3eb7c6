// The sound readers over arbitrary bytes in memory, into a sink that holds
// what they ask for; a sink call outside the playable formats traps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/sound/sound_byte_source.h"
#include "framework/sound/sound_format.h"

namespace nurax::fuzz {

template <class Read>
int FuzzSoundReader(Read read, const std::uint8_t* data, std::size_t size) {
  Lark::MemorySoundBytes file(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<std::uint8_t> pcm;
  const Lark::PcmSink sink = [&pcm](const Lark::SoundFormat& format, std::uint32_t bytes) -> std::uint8_t* {
    if (!Lark::IsPlayableFormat(format) || bytes % format.BlockAlign() != 0) __builtin_trap();
    pcm.assign(bytes, 0xCD);
    return pcm.data();
  };
  static_cast<void>(read(file, sink));  // bad files are refused, which is the point
  return 0;
}

}  // namespace nurax::fuzz
