// A music playlist's bytes, split into tracks as the music player splits the
// file it read whole from the disk or the archive. Whatever the bytes,
// nothing may crash or hang, and every track is one line's piece: at most
// the track length, no line end or NUL inside, never more tracks than bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lark/services/playlist_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto tracks = nurax::lark::playlist_lines(bytes);
  if (tracks.size() > size) __builtin_trap();
  for (const std::string& track : tracks) {
    if (track.size() > nurax::lark::playlist_track_length) __builtin_trap();
    if (track.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) __builtin_trap();
  }
  return 0;
}
